#include "net/AddressCheck.h"

#include <algorithm>

namespace net
{

namespace
{

CheckResult Ended(CheckResult::Kind kind)
{
    CheckResult result;
    result.kind = kind;
    return result;
}

} // namespace

AddressCheck::AddressCheck(EchoProbe& probe, CheckClock& clock, Ipv4Address address,
    std::optional<MacAddress> configuredMac, const CheckTiming& timing, QObject* parent)
    : QObject(parent)
    , m_probe(probe)
    , m_clock(clock)
    , m_address(address)
    , m_timing(timing)
    , m_sent(clock.now())
    , m_configuredMac(configuredMac)
{
    wakeAt(m_timing.firstEcho, &AddressCheck::sendEcho);
}

void AddressCheck::end(CheckResult::Kind why)
{
    if (m_running)
        finish(Ended(why));
}

std::chrono::milliseconds AddressCheck::sinceSend() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(m_clock.now() - m_sent);
}

// A wake-up still to come when the check ends finds it ended.
void AddressCheck::wakeAt(std::chrono::milliseconds due, void (AddressCheck::*step)())
{
    m_clock.wakeAt(m_sent + due, this, [this, step] {
        if (m_running)
            (this->*step)();
    });
}

// Echo n goes out at firstEcho + n * echoEvery after the send, however fast the one before it came back.
void AddressCheck::sendEcho()
{
    const std::chrono::milliseconds due = m_timing.firstEcho + m_echoesSent * m_timing.echoEvery;
    if (due >= m_timing.giveUpAfter) {
        finish(Ended(CheckResult::Kind::Silent));
        return;
    }
    ++m_echoesSent;
    const std::chrono::milliseconds within = std::min(m_timing.echoEvery, m_timing.giveUpAfter - due);
    const std::chrono::milliseconds sentAt = sinceSend();
    m_probe.probe(
        m_address, 1, within, this, [this, sentAt](const EchoOutcome& outcome) { echoDone(outcome, sentAt); });
}

void AddressCheck::echoDone(const EchoOutcome& outcome, std::chrono::milliseconds sentAt)
{
    if (!m_running)
        return;
    switch (outcome.kind) {
    case EchoOutcome::Kind::Failed: {
        CheckResult result = Ended(CheckResult::Kind::CannotCheck);
        result.reason = outcome.reason;
        finish(result);
        return;
    }
    case EchoOutcome::Kind::Answered: {
        const bool another = m_configuredMac && outcome.mac && *outcome.mac != *m_configuredMac;
        CheckResult result = Ended(another ? CheckResult::Kind::AnotherDevice : CheckResult::Kind::Answered);
        result.mac = outcome.mac;
        // The reply came no earlier than the request plus its round trip, and no later than now. The probe's thread
        // may send the request later than it was asked to, so the sum alone can come out short: the later one holds.
        result.afterSend
            = std::chrono::duration_cast<std::chrono::seconds>(std::max(sinceSend(), sentAt + outcome.roundTrip));
        finish(result);
        return;
    }
    case EchoOutcome::Kind::Silent:
        wakeAt(m_timing.firstEcho + m_echoesSent * m_timing.echoEvery, &AddressCheck::sendEcho);
        return;
    }
}

void AddressCheck::finish(CheckResult result)
{
    m_running = false;
    result.configuredMac = m_configuredMac;
    Q_EMIT finished(result);
}

} // namespace net
