#include "bench/PlainSweep.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <deque>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace bench
{

namespace
{

using Clock = std::chrono::steady_clock;

constexpr std::uint16_t Identifier = 0x5057;

std::uint16_t Checksum(const std::uint8_t* bytes, std::size_t size)
{
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        sum += static_cast<std::uint32_t>(bytes[i] << 8 | bytes[i + 1]);
    while (sum > 0xFFFF)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<std::uint16_t>(~sum);
}

void SendEcho(int socket, std::uint32_t address, std::uint16_t sequence)
{
    std::array<std::uint8_t, 40> request {};
    request[0] = 8;
    request[4] = Identifier >> 8;
    request[5] = Identifier & 0xFF;
    request[6] = static_cast<std::uint8_t>(sequence >> 8);
    request[7] = static_cast<std::uint8_t>(sequence);
    const std::uint16_t checksum = Checksum(request.data(), request.size());
    request[2] = static_cast<std::uint8_t>(checksum >> 8);
    request[3] = static_cast<std::uint8_t>(checksum);
    sockaddr_in to {};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(address);
    sendto(socket, request.data(), request.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

// The sequence numbers of the echo replies waiting on the socket.
void Receive(int socket, std::vector<std::uint16_t>& sequences)
{
    std::array<std::uint8_t, 2048> packet;
    for (ssize_t size; (size = recv(socket, packet.data(), packet.size(), MSG_DONTWAIT)) > 0;) {
        const std::size_t header = (packet[0] & 0x0F) * 4u;
        if (static_cast<std::size_t>(size) >= header + 8 && packet[header] == 0
            && (packet[header + 4] << 8 | packet[header + 5]) == Identifier)
            sequences.push_back(static_cast<std::uint16_t>(packet[header + 6] << 8 | packet[header + 7]));
    }
}

std::set<std::uint32_t> ResolvedAddresses()
{
    std::set<std::uint32_t> resolved;
    std::ifstream table("/proc/thread-self/net/arp");
    std::string line;
    std::getline(table, line);
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string address, type, flags;
        fields >> address >> type >> flags;
        in_addr parsed {};
        if (inet_pton(AF_INET, address.c_str(), &parsed) == 1 && (std::stoul(flags, nullptr, 16) & 0x2) != 0)
            resolved.insert(ntohl(parsed.s_addr));
    }
    return resolved;
}

} // namespace

PlainSweepResult PlainSweep(
    const std::vector<std::uint32_t>& addresses, int inFlight, int echoes, std::chrono::milliseconds window)
{
    struct Flight {
        std::size_t index;
        Clock::time_point start;
        int sent;
    };
    const Clock::time_point begin = Clock::now();
    const int socket = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (socket < 0)
        return {};
    // As wide as the echo channel's: echoes to addresses being resolved wait in the queue charged to the socket.
    const int sendBuffer = 1 << 20;
    setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
    std::vector<bool> answered(addresses.size());
    std::deque<Flight> flights;
    std::size_t next = 0;
    std::vector<std::uint16_t> replies;
    while (next < addresses.size() || !flights.empty()) {
        Clock::time_point now = Clock::now();
        std::erase_if(
            flights, [&](const Flight& flight) { return answered[flight.index] || flight.start + window <= now; });
        while (next < addresses.size() && static_cast<int>(flights.size()) < inFlight) {
            flights.push_back({ next, now, 0 });
            ++next;
        }
        Clock::time_point due = Clock::time_point::max();
        for (Flight& flight : flights) {
            while (flight.sent < echoes && flight.start + window * flight.sent / echoes <= now) {
                SendEcho(
                    socket, addresses[flight.index], static_cast<std::uint16_t>(flight.index * echoes + flight.sent));
                ++flight.sent;
            }
            due = std::min(due, flight.start + window);
            if (flight.sent < echoes)
                due = std::min(due, flight.start + window * flight.sent / echoes);
        }
        if (flights.empty())
            continue;
        now = Clock::now();
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(due - now).count();
        pollfd ready { socket, POLLIN, 0 };
        if (poll(&ready, 1, static_cast<int>(std::max<long long>(wait, 0))) > 0) {
            replies.clear();
            Receive(socket, replies);
            for (const std::uint16_t sequence : replies)
                if (const auto index = static_cast<std::size_t>(sequence / echoes); index < addresses.size())
                    answered[index] = true;
        }
    }
    close(socket);
    const std::set<std::uint32_t> resolved = ResolvedAddresses();
    PlainSweepResult result;
    result.seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        result.answered += answered[i];
        result.withMac += resolved.contains(addresses[i]);
    }
    return result;
}

} // namespace bench
