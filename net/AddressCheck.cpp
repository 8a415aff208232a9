#include "net/AddressCheck.h"

#include <algorithm>

namespace net
{

namespace
{

std::chrono::milliseconds Elapsed(const QElapsedTimer& timer)
{
    return std::chrono::milliseconds(timer.elapsed());
}

CheckResult Ended(CheckResult::Kind kind)
{
    CheckResult result;
    result.kind = kind;
    return result;
}

} // namespace

AddressCheck::AddressCheck(EchoProbe& probe, Ipv4Address address, std::optional<MacAddress> configuredMac,
    const CheckTiming& timing, QObject* parent)
    : QObject(parent)
    , m_probe(probe)
    , m_address(address)
    , m_timing(timing)
    , m_configuredMac(configuredMac)
{
    m_sinceSend.start();
    m_nextEcho.setSingleShot(true);
    connect(&m_nextEcho, &QTimer::timeout, this, [this] { sendEcho(); });
    m_nextEcho.start(m_timing.firstEcho);
}

void AddressCheck::end(CheckResult::Kind why)
{
    if (m_running)
        finish(Ended(why));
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
    const std::chrono::milliseconds sentAt = Elapsed(m_sinceSend);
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
        result.afterSend = std::chrono::duration_cast<std::chrono::seconds>(
            std::max(Elapsed(m_sinceSend), sentAt + outcome.roundTrip));
        finish(result);
        return;
    }
    case EchoOutcome::Kind::Silent: {
        const std::chrono::milliseconds due = m_timing.firstEcho + m_echoesSent * m_timing.echoEvery;
        m_nextEcho.start(std::max(std::chrono::milliseconds(0), due - Elapsed(m_sinceSend)));
        return;
    }
    }
}

void AddressCheck::finish(CheckResult result)
{
    m_running = false;
    m_nextEcho.stop();
    result.configuredMac = m_configuredMac;
    Q_EMIT finished(result);
}

} // namespace net
