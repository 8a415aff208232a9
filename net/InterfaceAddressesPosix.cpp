/*
 * Walks the list that getifaddrs allocates, turns its IPv4 entries into host byte order and frees
 * the list before returning the copies.
 */
#include "net/InterfaceAddresses.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace net::system
{

namespace
{

Ipv4Address AddressOf(const sockaddr* address)
{
    // An entry without a netmask has a null pointer here, which becomes 0.
    return address ? ntohl(reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr) : 0;
}

} // namespace

std::vector<LocalIpv4Address> InterfaceAddresses()
{
    std::vector<LocalIpv4Address> addresses;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return addresses;
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        // An interface may have no address at all, so the null test precedes the family.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        addresses.push_back(
            { AddressOf(entry->ifa_addr), AddressOf(entry->ifa_netmask), (entry->ifa_flags & IFF_UP) != 0 });
    }
    freeifaddrs(list);
    return addresses;
}

} // namespace net::system
