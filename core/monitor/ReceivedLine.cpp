/*
 * Turns a received datagram into a line of text: its bytes go into a fixed-size copy, the copy
 * into decimal numbers, and those into the line with the sender's address and both ports.
 */
#include "core/monitor/ReceivedLine.h"

#include <algorithm>
#include <cstring>

namespace core
{

ReceiveCopy CopyReceived(const QByteArray& datagram)
{
    ReceiveCopy copy {};
    const auto length = std::min(static_cast<std::size_t>(datagram.size()), copy.size());
    if (length > 0)
        std::memcpy(copy.data(), datagram.constData(), length);
    return copy;
}

QString DataText(const ReceiveCopy& copy, int count)
{
    // Clamped while still signed, since a negative count would turn into a huge size.
    const auto shown = static_cast<std::size_t>(std::clamp(count, 0, static_cast<int>(copy.size())));
    // Lines are built for every datagram of a flood: digits go into a stack buffer, one string at the end.
    std::array<char, ReceiveCopyLength * 4> text;
    std::size_t length = 0;
    for (std::size_t i = 0; i < shown; ++i) {
        const unsigned value = copy[i];
        // A byte takes at most four characters, which the buffer allows for. The tens are tested
        // on the whole value, so 205 keeps its middle zero, while 7 gives just "7,".
        if (value >= 100)
            text[length++] = static_cast<char>('0' + value / 100);
        if (value >= 10)
            text[length++] = static_cast<char>('0' + value / 10 % 10);
        text[length++] = static_cast<char>('0' + value % 10);
        text[length++] = ',';
    }
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(length));
}

QString SenderLine(const QString& senderAddress, quint16 senderPort, quint16 localPort, const QString& dataText)
{
    return QLatin1String("IP: ") + senderAddress + QLatin1String(" SPort:") + QString::number(senderPort)
        + QLatin1String(" TPort:") + QString::number(localPort) + QLatin1String("  Data: ") + dataText;
}

} // namespace core
