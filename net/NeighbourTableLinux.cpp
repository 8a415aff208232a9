#include "net/NeighbourTable.h"

#include "net/NeighbourDumpLinux.h"

#include <linux/neighbour.h>
#include <linux/rtnetlink.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace net::system
{

namespace
{

// A link-layer address the system may still use: it heard from it lately, or once and keeps it for a while.
constexpr std::uint16_t UsableStates = NUD_REACHABLE | NUD_STALE | NUD_DELAY | NUD_PROBE | NUD_PERMANENT | NUD_NOARP;
constexpr std::uint16_t ConfirmedStates = NUD_REACHABLE | NUD_PERMANENT | NUD_NOARP;

// One neighbour entry of a dump, where it holds an IPv4 address and a MAC in a usable state.
bool ParseEntry(const nlmsghdr& header, Neighbour& neighbour)
{
    const auto* entry = static_cast<const ndmsg*>(NLMSG_DATA(&header));
    if (entry->ndm_family != AF_INET || (entry->ndm_state & UsableStates) == 0)
        return false;
    bool hasAddress = false;
    bool hasMac = false;
    auto length = static_cast<int>(RTM_PAYLOAD(&header));
    for (const rtattr* attribute = RTM_RTA(entry); RTA_OK(attribute, length); attribute = RTA_NEXT(attribute, length)) {
        if (attribute->rta_type == NDA_DST && RTA_PAYLOAD(attribute) == sizeof(in_addr)) {
            in_addr address {};
            std::memcpy(&address, RTA_DATA(attribute), sizeof address);
            neighbour.address = ntohl(address.s_addr);
            hasAddress = true;
        } else if (attribute->rta_type == NDA_LLADDR && RTA_PAYLOAD(attribute) == neighbour.mac.size()) {
            std::memcpy(neighbour.mac.data(), RTA_DATA(attribute), neighbour.mac.size());
            hasMac = true;
        }
    }
    neighbour.confirmed = (entry->ndm_state & ConfirmedStates) != 0;
    return hasAddress && hasMac && neighbour.mac != MacAddress {};
}

} // namespace

std::vector<Neighbour> ResolvedNeighbours()
{
    std::vector<Neighbour> neighbours;
    // Made by the calling thread, the socket sees the neighbour table of the thread's own network namespace.
    const int socket = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (socket < 0)
        return neighbours;
    DumpIpv4Neighbours(socket, [&](const nlmsghdr& header) {
        if (Neighbour neighbour; ParseEntry(header, neighbour))
            neighbours.push_back(neighbour);
    });
    close(socket);
    return neighbours;
}

void RefreshNeighbour(Ipv4Address)
{
}

} // namespace net::system
