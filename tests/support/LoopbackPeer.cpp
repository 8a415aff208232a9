/*
 * Wraps one blocking UDP socket on the loopback address, with the differences between Winsock and
 * POSIX kept in a few helpers at the top. The constructor binds the socket and learns its port,
 * receive waits for readability before it reads, and the destructor closes the handle. Socket
 * errors become std::runtime_error, while a quiet timeout gives an empty result.
 */
#include "tests/support/LoopbackPeer.h"

#include <stdexcept>
#include <string>
#include <utility>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace
{

#ifdef _WIN32
using Handle = SOCKET;
using AddressLength = int;
using BufferLength = int;

int lastError()
{
    return WSAGetLastError();
}
void closeHandle(Handle handle)
{
    closesocket(handle);
}

void startSockets()
{
    // A static local is initialised once, so later peers reuse the result of the first WSAStartup.
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    if (!started)
        throw std::runtime_error("LoopbackPeer: WSAStartup failed");
}

bool waitReadable(Handle handle, std::chrono::milliseconds timeout)
{
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(handle, &readable);
    const auto microseconds = std::chrono::duration_cast<std::chrono::microseconds>(timeout).count();
    // timeval wants whole seconds and the rest apart: 2500 ms becomes 2 s and 500000 µs.
    timeval limit { static_cast<long>(microseconds / 1000000), static_cast<long>(microseconds % 1000000) };
    // Winsock ignores the first argument. A timeout gives 0 and an error a negative number, so
    // both count as not readable.
    return select(0, &readable, nullptr, nullptr, &limit) > 0;
}
#else
using Handle = int;
using AddressLength = socklen_t;
using BufferLength = std::size_t;

int lastError()
{
    return errno;
}
void closeHandle(Handle handle)
{
    ::close(handle);
}
void startSockets()
{
}

bool waitReadable(Handle handle, std::chrono::milliseconds timeout)
{
    pollfd descriptor { handle, POLLIN, 0 };
    return poll(&descriptor, 1, static_cast<int>(timeout.count())) > 0;
}
#endif

// The class stores the handle as std::intptr_t, which keeps the platform's socket headers out of
// its own header.
Handle handleOf(std::intptr_t handle)
{
    return static_cast<Handle>(handle);
}

[[noreturn]] void fail(const char* step)
{
    throw std::runtime_error(std::string("LoopbackPeer: ") + step + " failed, error " + std::to_string(lastError()));
}

sockaddr_in loopback(std::uint16_t port)
{
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port and address go in network byte order: 7500 is 0x1D4C and is stored as the bytes 1D 4C.
    address.sin_port = htons(port);
    return address;
}

} // namespace

LoopbackPeer::LoopbackPeer(std::uint16_t port)
{
    startSockets();
    const Handle handle = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    const sockaddr_in address = loopback(port);
    sockaddr_in bound {};
    AddressLength length = sizeof bound;
    // With port 0 the system picks the port during bind, so getsockname has to follow to learn
    // which one it was.
    if (bind(handle, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || getsockname(handle, reinterpret_cast<sockaddr*>(&bound), &length) != 0) {
        // The error is read before closing, which could overwrite it. The handle is closed here
        // because a constructor that throws gets no destructor call.
        const int error = lastError();
        closeHandle(handle);
        throw std::runtime_error("LoopbackPeer: cannot bind to 127.0.0.1, error " + std::to_string(error));
    }
    m_handle = static_cast<std::intptr_t>(handle);
    m_port = ntohs(bound.sin_port);
}

LoopbackPeer::~LoopbackPeer()
{
    closeHandle(handleOf(m_handle));
}

std::optional<LoopbackPeer::Datagram> LoopbackPeer::receive(std::chrono::milliseconds timeout)
{
    if (!waitReadable(handleOf(m_handle), timeout))
        return std::nullopt;
    // Larger than the biggest UDP payload over IPv4, 65507 bytes, so no datagram is cut short.
    std::vector<std::uint8_t> buffer(65536);
    sockaddr_in sender {};
    AddressLength length = sizeof sender;
    const auto received = recvfrom(handleOf(m_handle), reinterpret_cast<char*>(buffer.data()),
        static_cast<BufferLength>(buffer.size()), 0, reinterpret_cast<sockaddr*>(&sender), &length);
    if (received < 0)
        fail("recvfrom");
    // A datagram without payload gives an empty byte list, which is not the same as the nullopt of
    // a timeout.
    buffer.resize(static_cast<std::size_t>(received));
    return Datagram { std::move(buffer), ntohs(sender.sin_port) };
}

void LoopbackPeer::sendTo(std::uint16_t port, std::span<const std::uint8_t> bytes)
{
    const sockaddr_in address = loopback(port);
    if (sendto(handleOf(m_handle), reinterpret_cast<const char*>(bytes.data()), static_cast<BufferLength>(bytes.size()),
            0, reinterpret_cast<const sockaddr*>(&address), sizeof address)
        < 0)
        fail("sendto");
}
