#include "net/NeighbourTable.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace net::system
{

namespace
{

// The thread's own namespace: /proc/net is the process's, which a test's thread may have left.
const char* const TablePath = "/proc/thread-self/net/arp";

// ATF_COM: the entry holds a resolved link-layer address.
constexpr unsigned long CompleteFlag = 0x2;

bool ParseMac(const std::string& text, MacAddress& mac)
{
    unsigned parts[6];
    char end = 0;
    if (std::sscanf(text.c_str(), "%2x:%2x:%2x:%2x:%2x:%2x%c", &parts[0], &parts[1], &parts[2], &parts[3], &parts[4],
            &parts[5], &end)
        != 6)
        return false;
    std::transform(
        std::begin(parts), std::end(parts), mac.begin(), [](unsigned part) { return static_cast<std::uint8_t>(part); });
    return true;
}

} // namespace

std::vector<Neighbour> ResolvedNeighbours()
{
    std::vector<Neighbour> neighbours;
    std::ifstream table(TablePath);
    std::string line;
    // The first line names the columns.
    std::getline(table, line);
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string address, type, flags, mac;
        fields >> address >> type >> flags >> mac;
        Neighbour neighbour;
        in_addr parsed {};
        if (!fields || inet_pton(AF_INET, address.c_str(), &parsed) != 1
            || (std::strtoul(flags.c_str(), nullptr, 16) & CompleteFlag) == 0 || !ParseMac(mac, neighbour.mac)
            || neighbour.mac == MacAddress {})
            continue;
        neighbour.address = ntohl(parsed.s_addr);
        neighbours.push_back(neighbour);
    }
    return neighbours;
}

} // namespace net::system
