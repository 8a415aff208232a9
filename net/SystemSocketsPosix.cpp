/*
 * Implements name lookup and the UDP socket calls on POSIX. Failures are mostly thrown as
 * SocketError with the text for errno, while conditions a caller is expected to handle, such as a
 * port in use or nothing pending, come back as results. Sending and receiving count on
 * makeNonBlocking having been called, since "would block" is how they learn that there is no room
 * or no datagram. A blocked wait is ended from another thread through a pipe that is polled
 * together with the socket.
 */
#include "net/SystemSocketAddress.h"
#include "net/SystemSockets.h"

#include "os/ErrorText.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace net
{

namespace
{

int descriptorOf(system::Handle handle)
{
    return static_cast<int>(handle);
}

bool wouldBlock(int code)
{
    return code == EAGAIN || code == EWOULDBLOCK;
}

// Keeps the descriptor from being inherited by a program the process starts, which would hold the
// socket or pipe open after it is closed here.
void closeOnExec(int descriptor)
{
    fcntl(descriptor, F_SETFD, FD_CLOEXEC);
}

} // namespace

Ipv4Address resolveHostName(const std::string& name)
{
    addrinfo hints {};
    hints.ai_family = AF_INET;
    // Naming one socket type keeps getaddrinfo from listing the same address once per type. Only
    // the first result is used.
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    const int code = getaddrinfo(name.c_str(), nullptr, &hints, &found);
    // For this code the cause is in errno; the other codes have their own text from gai_strerror.
    if (code == EAI_SYSTEM)
        throw system::lastSocketError();
    if (code != 0)
        throw system::socketError(code, gai_strerror(code));
    const Ipv4Address address = ntohl(reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
    freeaddrinfo(found);
    return address;
}

namespace system
{

SocketError lastSocketError()
{
    // Copied first, because the calls that build the text may change errno.
    const int code = errno;
    return socketError(code, os::ErrorText(static_cast<os::ErrorCode>(code)));
}

Handle openSocket()
{
    const int descriptor = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (descriptor == -1)
        throw lastSocketError();
    closeOnExec(descriptor);
    return descriptor;
}

void closeSocket(Handle handle)
{
    ::close(descriptorOf(handle));
}

bool setOption(Handle handle, int level, int option, const void* value, int length)
{
    return setsockopt(descriptorOf(handle), level, option, value, static_cast<socklen_t>(length)) == 0;
}

int intOption(Handle handle, int level, int option)
{
    int value = 0;
    socklen_t length = sizeof value;
    if (getsockopt(descriptorOf(handle), level, option, &value, &length) != 0)
        throw lastSocketError();
    return value;
}

BindResult bindExclusively(Handle handle, std::uint16_t port)
{
    // Without SO_REUSEADDR or SO_REUSEPORT no other socket can bind the port.
    const sockaddr_in address = system::SocketAddress({ INADDR_ANY, port });
    if (bind(descriptorOf(handle), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        return BindResult::Bound;
    if (errno == EADDRINUSE)
        return BindResult::AddressInUse;
    throw lastSocketError();
}

// After a bind to port 0 this tells which port the system chose.
std::uint16_t boundPort(Handle handle)
{
    sockaddr_in address {};
    socklen_t length = sizeof address;
    if (getsockname(descriptorOf(handle), reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw lastSocketError();
    return ntohs(address.sin_port);
}

void makeNonBlocking(Handle handle)
{
    // The flags are read first so that setting O_NONBLOCK keeps the others.
    const int flags = fcntl(descriptorOf(handle), F_GETFL);
    if (flags == -1 || fcntl(descriptorOf(handle), F_SETFL, flags | O_NONBLOCK) == -1)
        throw lastSocketError();
}

void ignorePortUnreachable(Handle)
{
    // Nothing to do: an unconnected socket never reports it.
}

bool trySend(Handle handle, Ipv4Endpoint destination, std::span<const std::uint8_t> bytes)
{
    const sockaddr_in address = system::SocketAddress(destination);
    if (sendto(descriptorOf(handle), bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&address),
            sizeof address)
        >= 0)
        return true;
    if (wouldBlock(errno))
        return false;
    throw lastSocketError();
}

// Returns alike on room, timeout, error or a signal, so the caller learns only from another
// trySend whether there is room.
void waitUntilWritable(Handle handle, int timeoutMilliseconds)
{
    pollfd descriptor { descriptorOf(handle), POLLOUT, 0 };
    poll(&descriptor, 1, timeoutMilliseconds);
}

UdpSocket::ReceiveStatus receiveFrom(
    Handle handle, std::span<std::uint8_t> buffer, std::size_t& size, Ipv4Endpoint& sender)
{
    sockaddr_in address {};
    socklen_t addressLength = sizeof address;
    const ssize_t received = recvfrom(
        descriptorOf(handle), buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&address), &addressLength);
    // Only a negative result is a failure: 0 is an empty datagram and counts as Received. Size and
    // sender are left untouched unless a datagram was received.
    if (received < 0)
        return wouldBlock(errno) ? UdpSocket::ReceiveStatus::NothingPending : UdpSocket::ReceiveStatus::Dropped;
    size = static_cast<std::size_t>(received);
    sender = system::EndpointOf(address);
    return UdpSocket::ReceiveStatus::Received;
}

// The batch must not be empty, as its size divides the buffer: 8192 bytes for 4 datagrams give
// slots of 2048 bytes at 0, 2048, 4096 and 6144. On a blocking socket recvmmsg would wait until
// all slots are filled.
std::size_t receiveBatch(Handle handle, std::span<std::uint8_t> buffer, std::span<UdpSocket::Datagram> batch)
{
    const std::size_t slots = std::min(batch.size(), UdpSocket::MaxBatchSize);
    const std::size_t slotSize = buffer.size() / batch.size();
    std::array<mmsghdr, UdpSocket::MaxBatchSize> messages {};
    std::array<iovec, UdpSocket::MaxBatchSize> pieces;
    std::array<sockaddr_in, UdpSocket::MaxBatchSize> senders;
    for (std::size_t i = 0; i < slots; ++i) {
        pieces[i] = { buffer.data() + i * slotSize, slotSize };
        msghdr& header = messages[i].msg_hdr;
        header.msg_name = &senders[i];
        header.msg_namelen = sizeof senders[i];
        header.msg_iov = &pieces[i];
        header.msg_iovlen = 1;
    }
    // A failure after the first datagram ends the batch early and shows at the next call; one before it
    // (nothing pending, or a failed receive) gives an empty batch.
    const int received = recvmmsg(descriptorOf(handle), messages.data(), static_cast<unsigned>(slots), 0, nullptr);
    if (received <= 0)
        return 0;
    const auto taken = static_cast<std::size_t>(received);
    for (std::size_t i = 0; i < taken; ++i) {
        const sockaddr_in& sender = senders[i];
        batch[i] = { { static_cast<const std::uint8_t*>(pieces[i].iov_base), messages[i].msg_len },
            system::EndpointOf(sender) };
    }
    return taken;
}

WaitHandles createWaitHandles(Handle)
{
    int ends[2];
    if (pipe(ends) != 0)
        throw lastSocketError();
    closeOnExec(ends[0]);
    closeOnExec(ends[1]);
    // Only the write end is made non-blocking, so that interruptWait returns at once even when the
    // pipe is full.
    fcntl(ends[1], F_SETFL, O_NONBLOCK);
    return { ends[0], ends[1] };
}

void closeWaitHandles(const WaitHandles& waitHandles)
{
    for (const std::intptr_t end : waitHandles)
        ::close(static_cast<int>(end));
}

// True when the socket ended the wait, false when an interrupt did. The interrupt wins if both are
// ready, so a datagram may still be pending after false. A signal merely restarts the poll.
bool waitForDatagram(Handle handle, const WaitHandles& waitHandles)
{
    pollfd waited[] = { { descriptorOf(handle), POLLIN, 0 }, { static_cast<int>(waitHandles[0]), POLLIN, 0 } };
    while (poll(waited, 2, -1) < 0 && errno == EINTR) { }
    return waited[1].revents == 0;
}

void interruptWait(const WaitHandles& waitHandles)
{
    // Nobody reads the pipe, so the byte keeps every later wait short; when the pipe is full one is there already.
    const char byte = 0;
    [[maybe_unused]] const auto written = write(static_cast<int>(waitHandles[1]), &byte, 1);
}

} // namespace system

} // namespace net
