#include "net/NeighbourTable.h"

// winsock2.h first: windows.h before it would pull in the old winsock.h, which clashes with it. The neighbour
// table's types need ws2tcpip.h's address types declared before iphlpapi.h.
#include <winsock2.h>

#include <ws2tcpip.h>

#include <iphlpapi.h>

#include <algorithm>

namespace net::system
{

namespace
{

bool Resolved(const MIB_IPNET_ROW2& row)
{
    return row.State != NlnsUnreachable && row.State != NlnsIncomplete && row.PhysicalAddressLength == 6;
}

} // namespace

std::vector<Neighbour> ResolvedNeighbours()
{
    std::vector<Neighbour> neighbours;
    MIB_IPNET_TABLE2* table = nullptr;
    if (GetIpNetTable2(AF_INET, &table) != NO_ERROR)
        return neighbours;
    for (ULONG i = 0; i < table->NumEntries; ++i) {
        const MIB_IPNET_ROW2& row = table->Table[i];
        if (!Resolved(row))
            continue;
        Neighbour neighbour;
        neighbour.address = ntohl(row.Address.Ipv4.sin_addr.s_addr);
        std::copy_n(row.PhysicalAddress, neighbour.mac.size(), neighbour.mac.begin());
        neighbour.confirmed = row.State == NlnsReachable || row.State == NlnsPermanent;
        if (neighbour.mac != MacAddress {})
            neighbours.push_back(neighbour);
    }
    FreeMibTable(table);
    return neighbours;
}

} // namespace net::system
