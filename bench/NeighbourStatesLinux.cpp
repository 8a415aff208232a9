#include "bench/NeighbourStates.h"

#include "net/NeighbourDumpLinux.h"

#include <linux/neighbour.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

namespace bench
{

namespace
{

// nda_cacheinfo counts in the clock ticks of times(), a hundredth of a second.
constexpr unsigned PinnedTicks = 500;

struct Counts {
    int resolving = 0;
    int pinned = 0;
};

Counts CountEntries(int socket)
{
    Counts counts;
    net::system::DumpIpv4Neighbours(socket, [&counts](const nlmsghdr& header) {
        const auto* entry = static_cast<const ndmsg*>(NLMSG_DATA(&header));
        if ((entry->ndm_state & (NUD_PERMANENT | NUD_NOARP)) != 0)
            return;
        unsigned updatedAgo = ~0U;
        int attributesLength = static_cast<int>(RTM_PAYLOAD(&header));
        for (const auto* attribute = RTM_RTA(entry); RTA_OK(attribute, attributesLength);
             attribute = RTA_NEXT(attribute, attributesLength))
            if (attribute->rta_type == NDA_CACHEINFO)
                updatedAgo = static_cast<const nda_cacheinfo*>(RTA_DATA(attribute))->ndm_updated;
        const bool resolving = (entry->ndm_state & NUD_INCOMPLETE) != 0;
        counts.resolving += resolving;
        counts.pinned += resolving || ((entry->ndm_state & NUD_FAILED) == 0 && updatedAgo < PinnedTicks);
    });
    return counts;
}

} // namespace

NeighbourStates::NeighbourStates()
    : m_thread([this] { watch(); })
{
}

NeighbourStates::~NeighbourStates()
{
    m_stopping = true;
    m_thread.join();
}

void NeighbourStates::reset()
{
    m_peakResolving = 0;
    m_peakPinned = 0;
}

void NeighbourStates::watch()
{
    const int socket = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    while (!m_stopping) {
        const Counts counts = CountEntries(socket);
        if (counts.resolving > m_peakResolving)
            m_peakResolving = counts.resolving;
        if (counts.pinned > m_peakPinned)
            m_peakPinned = counts.pinned;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    close(socket);
}

long TableFulls()
{
    // A header, then one line of hexadecimal counters per CPU; table_fulls is the 13th.
    std::ifstream stats("/proc/net/stat/arp_cache");
    std::string line;
    std::getline(stats, line);
    long fulls = 0;
    while (std::getline(stats, line)) {
        std::istringstream fields(line);
        std::string field;
        for (int column = 0; column < 13 && fields >> field; ++column)
            if (column == 12)
                fulls += std::stol(field, nullptr, 16);
    }
    return fulls;
}

} // namespace bench
