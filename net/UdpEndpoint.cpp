#include "UdpEndpoint.h"

#include "HostAddress.h"
#include "UdpSocket.h"

#include <QElapsedTimer>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace net
{

namespace
{

// One delivery takes at most this many datagrams or this much time, so that under a flood the event
// loop still paints and answers input between batches.
constexpr int MaxDatagramsPerDelivery = 512;
constexpr qint64 MaxDeliveryNanoseconds = 4'000'000;

// What the queue may hold while the UI thread falls behind, or a read handler waits in a modal box.
// Beyond it the receiving thread pauses and the system's receive buffer takes the excess, as it would
// with no queue; a datagram counts its bytes plus about what keeping it costs.
constexpr std::size_t MaxQueuedBytes = 64 * 1024 * 1024;
constexpr std::size_t QueuedBytesPerDatagram = 64;

quint16 low16Bits(int value)
{
    return static_cast<quint16>(value & 0xFFFF);
}

} // namespace

// Receives on a thread of its own, in arrival order, into a queue that the endpoint's thread takes
// from. It wakes the owner only when the owner has left the queue empty, so at most one wake-up is
// under way at a time.
class UdpEndpoint::Receiver
{
public:
    struct Datagram {
        QByteArray data;
        Ipv4Endpoint sender;
    };

    // wakeUp is called on the receiving thread, or in batchTaken.
    Receiver(UdpSocket& socket, std::function<void()> wakeUp)
        : m_socket(socket)
        , m_wakeUp(std::move(wakeUp))
        , m_thread([this] { run(); })
    {
    }

    // Returns once the receiving thread has ended; what it queued is dropped.
    ~Receiver()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_roomFreed.notify_one();
        m_socket.interruptWait();
        m_thread.join();
    }

    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;

    std::optional<Datagram> take()
    {
        const std::lock_guard lock(m_mutex);
        if (m_queue.empty())
            return std::nullopt;
        Datagram datagram = std::move(m_queue.front());
        m_queue.pop_front();
        m_queuedBytes -= cost(datagram);
        if (m_paused && m_queuedBytes <= MaxQueuedBytes / 2) {
            m_paused = false;
            m_roomFreed.notify_one();
        }
        return datagram;
    }

    // Ends a batch of takes: wakes the owner again when datagrams remain, else the next one will.
    void batchTaken()
    {
        {
            const std::lock_guard lock(m_mutex);
            if (m_queue.empty()) {
                m_ownerWoken = false;
                return;
            }
        }
        m_wakeUp();
    }

private:
    static std::size_t cost(const Datagram& datagram)
    {
        return static_cast<std::size_t>(datagram.data.size()) + QueuedBytesPerDatagram;
    }

    void run()
    {
        while (m_socket.waitForDatagram()) {
            // Checked here too: a flood of datagrams that are all dropped would never end this loop.
            while (!m_stopping) {
                const auto result = m_socket.receive();
                if (result.status == UdpSocket::ReceiveStatus::NothingPending)
                    break;
                if (result.status == UdpSocket::ReceiveStatus::Dropped)
                    continue;
                const auto size = static_cast<qsizetype>(result.bytes.size());
                if (!queue({ QByteArray(reinterpret_cast<const char*>(result.bytes.data()), size), result.sender }))
                    return;
            }
        }
    }

    // False when the receiver is stopping.
    bool queue(Datagram datagram)
    {
        std::unique_lock lock(m_mutex);
        if (m_queuedBytes >= MaxQueuedBytes) {
            m_paused = true;
            m_roomFreed.wait(lock, [this] { return m_stopping || !m_paused; });
        }
        if (m_stopping)
            return false;
        m_queuedBytes += cost(datagram);
        m_queue.push_back(std::move(datagram));
        const bool wake = !std::exchange(m_ownerWoken, true);
        lock.unlock();
        if (wake)
            m_wakeUp();
        return true;
    }

    UdpSocket& m_socket;
    const std::function<void()> m_wakeUp;
    std::mutex m_mutex;
    std::condition_variable m_roomFreed;
    std::deque<Datagram> m_queue;
    std::size_t m_queuedBytes = 0;
    bool m_paused = false;
    // From a wake-up until a batch finds the queue empty.
    bool m_ownerWoken = false;
    std::atomic<bool> m_stopping = false;
    // Last: the thread starts once everything it uses is there.
    std::thread m_thread;
};

UdpEndpoint::UdpEndpoint(QObject* parent)
    : QObject(parent)
{
}

UdpEndpoint::~UdpEndpoint()
{
    close();
}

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
    auto socket = std::make_unique<UdpSocket>(low16Bits(m_defaultPort));
    const quint64 openCount = ++m_openCount;
    // The UI thread sends and sets options on the socket while the receiving thread waits on it and
    // reads from it: POSIX sockets and Winsock both allow one thread to send while another receives.
    m_receiver = std::make_unique<Receiver>(*socket, [this, openCount] {
        QMetaObject::invokeMethod(
            this, [this, openCount] { deliver(openCount); }, Qt::QueuedConnection);
    });
    m_socket = std::move(socket);
}

void UdpEndpoint::close()
{
    if (!m_socket)
        return;
    // First the thread that reads the socket, then the socket; a wake-up already posted finds the
    // endpoint closed, or reopened, and delivers nothing.
    m_receiver.reset();
    m_socket.reset();
}

quint16 UdpEndpoint::localPort() const
{
    return m_socket ? m_socket->localPort() : 0;
}

void UdpEndpoint::setMulticastTimeToLive(int hops)
{
    ensureOpen();
    m_socket->setOption(OptionLevelIp, OptionMulticastTtl, &hops, sizeof hops);
}

void UdpEndpoint::send(const QString& host, int port, const std::uint8_t* data, std::size_t count)
{
    ensureOpen();
    const Ipv4Address address = resolveHost(host.toStdString());
    m_socket->sendTo({ address, low16Bits(port) }, { data, count });
}

void UdpEndpoint::deliver(quint64 openCount)
{
    const auto stillOpen = [&] { return m_socket && m_openCount == openCount; };
    if (!stillOpen())
        return;
    // A handler waits in a nested event loop: no datagram may overtake the one it handles. Only a wake-up
    // of a newer open can come now; the running delivery takes it up when it ends.
    if (m_delivering) {
        m_deferredOpen = openCount;
        return;
    }
    m_delivering = true;

    QElapsedTimer clock;
    clock.start();
    int delivered = 0;
    while (delivered < MaxDatagramsPerDelivery && clock.nsecsElapsed() < MaxDeliveryNanoseconds) {
        std::optional<Receiver::Datagram> datagram = m_receiver->take();
        if (!datagram)
            break;
        Q_EMIT datagramReceived({ std::move(datagram->data), senderText(datagram->sender.address),
            datagram->sender.port, m_socket->localPort() });
        ++delivered;
        if (!stillOpen())
            break;
    }
    if (delivered > 0)
        Q_EMIT drainFinished();

    m_delivering = false;
    const bool wakeUpDeferred = std::exchange(m_deferredOpen, 0) == m_openCount;
    if (m_socket && (stillOpen() || wakeUpDeferred))
        m_receiver->batchTaken();
}

const QString& UdpEndpoint::senderText(std::uint32_t address)
{
    // Devices answer from few addresses: reuse the text of the last one instead of building it anew.
    if (m_lastSenderText.isNull() || address != m_lastSender) {
        m_lastSender = address;
        m_lastSenderText = QString::fromStdString(dottedText(address));
    }
    return m_lastSenderText;
}

} // namespace net
