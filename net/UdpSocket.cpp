/*
 * Builds a ready UDP socket from the system functions and keeps the received bytes in one buffer
 * that it reuses. The constructor does the whole set-up or throws; afterwards receives hand out
 * views into the buffer rather than copies. receive and receiveBatch write to the same memory, so
 * they belong on one thread, and each makes earlier results invalid. Sending touches neither the
 * buffer nor the batch, which lets another thread do it meanwhile.
 */
#include "net/UdpSocket.h"

#include "net/SocketError.h"
#include "net/SystemSockets.h"

#include <algorithm>
#include <cstddef>
#include <string>

namespace net
{

namespace
{

// A socket that closes itself unless it is handed on, so a failed open leaves nothing behind.
class OwnedHandle
{
public:
    explicit OwnedHandle(system::Handle handle)
        : m_handle(handle)
    {
    }
    ~OwnedHandle()
    {
        if (m_handle != system::InvalidHandle)
            system::closeSocket(m_handle);
    }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;

    system::Handle get() const { return m_handle; }
    // Gives up ownership: the destructor then finds InvalidHandle and closes nothing.
    system::Handle release()
    {
        const system::Handle handle = m_handle;
        m_handle = system::InvalidHandle;
        return handle;
    }

private:
    system::Handle m_handle;
};

// For options the socket cannot do without; a failure ends the open.
void setIntOption(system::Handle handle, int level, int option, int value)
{
    if (!system::setOption(handle, level, option, &value, sizeof value))
        throw system::lastSocketError();
}

} // namespace

SocketError system::socketError(int code, std::string text)
{
    // System texts may end in a line break, which would trail the message. Code 5 with
    // "Denied.\r\n" gives "Socket Error # 5\r\nDenied.".
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n'))
        text.pop_back();
    return SocketError("Socket Error # " + std::to_string(code) + "\r\n" + text);
}

UdpSocket::UdpSocket(std::uint16_t port)
    // Left uninitialised: the system touches only the slots that a flood fills.
    : m_buffer(std::make_unique_for_overwrite<std::uint8_t[]>(MaxBatchSize * SlotSize))
{
    // If a later step throws, ~UdpSocket does not run, as the object was never completed; this
    // local closes the socket instead.
    OwnedHandle handle(system::openSocket());
    setIntOption(handle.get(), OptionLevelSocket, OptionBroadcast, 1);
    // Best effort: the system caps the size at its own limit and a smaller buffer still works.
    const int receiveBufferSize = RequestedReceiveBufferSize;
    system::setOption(
        handle.get(), OptionLevelSocket, OptionReceiveBuffer, &receiveBufferSize, sizeof receiveBufferSize);
    if (system::bindExclusively(handle.get(), port) == system::BindResult::AddressInUse)
        throw SocketError("Could not bind socket. Address and port are already in use.");
    m_localPort = system::boundPort(handle.get());
    system::makeNonBlocking(handle.get());
    system::ignorePortUnreachable(handle.get());
    // The last step that can throw: nothing after it could fail and leave the events open.
    m_waitHandles = system::createWaitHandles(handle.get());
    m_handle = handle.release();
}

UdpSocket::~UdpSocket()
{
    // The socket goes first, because while open it may still signal its event. No thread may be
    // waiting or receiving any more.
    system::closeSocket(m_handle);
    system::closeWaitHandles(m_waitHandles);
}

void UdpSocket::setOption(int level, int option, const void* value, int length)
{
    if (!system::setOption(m_handle, level, option, value, length))
        throw system::lastSocketError();
}

int UdpSocket::intOption(int level, int option) const
{
    return system::intOption(m_handle, level, option);
}

void UdpSocket::sendTo(Ipv4Endpoint destination, std::span<const std::uint8_t> bytes)
{
    if (system::trySend(m_handle, destination, bytes))
        return;
    // The socket is non-blocking for receiving; a send waits for room, up to a second, as a blocking one would.
    constexpr int roomTimeoutMilliseconds = 1000;
    system::waitUntilWritable(m_handle, roomTimeoutMilliseconds);
    // Tried only once more: if there is still no room, the would-block error is thrown.
    if (!system::trySend(m_handle, destination, bytes))
        throw system::lastSocketError();
}

UdpSocket::ReceiveResult UdpSocket::receive()
{
    std::size_t size = 0;
    Ipv4Endpoint sender;
    const ReceiveStatus status = system::receiveFrom(m_handle, { m_buffer.get(), SlotSize }, size, sender);
    if (status != ReceiveStatus::Received)
        return { status, {}, {} };
    // A datagram of 8193 bytes just fits the slot and is rejected here, as the limit is 8192.
    if (size > MaxDatagramSize)
        return { ReceiveStatus::Dropped, {}, {} };
    return { ReceiveStatus::Received, { m_buffer.get(), size }, sender };
}

std::span<const UdpSocket::Datagram> UdpSocket::receiveBatch()
{
    const std::size_t taken = system::receiveBatch(m_handle, { m_buffer.get(), MaxBatchSize * SlotSize }, m_batch);
    // Moves the views, not the bytes, and keeps their order. With sizes 100, 8193 and 40, the
    // result holds two entries, which point into slots 0 and 2. An empty result can thus also mean
    // that what was taken was too long.
    const auto kept = std::remove_if(m_batch.begin(), m_batch.begin() + static_cast<std::ptrdiff_t>(taken),
        [](const Datagram& datagram) { return datagram.bytes.size() > MaxDatagramSize; });
    return { m_batch.begin(), kept };
}

bool UdpSocket::waitForDatagram()
{
    return system::waitForDatagram(m_handle, m_waitHandles);
}

void UdpSocket::interruptWait()
{
    system::interruptWait(m_waitHandles);
}

} // namespace net
