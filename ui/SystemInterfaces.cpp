/*
 * Flattens the system's interfaces into one list with an entry per IPv4 address, so an interface
 * with two addresses appears twice.
 */
#include "ui/SystemInterfaces.h"

#include <QHostAddress>
#include <QNetworkInterface>

namespace gui
{

std::vector<net::LocalIpv4Address> SystemInterfaces::ipv4Addresses() const
{
    std::vector<net::LocalIpv4Address> addresses;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& networkInterface : interfaces) {
        const bool up = networkInterface.flags().testFlag(QNetworkInterface::IsUp);
        const QList<QNetworkAddressEntry> entries = networkInterface.addressEntries();
        for (const QNetworkAddressEntry& entry : entries) {
            if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            addresses.push_back({ entry.ip().toIPv4Address(), entry.netmask().toIPv4Address(), up });
        }
    }
    return addresses;
}

} // namespace gui
