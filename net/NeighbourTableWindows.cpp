#include "net/NeighbourTable.h"

// winsock2.h first: windows.h before it would pull in the old winsock.h, which clashes with it. The neighbour
// table's types need ws2tcpip.h's address types declared before iphlpapi.h.
#include <winsock2.h>

#include <ws2tcpip.h>

#include <iphlpapi.h>

#include <algorithm>
#include <cstdint>

namespace net::system
{

namespace
{

bool Resolved(const MIB_IPNET_ROW2& row)
{
    return row.State != NlnsUnreachable && row.State != NlnsIncomplete && row.PhysicalAddressLength == 6;
}

using ResolveEntry = NETIO_STATUS(NETIOAPI_API_*)(PMIB_IPNET_ROW2 row, const SOCKADDR_INET* source);

// Looked up rather than linked: an iphlpapi.dll without it (Wine's has none) would keep the program from starting.
ResolveEntry EntryResolver()
{
    static const auto resolve = reinterpret_cast<ResolveEntry>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"iphlpapi.dll"), "ResolveIpNetEntry2")));
    return resolve;
}

// Drops the address's entry on the interface that reaches it and sends a fresh ARP request, waiting for its answer
// on a pool thread. Whatever fails leaves the table to the system.
VOID CALLBACK Resolve(PTP_CALLBACK_INSTANCE, PVOID context)
{
    MIB_IPNET_ROW2 row {};
    row.Address.Ipv4.sin_family = AF_INET;
    row.Address.Ipv4.sin_addr.s_addr = htonl(static_cast<Ipv4Address>(reinterpret_cast<std::uintptr_t>(context)));
    DWORD interfaceIndex = 0;
    if (GetBestInterface(row.Address.Ipv4.sin_addr.s_addr, &interfaceIndex) != NO_ERROR)
        return;
    row.InterfaceIndex = interfaceIndex;
    EntryResolver()(&row, nullptr);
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

void RefreshNeighbour(Ipv4Address address)
{
    // Not SendARP: it may answer from the table, stale entry and all.
    if (EntryResolver() != nullptr)
        TrySubmitThreadpoolCallback(Resolve, reinterpret_cast<PVOID>(static_cast<std::uintptr_t>(address)), nullptr);
}

} // namespace net::system
