#pragma once

// The system's IPv4 socket address, for the two system socket files only. Only the headers differ by system.
#ifdef _WIN32
// winsock2.h first: windows.h before it would pull in the old winsock.h, which clashes with it.
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#endif

#include "net/Ipv4Address.h"

namespace net::system
{

inline sockaddr_in SocketAddress(Ipv4Endpoint endpoint)
{
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(endpoint.address);
    address.sin_port = htons(endpoint.port);
    return address;
}

inline Ipv4Endpoint EndpointOf(const sockaddr_in& address)
{
    return { ntohl(address.sin_addr.s_addr), ntohs(address.sin_port) };
}

} // namespace net::system
