#include "net/SweepWorker.h"

#include "net/NeighbourTable.h"

#include <algorithm>
#include <utility>

namespace net
{

namespace
{

// Replies are taken between sends too, so that a burst of them never overflows the socket's buffer.
constexpr int SendsBetweenReads = 16;

std::vector<SweepSchedule::Target> ScheduledTargets(const std::vector<SweepWorker::Address>& addresses)
{
    std::vector<SweepSchedule::Target> targets;
    for (const SweepWorker::Address& address : addresses)
        if (!address.own)
            targets.push_back({ address.address, address.onLink });
    return targets;
}

std::vector<SweepFinding> OwnFindings(const std::vector<SweepWorker::Address>& addresses)
{
    std::vector<SweepFinding> own;
    for (const SweepWorker::Address& address : addresses)
        if (address.own)
            own.push_back({ address.address, std::nullopt, std::nullopt, true });
    return own;
}

std::vector<system::Neighbour> SortedNeighbours()
{
    std::vector<system::Neighbour> neighbours = system::ResolvedNeighbours();
    std::sort(neighbours.begin(), neighbours.end(),
        [](const system::Neighbour& a, const system::Neighbour& b) { return a.address < b.address; });
    return neighbours;
}

const system::Neighbour* EntryOf(const std::vector<system::Neighbour>& sorted, Ipv4Address address)
{
    const auto found = std::lower_bound(sorted.begin(), sorted.end(), address,
        [](const system::Neighbour& neighbour, Ipv4Address wanted) { return neighbour.address < wanted; });
    return found == sorted.end() || found->address != address ? nullptr : &*found;
}

std::optional<MacAddress> MacOf(const std::vector<system::Neighbour>& sorted, Ipv4Address address)
{
    const system::Neighbour* entry = EntryOf(sorted, address);
    return entry == nullptr ? std::nullopt : std::optional(entry->mac);
}

} // namespace

SweepWorker::SweepWorker(const std::vector<Address>& addresses, const SweepTiming& timing, Report report)
    : m_schedule(ScheduledTargets(addresses), timing)
    , m_own(OwnFindings(addresses))
    , m_report(std::move(report))
    , m_sequences(m_schedule.targets().size())
    , m_thread([this] { run(); })
{
}

SweepWorker::~SweepWorker()
{
    m_stopping = true;
    m_channel.wake();
    m_thread.join();
}

void SweepWorker::run()
{
    SweepReport report;
    report.found = std::move(m_own);
    m_done = static_cast<int>(report.found.size());
    int reported = 0;
    while (!m_stopping) {
        const Clock::time_point now = Clock::now();
        endTargets(now, report);
        std::optional<std::string> refused = sendDue(now);
        const bool ended = refused || m_schedule.done();
        if (!report.found.empty() || m_done != reported || ended) {
            report.done = reported = m_done;
            report.ended = ended;
            report.reason = refused.value_or(std::string());
            m_report(std::exchange(report, SweepReport {}));
            if (ended)
                break;
        }
        // Replies taken between sends are handled before any wait.
        if (m_replies.empty())
            m_channel.wait(m_schedule.nextDeadline(), m_replies);
    }
    m_channel.close();
}

void SweepWorker::endTargets(Clock::time_point now, SweepReport& report)
{
    std::vector<std::pair<std::size_t, std::chrono::milliseconds>> answered;
    for (const system::EchoChannel::Reply& reply : m_replies) {
        const auto sent = m_sent.find(reply.sequence);
        // A late reply to a target that has ended (or a second one), or one from elsewhere than the echo went.
        if (sent == m_sent.end() || m_schedule.targets()[sent->second.target].address != reply.source
            || !m_schedule.active(sent->second.target))
            continue;
        answered.emplace_back(
            sent->second.target, std::chrono::duration_cast<std::chrono::milliseconds>(reply.at - sent->second.at));
        m_schedule.release(sent->second.target, now, true);
    }
    m_replies.clear();
    std::vector<std::size_t> expired;
    m_schedule.takeExpired(now, expired);
    if (answered.empty() && expired.empty())
        return;

    // Read once for every target that ends now.
    const std::vector<system::Neighbour> neighbours = SortedNeighbours();
    std::vector<std::size_t> ended;
    for (const auto& [target, roundTrip] : answered) {
        const Ipv4Address address = m_schedule.targets()[target].address;
        report.found.push_back({ address, roundTrip, MacOf(neighbours, address), false });
        ended.push_back(target);
    }
    for (const std::size_t target : expired) {
        const Ipv4Address address = m_schedule.targets()[target].address;
        const system::Neighbour* entry = EntryOf(neighbours, address);
        // Silent to echo, yet it answered ARP; a MAC the system only remembers may be of a box long gone.
        if (entry != nullptr && entry->confirmed)
            report.found.push_back({ address, std::nullopt, entry->mac, false });
        m_schedule.release(target, now, entry != nullptr);
        ended.push_back(target);
    }
    for (const std::size_t target : ended) {
        for (const std::uint16_t sequence : m_sequences[target])
            m_sent.erase(sequence);
        m_sequences[target].clear();
        ++m_done;
    }
}

std::optional<std::string> SweepWorker::sendDue(Clock::time_point now)
{
    std::vector<std::size_t> due;
    m_schedule.takeDue(now, due);
    std::optional<std::vector<system::Neighbour>> neighbours;
    int sends = 0;
    for (const std::size_t target : due) {
        const SweepSchedule::Target& scheduled = m_schedule.targets()[target];
        if (scheduled.resolvedBySystem && !m_sequences[target].empty()) {
            // Read once for every repeated echo that comes due now.
            if (!neighbours)
                neighbours = SortedNeighbours();
            if (EntryOf(*neighbours, scheduled.address) == nullptr)
                continue;
        }
        const std::uint16_t sequence = nextSequence();
        if (auto refused = m_channel.send(scheduled.address, sequence, m_schedule.windowEnd(target)))
            return refused;
        m_sent[sequence] = { target, Clock::now() };
        m_sequences[target].push_back(sequence);
        if (++sends % SendsBetweenReads == 0)
            m_channel.wait(Clock::now(), m_replies);
    }
    return std::nullopt;
}

std::uint16_t SweepWorker::nextSequence()
{
    // The counter wraps; a number whose echo is still under way is passed over.
    do
        ++m_lastSequence;
    while (m_sent.contains(m_lastSequence));
    return m_lastSequence;
}

} // namespace net
