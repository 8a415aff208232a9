#pragma once

#include "net/CheckClock.h"
#include "net/EchoProbe.h"

#include <QObject>

#include <chrono>
#include <optional>
#include <string>

namespace net
{

// When a check sends its echoes, counted from the send of the command.
struct CheckTiming {
    // A device restarts to take its new address; an echo before then only finds the old one gone.
    std::chrono::milliseconds firstEcho { 2000 };
    std::chrono::milliseconds echoEvery { 1000 };
    // Long enough for the slowest terminals to come back up.
    std::chrono::milliseconds giveUpAfter { 60000 };
};

// How a check ended.
struct CheckResult {
    enum class Kind {
        Answered, // the address answered, from the configured device's MAC or one not known to differ
        AnotherDevice, // the address answered from another MAC than the configured device's
        Silent, // no answer until the check gave up
        CannotCheck, // the echoes could not be sent: reason says why
        Superseded, // a newer check of the same address took over
        Cancelled, // its owner ended it
    };
    Kind kind = Kind::Silent;
    // The MAC that answered; nothing for an address reached through a gateway.
    std::optional<MacAddress> mac;
    // The configured device's MAC, as its current address named it before the command went there.
    std::optional<MacAddress> configuredMac;
    // Whole seconds from the send to the reply, for an answer.
    std::chrono::seconds afterSend { 0 };
    // The system's words, UTF-8, for CannotCheck.
    std::string reason;
};

// Whether a device took the address a command gave it: from firstEcho after the send, one echo every echoEvery,
// until an answer or giveUpAfter. An answer from another MAC than the configured device's, as learned before the
// send, means that another device holds the address; without that MAC an answer is taken as the device's. Runs on
// the thread that makes it, and starts at once, on the clock's time.
class AddressCheck : public QObject
{
    Q_OBJECT

public:
    AddressCheck(EchoProbe& probe, CheckClock& clock, Ipv4Address address, std::optional<MacAddress> configuredMac,
        const CheckTiming& timing, QObject* parent = nullptr);

    Ipv4Address address() const { return m_address; }
    const CheckTiming& timing() const { return m_timing; }
    bool running() const { return m_running; }

    // Ends a running check with Superseded or Cancelled; finished follows at once. Nothing for one that ended.
    void end(CheckResult::Kind why);

Q_SIGNALS:
    // Once, when the check ends.
    void finished(const net::CheckResult& result);

private:
    std::chrono::milliseconds sinceSend() const;
    void wakeAt(std::chrono::milliseconds due, void (AddressCheck::*step)());
    void sendEcho();
    void echoDone(const EchoOutcome& outcome, std::chrono::milliseconds sentAt);
    void finish(CheckResult result);

    EchoProbe& m_probe;
    CheckClock& m_clock;
    const Ipv4Address m_address;
    const CheckTiming m_timing;
    const CheckClock::TimePoint m_sent;
    int m_echoesSent = 0;
    const std::optional<MacAddress> m_configuredMac;
    bool m_running = true;
};

} // namespace net
