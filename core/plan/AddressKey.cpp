/*
 * Reduces an address text to a comparable key, through the same conversion the protocol code
 * offers.
 */
#include "core/plan/AddressKey.h"

#include "protocol/AddressEncoding.h"
#include "protocol/TextToInt.h"

namespace core
{

QString AddressKey(const QString& text)
{
    const QString trimmed = text.trimmed().toLower();
    if (trimmed == QLatin1String("localhost"))
        return QStringLiteral("127.0.0.1");
    try {
        const protocol::Octets octets = protocol::IPstrToOctets(protocol::TrimControl(text.toStdString()));
        // Numbers printed without padding make differently padded texts equal: "010" and "10" both
        // give 10.
        return QStringLiteral("%1.%2.%3.%4").arg(octets[0]).arg(octets[1]).arg(octets[2]).arg(octets[3]);
    } catch (const protocol::ConversionError&) {
        return trimmed;
    }
}

} // namespace core
