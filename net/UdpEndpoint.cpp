#include "UdpEndpoint.h"

#include "HostAddress.h"
#include "UdpSocket.h"

#include <QElapsedTimer>
#include <QSocketNotifier>

#include <utility>

namespace
{

// One wake-up takes at most this many datagrams or this much time, so that under a flood the event
// loop still paints and answers input between batches.
constexpr int MaxDatagramsPerDrain = 512;
constexpr qint64 MaxDrainNanoseconds = 4'000'000;

quint16 low16Bits(int value)
{
    return static_cast<quint16>(value & 0xFFFF);
}

} // namespace

UdpEndpoint::UdpEndpoint(QObject* parent)
    : QObject(parent)
{
}

UdpEndpoint::~UdpEndpoint() = default;

void UdpEndpoint::setDefaultPort(int port)
{
    m_defaultPort = port;
}

void UdpEndpoint::setActive(bool active)
{
    if (active)
        ensureOpen();
    else
        close();
}

bool UdpEndpoint::active() const
{
    return m_socket != nullptr;
}

void UdpEndpoint::ensureOpen()
{
    if (m_socket)
        return;
    auto socket = std::make_unique<net::UdpSocket>(low16Bits(m_defaultPort));
    m_notifier = std::make_unique<QSocketNotifier>(socket->nativeHandle(), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &UdpEndpoint::drain);
    m_socket = std::move(socket);
    ++m_openCount;
}

void UdpEndpoint::close()
{
    if (!m_socket)
        return;
    m_notifier->setEnabled(false);
    // A notifier must not be deleted while it is delivering its own signal.
    if (m_draining)
        m_notifier.release()->deleteLater();
    else
        m_notifier.reset();
    m_socket.reset();
}

quint16 UdpEndpoint::localPort() const
{
    return m_socket ? m_socket->localPort() : 0;
}

void UdpEndpoint::setSocketOption(int level, int option, const void* value, int length)
{
    ensureOpen();
    m_socket->setOption(level, option, value, length);
}

void UdpEndpoint::send(const QString& host, int port, const std::uint8_t* data, std::size_t count)
{
    ensureOpen();
    const net::Ipv4Address address = net::resolveHost(host.toStdString());
    m_socket->sendTo({ address, low16Bits(port) }, { data, count });
}

void UdpEndpoint::drain()
{
    // While a handler runs, even one with a nested event loop, no further datagram is taken.
    m_notifier->setEnabled(false);
    const bool outerDraining = std::exchange(m_draining, true);
    const quint64 openCount = m_openCount;
    const auto stillOpen = [&] { return m_socket && m_openCount == openCount; };

    QElapsedTimer clock;
    clock.start();
    int delivered = 0;
    for (int taken = 0; taken < MaxDatagramsPerDrain && clock.nsecsElapsed() < MaxDrainNanoseconds; ++taken) {
        const auto result = m_socket->receive();
        if (result.status == net::UdpSocket::ReceiveStatus::NothingPending)
            break;
        if (result.status == net::UdpSocket::ReceiveStatus::Dropped)
            continue;
        const auto size = static_cast<qsizetype>(result.bytes.size());
        Q_EMIT datagramReceived({ QByteArray(reinterpret_cast<const char*>(result.bytes.data()), size),
            senderText(result.sender.address), result.sender.port, m_socket->localPort() });
        ++delivered;
        if (!stillOpen())
            break;
    }

    m_draining = outerDraining;
    if (stillOpen())
        m_notifier->setEnabled(true);
    if (delivered > 0)
        Q_EMIT drainFinished();
}

const QString& UdpEndpoint::senderText(std::uint32_t address)
{
    // Devices answer from few addresses: reuse the text of the last one instead of building it anew.
    if (m_lastSenderText.isNull() || address != m_lastSender) {
        m_lastSender = address;
        m_lastSenderText = QString::fromStdString(net::dottedText(address));
    }
    return m_lastSenderText;
}
