/*
 * Keeps its checks as child objects, with no list beside them: start and cancelAll find them
 * there.
 */
#include "net/AddressChecks.h"

namespace net
{

AddressChecks::AddressChecks(EchoProbe& probe, QObject* parent)
    : QObject(parent)
    , m_probe(probe)
{
}

AddressCheck* AddressChecks::start(Ipv4Address address, std::optional<MacAddress> configuredMac)
{
    const QList<AddressCheck*> checks = findChildren<AddressCheck*>(Qt::FindDirectChildrenOnly);
    // An ended check stays a child until its deleteLater takes effect; end passes over it.
    for (AddressCheck* earlier : checks)
        if (earlier->address() == address)
            earlier->end(CheckResult::Kind::Superseded);
    auto* check = new AddressCheck(m_probe, *m_clock, address, configuredMac, m_timing, this);
    connect(check, &AddressCheck::finished, check, &QObject::deleteLater);
    return check;
}

void AddressChecks::cancelAll()
{
    const QList<AddressCheck*> checks = findChildren<AddressCheck*>(Qt::FindDirectChildrenOnly);
    // A check that a finished handler starts meanwhile is not in this list.
    for (AddressCheck* check : checks)
        check->end(CheckResult::Kind::Cancelled);
}

} // namespace net
