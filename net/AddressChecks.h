#pragma once

#include "net/AddressCheck.h"
#include "net/SystemCheckClock.h"

#include <QObject>

namespace net
{

// The checks a window runs, each after its own download, several at once. Every page that downloads starts its
// checks here, so that a new check of an address ends the earlier one whichever page started it.
class AddressChecks : public QObject
{
    Q_OBJECT

public:
    explicit AddressChecks(EchoProbe& probe, QObject* parent = nullptr);

    // For checks started from now on; tests shorten it.
    void setTiming(const CheckTiming& timing) { m_timing = timing; }
    const CheckTiming& timing() const { return m_timing; }
    // For checks started from now on, which it must outlive; tests drive one of their own.
    void setClock(CheckClock& clock) { m_clock = &clock; }

    // A check of address after a command to the device of configuredMac, just sent. A running check of the same
    // address ends first, as Superseded. Connect to the check's finished at once; it is deleted later once it has
    // finished.
    AddressCheck* start(Ipv4Address address, std::optional<MacAddress> configuredMac);

    // Ends every running check as Cancelled, each with its finished.
    void cancelAll();

private:
    EchoProbe& m_probe;
    CheckTiming m_timing;
    SystemCheckClock m_systemClock;
    CheckClock* m_clock = &m_systemClock;
};

} // namespace net
