#include "net/InterfaceAddresses.h"

// winsock2.h first: windows.h before it would pull in the old winsock.h, which clashes with it. The adapters' types
// need ws2tcpip.h's address types declared before iphlpapi.h.
#include <winsock2.h>

#include <ws2tcpip.h>

#include <iphlpapi.h>

namespace net::system
{

namespace
{

Ipv4Address NetmaskOfPrefix(unsigned prefixLength)
{
    return prefixLength == 0 ? 0 : prefixLength >= 32 ? 0xFFFFFFFF : ~((Ipv4Address(1) << (32 - prefixLength)) - 1);
}

// Asked again while the list grows between the call that sizes the buffer and the one that fills it.
constexpr int Attempts = 3;

} // namespace

std::vector<LocalIpv4Address> InterfaceAddresses()
{
    std::vector<LocalIpv4Address> addresses;
    constexpr ULONG Flags = GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER;
    ULONG size = 16 * 1024;
    std::vector<unsigned char> buffer;
    ULONG result = ERROR_BUFFER_OVERFLOW;
    for (int attempt = 0; attempt < Attempts && result == ERROR_BUFFER_OVERFLOW; ++attempt) {
        buffer.resize(size);
        result = GetAdaptersAddresses(
            AF_INET, Flags, nullptr, reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()), &size);
    }
    if (result != NO_ERROR)
        return addresses;
    for (auto* adapter = reinterpret_cast<const IP_ADAPTER_ADDRESSES*>(buffer.data()); adapter;
         adapter = adapter->Next) {
        const bool up = adapter->OperStatus == IfOperStatusUp;
        for (const IP_ADAPTER_UNICAST_ADDRESS* unicast = adapter->FirstUnicastAddress; unicast;
             unicast = unicast->Next) {
            const sockaddr* address = unicast->Address.lpSockaddr;
            if (!address || address->sa_family != AF_INET)
                continue;
            addresses.push_back({ ntohl(reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr),
                NetmaskOfPrefix(unicast->OnLinkPrefixLength), up });
        }
    }
    return addresses;
}

} // namespace net::system
