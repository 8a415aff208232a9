#include "net/EchoWorker.h"

#include "net/NeighbourTable.h"

#include <algorithm>
#include <utility>

namespace net
{

EchoWorker::EchoWorker()
    : m_thread([this] { run(); })
{
}

// The flag is set before the wake, so the woken thread finds it on its next pass and leaves the
// loop; without the wake the join could last as long as the current wait.
EchoWorker::~EchoWorker()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_channel.wake();
    m_thread.join();
}

void EchoWorker::probe(Ipv4Address address, int echoes, std::chrono::milliseconds within, Finished finished)
{
    Probe probe;
    probe.address = address;
    probe.echoes = std::max(echoes, 0);
    probe.within = within;
    // Taken on the caller's thread, so time spent in the queue counts against the window.
    probe.start = Clock::now();
    probe.finished = std::move(finished);
    {
        const std::lock_guard lock(m_mutex);
        m_arrived.push_back(std::move(probe));
    }
    m_channel.wake();
}

void EchoWorker::run()
{
    std::vector<system::EchoChannel::Reply> replies;
    for (;;) {
        {
            const std::lock_guard lock(m_mutex);
            if (m_stopping)
                break;
            for (Probe& probe : m_arrived)
                m_probes.push_back(std::move(probe));
            m_arrived.clear();
        }
        // Replies come before the check of the window: one that arrived during the wait still
        // counts, even if the window has passed by now.
        takeReplies(replies);
        replies.clear();
        const Clock::time_point now = Clock::now();
        for (Probe& probe : m_probes) {
            if (probe.outcome)
                continue;
            // The window has passed without a reply; with no echoes to send there is only the table to read.
            if (probe.echoes == 0 || now >= probe.start + probe.within)
                probe.outcome = EchoOutcome {};
            else
                sendDue(probe, now);
        }
        finishEnded();
        m_channel.wait(nextDeadline(), replies);
    }
    m_channel.close();
}

void EchoWorker::takeReplies(const std::vector<system::EchoChannel::Reply>& replies)
{
    for (const system::EchoChannel::Reply& reply : replies) {
        const auto sent = m_sent.find(reply.sequence);
        // A late reply to a probe that has ended, or one from elsewhere than the probe asked.
        if (sent == m_sent.end() || reply.source != sent->second.probe->address || sent->second.probe->outcome)
            continue;
        EchoOutcome answered;
        answered.kind = EchoOutcome::Kind::Answered;
        answered.roundTrip = std::chrono::duration_cast<std::chrono::milliseconds>(reply.at - sent->second.at);
        sent->second.probe->outcome = answered;
    }
}

// With 4 echoes within 1000 ms they are due at 0, 250, 500 and 750 ms, which leaves the last one
// 250 ms for its reply. If the thread wakes late, the overdue ones go out together. A refused send
// ends the probe as Failed, even with earlier echoes under way.
void EchoWorker::sendDue(Probe& probe, Clock::time_point now)
{
    const Clock::time_point end = probe.start + probe.within;
    // Echo k of n goes k/n of the way into the window.
    while (probe.sent < probe.echoes && probe.start + probe.within * probe.sent / probe.echoes <= now) {
        const std::uint16_t sequence = nextSequence();
        if (auto refused = m_channel.send(probe.address, sequence, end)) {
            probe.outcome = EchoOutcome { EchoOutcome::Kind::Failed, {}, {}, std::move(*refused) };
            return;
        }
        // The pointer stays valid while other probes come and go, because a std::list does not
        // move its elements.
        m_sent[sequence] = { &probe, Clock::now() };
        probe.sequences.push_back(sequence);
        ++probe.sent;
    }
}

std::uint16_t EchoWorker::nextSequence()
{
    // The counter wraps; a number whose request is still under way is passed over.
    do
        ++m_lastSequence;
    while (m_sent.contains(m_lastSequence));
    return m_lastSequence;
}

void EchoWorker::finishEnded()
{
    std::optional<std::vector<system::Neighbour>> neighbours;
    for (auto probe = m_probes.begin(); probe != m_probes.end();) {
        if (!probe->outcome) {
            ++probe;
            continue;
        }
        EchoOutcome outcome = std::move(*probe->outcome);
        if (outcome.kind != EchoOutcome::Kind::Failed) {
            // Read once for all the probes that end together, now that their echoes are done.
            if (!neighbours)
                neighbours = system::ResolvedNeighbours();
            const auto found = std::find_if(neighbours->begin(), neighbours->end(),
                [&](const system::Neighbour& neighbour) { return neighbour.address == probe->address; });
            if (found != neighbours->end()) {
                outcome.mac = found->mac;
                outcome.macConfirmed = found->confirmed;
                // Silence from the MAC the table names: the box there may be another by now, and an entry still
                // counted reachable would name the one that left for up to 45 s more.
                if (outcome.kind == EchoOutcome::Kind::Silent)
                    system::RefreshNeighbour(probe->address);
            }
        }
        for (const std::uint16_t sequence : probe->sequences)
            m_sent.erase(sequence);
        const Finished finished = std::move(probe->finished);
        probe = m_probes.erase(probe);
        finished(outcome);
    }
}

// The earliest moment at which a probe needs attention: its next echo or the end of its window.
// Nothing when no probe is left.
std::optional<EchoWorker::Clock::time_point> EchoWorker::nextDeadline() const
{
    std::optional<Clock::time_point> next;
    for (const Probe& probe : m_probes) {
        Clock::time_point due = probe.start + probe.within;
        if (probe.sent < probe.echoes)
            due = std::min(due, probe.start + probe.within * probe.sent / probe.echoes);
        if (!next || due < *next)
            next = due;
    }
    return next;
}

} // namespace net
