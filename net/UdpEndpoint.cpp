#include "net/UdpEndpoint.h"

#include "net/HostAddress.h"
#include "net/UdpSocket.h"

#include <QElapsedTimer>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <utility>
#include <vector>

namespace net
{

namespace
{

// One delivery takes at most this many datagrams or this much time, so that under a flood the event
// loop still paints and answers input between batches.
constexpr int MaxDatagramsPerDelivery = 512;
constexpr qint64 MaxDeliveryNanoseconds = 4'000'000;

// Datagrams that come one by one are still delivered in groups: waking the UI thread costs it more than
// handling a datagram, and nothing the window shows changes faster than its frames.
constexpr int MinMillisecondsBetweenDeliveries = 8;

// What the queue may hold while the UI thread falls behind, or a read handler waits in a modal box.
// Beyond it the receiving thread pauses and the system's receive buffer takes the excess, as it would
// with no queue; a datagram counts its bytes plus about what keeping it costs.
constexpr std::size_t MaxQueuedBytes = 64 * 1024 * 1024;
constexpr std::size_t QueuedBytesPerDatagram = 64;
// What the receiving thread holds back while the UI thread has the queue locked, before it waits for the lock.
// The system's buffer holds about 10 ms of a flood from four senders: the UI thread, preempted while it holds
// the lock, must not keep the receiving thread from reading for that long.
constexpr std::size_t MaxHeldBackBytes = 1024 * 1024;
// The delivered batches kept for the receiving thread to fill again, at most this much of their capacity: enough for
// the batches in flight while the UI thread keeps up, small next to the queue's bound.
constexpr std::size_t MaxSpareBytes = 4 * 1024 * 1024;
constexpr std::size_t MaxSpareBatches = 256;

quint16 low16Bits(int value)
{
    return static_cast<quint16>(value & 0xFFFF);
}

} // namespace

// Receives on a thread of its own, in arrival order, into a queue that the endpoint's thread takes
// from. It wakes the owner only when the owner has left the queue empty, so at most one wake-up is
// under way at a time. It queues what one receive of the socket brought as one batch, so each side takes
// the lock once per batch; the owner makes each datagram's QByteArray as it takes it, since allocating
// them on the receiving thread would cost that thread more than the receive. While datagrams may be pending
// in the socket the thread never waits for the owner: when the owner holds the lock, it holds the batch back
// and goes on reading, and hands over what it held back at its next receive; it sleeps only with nothing held back.
// The batches the owner has delivered go back to the thread to be filled again: fresh memory would cost the thread a
// page fault now and then, which can sleep for milliseconds while the owner's thread maps or frees memory, and the
// socket overflows meanwhile.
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
        , m_spares(reserved(MaxSpareBatches))
        , m_thread([this] { run(); })
    {
    }

    ~Receiver() { stop(); }

    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;

    // Returns once the receiving thread has ended; what it queued can still be taken.
    void stop()
    {
        if (!m_thread.joinable())
            return;
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_roomFreed.notify_one();
        m_socket.interruptWait();
        m_thread.join();
    }

    // The datagrams queued and not yet taken.
    std::size_t waiting()
    {
        const std::lock_guard lock(m_mutex);
        return m_queuedDatagrams + (m_taken.datagrams.size() - m_nextTaken);
    }

    std::optional<Datagram> take()
    {
        if (m_nextTaken == m_taken.datagrams.size() && !takeFromQueue())
            return std::nullopt;
        const Batch::Datagram& datagram = m_taken.datagrams[m_nextTaken++];
        const char* bytes = reinterpret_cast<const char*>(m_taken.bytes.data()) + datagram.offset;
        return Datagram { QByteArray(bytes, static_cast<qsizetype>(datagram.size)), datagram.sender };
    }

    // Ends a batch of takes: wakes the owner again when datagrams remain (true), else the next one will.
    bool batchTaken()
    {
        {
            const std::lock_guard lock(m_mutex);
            if (m_nextTaken == m_taken.datagrams.size() && m_queue.empty()) {
                m_ownerWoken = false;
                return false;
            }
        }
        m_wakeUp();
        return true;
    }

private:
    // The datagrams of one receive, their bytes one after another in one block.
    struct Batch {
        struct Datagram {
            std::size_t offset;
            std::size_t size;
            Ipv4Endpoint sender;
        };
        std::vector<std::uint8_t> bytes;
        std::vector<Datagram> datagrams;

        std::size_t capacity() const { return bytes.capacity() + datagrams.capacity() * sizeof(Datagram); }
    };

    static std::vector<Batch> reserved(std::size_t count)
    {
        std::vector<Batch> batches;
        batches.reserve(count);
        return batches;
    }

    static std::size_t cost(const Batch& batch)
    {
        return batch.bytes.size() + batch.datagrams.size() * QueuedBytesPerDatagram;
    }

    void run()
    {
        // Checked on every turn: a flood of datagrams that are all dropped would keep a wait from blocking.
        while (!m_stopping) {
            const std::span<const UdpSocket::Datagram> batch = m_socket.receiveBatch();
            holdBack(batch);
            if (!m_heldBack.datagrams.empty()
                && !handOver(cost(m_heldBack) >= MaxHeldBackBytes ? Wait::ForOwner : Wait::No))
                break;
            // A full batch may have left more behind.
            if (batch.size() == UdpSocket::MaxBatchSize)
                continue;
            // The socket is empty, but only for now: under a flood it fills again within microseconds, and a wait
            // for an owner preempted while it holds the lock would let it overflow. The thread gives way and looks
            // again until the owner lets go.
            if (!m_heldBack.datagrams.empty()) {
                std::this_thread::yield();
                continue;
            }
            // The thread sleeps in the system until the next datagram; a wait that finds one pending returns at
            // once.
            if (!m_socket.waitForDatagram())
                break;
        }
        // Taken from the socket before the close: the close delivers them with the rest.
        const std::lock_guard lock(m_mutex);
        moveHeldBack();
    }

    // Copied here, without the lock, so the owner never waits for the copy.
    void holdBack(std::span<const UdpSocket::Datagram> batch)
    {
        std::size_t size = 0;
        for (const UdpSocket::Datagram& datagram : batch)
            size += datagram.bytes.size();
        // Held back behind earlier receives, it grows as vectors do.
        if (m_heldBack.datagrams.empty()) {
            m_heldBack.datagrams.reserve(batch.size());
            m_heldBack.bytes.reserve(size);
        }
        for (const UdpSocket::Datagram& datagram : batch) {
            m_heldBack.datagrams.push_back({ m_heldBack.bytes.size(), datagram.bytes.size(), datagram.sender });
            m_heldBack.bytes.insert(m_heldBack.bytes.end(), datagram.bytes.begin(), datagram.bytes.end());
        }
    }

    enum class Wait {
        No, // hands over only when the owner does not hold the lock
        ForOwner,
    };

    // Queues what the thread holds back, at once, or waiting for the owner's lock; a full queue is waited
    // for either way. False when the receiver is stopping.
    bool handOver(Wait wait)
    {
        std::unique_lock lock(m_mutex, std::defer_lock);
        if (wait == Wait::ForOwner)
            lock.lock();
        else if (!lock.try_lock())
            return true;
        if (m_queuedBytes >= MaxQueuedBytes) {
            m_paused = true;
            m_roomFreed.wait(lock, [this] { return m_stopping || !m_paused; });
        }
        if (m_stopping)
            return false;
        moveHeldBack();
        const bool wake = !std::exchange(m_ownerWoken, true);
        lock.unlock();
        if (wake)
            m_wakeUp();
        return true;
    }

    // Under the lock.
    void moveHeldBack()
    {
        if (m_heldBack.datagrams.empty())
            return;
        m_queuedBytes += cost(m_heldBack);
        m_queuedDatagrams += m_heldBack.datagrams.size();
        m_queue.push_back(std::exchange(m_heldBack, {}));
        if (!m_spares.empty()) {
            m_spareBytes -= m_spares.back().capacity();
            m_heldBack = std::move(m_spares.back());
            m_spares.pop_back();
        }
    }

    // On the owner's thread, once every datagram of its batch is delivered: the oldest batch, no longer counted in
    // the queue's bound while it is delivered.
    bool takeFromQueue()
    {
        Batch delivered = std::exchange(m_taken, {});
        m_nextTaken = 0;
        delivered.bytes.clear();
        delivered.datagrams.clear();
        {
            const std::lock_guard lock(m_mutex);
            if (delivered.capacity() > 0 && m_spares.size() < MaxSpareBatches
                && m_spareBytes + delivered.capacity() <= MaxSpareBytes) {
                m_spareBytes += delivered.capacity();
                m_spares.push_back(std::move(delivered));
            }
            if (m_queue.empty())
                return false;
            m_taken = std::move(m_queue.front());
            m_queue.pop_front();
            m_queuedBytes -= cost(m_taken);
            m_queuedDatagrams -= m_taken.datagrams.size();
            if (m_paused && m_queuedBytes <= MaxQueuedBytes / 2) {
                m_paused = false;
                m_roomFreed.notify_one();
            }
        }
        // A batch not kept is freed here, outside the lock that the receiving thread waits for.
        return true;
    }

    UdpSocket& m_socket;
    const std::function<void()> m_wakeUp;
    std::mutex m_mutex;
    std::condition_variable m_roomFreed;
    std::deque<Batch> m_queue;
    std::size_t m_queuedBytes = 0;
    std::size_t m_queuedDatagrams = 0;
    bool m_paused = false;
    std::vector<Batch> m_spares;
    std::size_t m_spareBytes = 0;
    // From a wake-up until a batch finds the queue empty.
    bool m_ownerWoken = false;
    // The receiving thread's own: received, and not queued yet.
    Batch m_heldBack;
    std::atomic<bool> m_stopping = false;
    // The owner's batch, and the next of its datagrams to deliver.
    Batch m_taken;
    std::size_t m_nextTaken = 0;
    // Last: the thread starts once everything it uses is there.
    std::thread m_thread;
};

UdpEndpoint::UdpEndpoint(QObject* parent)
    : QObject(parent)
{
}

UdpEndpoint::~UdpEndpoint()
{
    // Nothing is delivered from here: the handlers' objects may be half destroyed already.
    m_receiver.reset();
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
    // First the thread that reads the socket, then the socket, which frees the port; a wake-up already posted
    // finds the endpoint closed, or reopened, and delivers nothing.
    m_receiver->stop();
    const std::unique_ptr<Receiver> receiver = std::move(m_receiver);
    const quint16 port = m_socket->localPort();
    m_socket.reset();
    // What the thread had handed over is delivered now; inside a read handler it would overtake the datagram
    // being handled, and is dropped.
    if (!m_delivering)
        deliverWaiting(*receiver, port, [] { return true; });
}

void UdpEndpoint::deliverQueued()
{
    if (!m_socket || m_delivering)
        return;
    // A handler may close the endpoint meanwhile, which ends its receiver.
    deliverWaiting(*m_receiver, m_socket->localPort(),
        [this, openCount = m_openCount] { return m_socket && m_openCount == openCount; });
}

std::size_t UdpEndpoint::queuedDatagrams() const
{
    return m_receiver ? m_receiver->waiting() : 0;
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

Ipv4Address UdpEndpoint::resolve(const QString& host)
{
    return resolveHost(host.toStdString());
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
    // The first datagram after a quiet spell waits for the rest of the interval, with those that follow it.
    const qint64 sinceEmptied = m_sinceQueueEmptied.isValid() ? m_sinceQueueEmptied.elapsed() : -1;
    if (sinceEmptied >= 0 && sinceEmptied < MinMillisecondsBetweenDeliveries) {
        QTimer::singleShot(MinMillisecondsBetweenDeliveries - sinceEmptied, this, [this, openCount] {
            m_sinceQueueEmptied.invalidate();
            deliver(openCount);
        });
        return;
    }
    m_delivering = true;

    QElapsedTimer clock;
    clock.start();
    int delivered = 0;
    while (delivered < MaxDatagramsPerDelivery && clock.nsecsElapsed() < MaxDeliveryNanoseconds && stillOpen()
        && deliverNext(*m_receiver, m_socket->localPort()))
        ++delivered;
    if (delivered > 0)
        Q_EMIT drainFinished();

    m_delivering = false;
    const bool wakeUpDeferred = std::exchange(m_deferredOpen, 0) == m_openCount;
    if (m_socket && (stillOpen() || wakeUpDeferred))
        wakeUpTaken();
}

void UdpEndpoint::deliverWaiting(Receiver& receiver, quint16 localPort, const std::function<bool()>& receiverKept)
{
    m_delivering = true;
    // Only these: under a flood the thread goes on queueing meanwhile.
    std::size_t waiting = receiver.waiting();
    bool delivered = false;
    for (; waiting > 0 && receiverKept() && deliverNext(receiver, localPort); --waiting)
        delivered = true;
    if (delivered)
        Q_EMIT drainFinished();
    m_delivering = false;
    // The queue's own wake-up is still under way and finds it emptied; one that a handler's nested loop deferred
    // is taken up here.
    if (std::exchange(m_deferredOpen, 0) == m_openCount && m_socket)
        wakeUpTaken();
}

bool UdpEndpoint::deliverNext(Receiver& receiver, quint16 localPort)
{
    std::optional<Receiver::Datagram> datagram = receiver.take();
    if (!datagram)
        return false;
    Q_EMIT datagramReceived(
        { std::move(datagram->data), senderText(datagram->sender.address), datagram->sender.port, localPort });
    return true;
}

void UdpEndpoint::wakeUpTaken()
{
    // Datagrams left behind are taken at once; a quiet spell starts when the queue is empty.
    if (m_receiver->batchTaken())
        m_sinceQueueEmptied.invalidate();
    else
        m_sinceQueueEmptied.start();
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
