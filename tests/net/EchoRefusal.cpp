/*
 * Finds out whether ICMP echo is permitted by opening a socket for it and closing it at once.
 */
#include "tests/net/EchoRefusal.h"

#ifndef _WIN32
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#ifdef _WIN32
std::optional<std::string> echoRefusal()
{
    return std::nullopt;
}
#else
std::optional<std::string> echoRefusal()
{
    // Either kind is enough: the group range governs datagram sockets, the capability raw ones.
    for (const int type : { SOCK_DGRAM, SOCK_RAW }) {
        const int opened = socket(AF_INET, type, IPPROTO_ICMP);
        if (opened >= 0) {
            close(opened);
            return std::nullopt;
        }
    }
    return "ICMP echo needs this process's group in net.ipv4.ping_group_range, or CAP_NET_RAW";
}
#endif
