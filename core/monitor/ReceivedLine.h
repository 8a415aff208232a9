#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>

namespace core
{

// What the monitor keeps of one datagram: its first 1000 bytes, zeros after its end.
constexpr std::size_t ReceiveCopyLength = 1000;
using ReceiveCopy = std::array<std::uint8_t, ReceiveCopyLength>;

ReceiveCopy CopyReceived(const QByteArray& datagram);

// The first count bytes of the copy, each as its unsigned decimal value followed by ",".
// A count of 0 or less gives an empty text; one above the copy's length shows the whole copy.
QString DataText(const ReceiveCopy& copy, int count);

// "IP: <sender> SPort:<sender port> TPort:<local port>  Data: <data text>"
QString SenderLine(const QString& senderAddress, quint16 senderPort, quint16 localPort, const QString& dataText);

} // namespace core
