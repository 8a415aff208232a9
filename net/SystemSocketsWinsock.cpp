/*
 * Carries out the socket interface of net::system on Winsock, with sockets and events passed
 * around as plain integers. A socket is opened (which also starts Winsock), bound, made
 * non-blocking and tied to two events; after that one thread alternates between waiting on the
 * events and receiving, while another may send. Outcomes a caller has to expect, such as a port in
 * use or nothing pending, come back as values, and other failures mostly throw. Winsock keeps its
 * error code per thread until a later call replaces it, so lastSocketError has to follow directly
 * on the call that failed.
 */
#include "net/SystemSocketAddress.h"
#include "net/SystemSockets.h"

#include "os/ErrorText.h"

// winsock2.h first: windows.h before it would pull in the old winsock.h, which clashes with it.
#include <winsock2.h>

#include <mswsock.h>
#include <windows.h>
#include <ws2tcpip.h>

#ifndef SIO_UDP_CONNRESET
// Fallback for headers that do not define this control code.
#define SIO_UDP_CONNRESET _WSAIOW(IOC_VENDOR, 12)
#endif

namespace net
{

namespace
{

SOCKET socketOf(system::Handle handle)
{
    return static_cast<SOCKET>(handle);
}

WSAEVENT eventOf(std::intptr_t handle)
{
    return reinterpret_cast<WSAEVENT>(handle);
}

// The first conversion only measures, the second writes. As the length is passed explicitly, no
// terminator is counted; the wstring adds its own, which c_str() relies on.
std::wstring utf16(const std::string& text)
{
    const int length = static_cast<int>(text.size());
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
    std::wstring result(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), length, result.data(), size);
    return result;
}

// Winsock works only between WSAStartup and WSACleanup; started once, it stays up until the program ends.
void startSockets()
{
    // A static local is initialised once even when threads race here. The result is kept, so after
    // a failed start each later call throws the same error instead of trying again.
    static const int error = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data);
    }();
    if (error != 0)
        throw system::socketError(error, os::ErrorText(error));
}

} // namespace

Ipv4Address resolveHostName(const std::string& name)
{
    startSockets();
    ADDRINFOW hints {};
    // Limiting the family to IPv4 is what makes the cast to sockaddr_in below valid; naming one
    // socket type keeps the resolver from listing an address once per type.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    ADDRINFOW* found = nullptr;
    // The error code is the return value itself, so lastSocketError is not used here.
    const int code = GetAddrInfoW(utf16(name).c_str(), nullptr, &hints, &found);
    if (code != 0)
        throw system::socketError(code, os::ErrorText(code));
    const Ipv4Address address = ntohl(reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
    FreeAddrInfoW(found);
    return address;
}

namespace system
{

SocketError lastSocketError()
{
    const int code = WSAGetLastError();
    return socketError(code, os::ErrorText(code));
}

Handle openSocket()
{
    startSockets();
    const SOCKET handle = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (handle == INVALID_SOCKET)
        throw lastSocketError();
    return static_cast<Handle>(handle);
}

void closeSocket(Handle handle)
{
    closesocket(socketOf(handle));
}

// Returns false rather than throwing, so the caller decides whether the option matters; the error
// code can still be read right afterwards.
bool setOption(Handle handle, int level, int option, const void* value, int length)
{
    return setsockopt(socketOf(handle), level, option, static_cast<const char*>(value), length) == 0;
}

int intOption(Handle handle, int level, int option)
{
    int value = 0;
    int length = sizeof value;
    if (getsockopt(socketOf(handle), level, option, reinterpret_cast<char*>(&value), &length) != 0)
        throw lastSocketError();
    return value;
}

BindResult bindExclusively(Handle handle, std::uint16_t port)
{
    // Without it another socket that asks for SO_REUSEADDR could take the port over.
    const BOOL exclusive = TRUE;
    if (!setOption(handle, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, &exclusive, sizeof exclusive))
        throw lastSocketError();
    const sockaddr_in address = system::SocketAddress({ INADDR_ANY, port });
    if (bind(socketOf(handle), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        return BindResult::Bound;
    // Told apart from other bind failures because the caller reports it with a text of its own.
    if (WSAGetLastError() == WSAEADDRINUSE)
        return BindResult::AddressInUse;
    throw lastSocketError();
}

// Meaningful only after a bind; for port 0 this is how the port the system picked becomes known.
std::uint16_t boundPort(Handle handle)
{
    sockaddr_in address {};
    int length = sizeof address;
    if (getsockname(socketOf(handle), reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw lastSocketError();
    return ntohs(address.sin_port);
}

// Without this, receiveFrom would block instead of reporting NothingPending, and trySend would
// never return false.
void makeNonBlocking(Handle handle)
{
    u_long on = 1;
    if (ioctlsocket(socketOf(handle), FIONBIO, &on) != 0)
        throw lastSocketError();
}

void ignorePortUnreachable(Handle handle)
{
    // Winsock reports it as a failed receive; best effort, since a failed receive is dropped anyway.
    BOOL report = FALSE;
    DWORD returned = 0;
    WSAIoctl(socketOf(handle), SIO_UDP_CONNRESET, &report, sizeof report, nullptr, 0, &returned, nullptr, nullptr);
}

bool trySend(Handle handle, Ipv4Endpoint destination, std::span<const std::uint8_t> bytes)
{
    const sockaddr_in address = system::SocketAddress(destination);
    // Compared with >= 0, not > 0: sending an empty datagram succeeds with 0 bytes.
    if (sendto(socketOf(handle), reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()), 0,
            reinterpret_cast<const sockaddr*>(&address), sizeof address)
        >= 0)
        return true;
    if (WSAGetLastError() == WSAEWOULDBLOCK)
        return false;
    throw lastSocketError();
}

// Returns nothing, whether room appeared or the time ran out: the caller finds out by sending
// again. Winsock ignores the first argument of select.
void waitUntilWritable(Handle handle, int timeoutMilliseconds)
{
    fd_set writable;
    FD_ZERO(&writable);
    FD_SET(socketOf(handle), &writable);
    timeval timeout { 0, timeoutMilliseconds * 1000 };
    select(0, nullptr, &writable, nullptr, &timeout);
}

// size and sender are written only for Received. An empty datagram counts as received, with size
// 0.
UdpSocket::ReceiveStatus receiveFrom(
    Handle handle, std::span<std::uint8_t> buffer, std::size_t& size, Ipv4Endpoint& sender)
{
    sockaddr_in address {};
    int addressLength = sizeof address;
    const int received = recvfrom(socketOf(handle), reinterpret_cast<char*>(buffer.data()),
        static_cast<int>(buffer.size()), 0, reinterpret_cast<sockaddr*>(&address), &addressLength);
    if (received < 0) // also WSAEMSGSIZE: Winsock refuses to cut a datagram that is too long
        return WSAGetLastError() == WSAEWOULDBLOCK ? UdpSocket::ReceiveStatus::NothingPending
                                                   : UdpSocket::ReceiveStatus::Dropped;
    size = static_cast<std::size_t>(received);
    sender = system::EndpointOf(address);
    return UdpSocket::ReceiveStatus::Received;
}

std::size_t receiveBatch(Handle handle, std::span<std::uint8_t> buffer, std::span<UdpSocket::Datagram> batch)
{
    // Winsock has no call that takes several datagrams: one receive after another, each attempt (also a
    // failed one) counting towards the batch, so that a run of failures cannot hold the caller.
    const std::size_t slotSize = buffer.size() / batch.size();
    std::size_t taken = 0;
    for (std::size_t attempt = 0; attempt < batch.size(); ++attempt) {
        // Indexed by taken, not by attempt, so a failed receive leaves its slot to the next one.
        // If the second of three attempts fails, the other two fill slots 0 and 1 and the result
        // is 2.
        const std::span<std::uint8_t> slot = buffer.subspan(taken * slotSize, slotSize);
        std::size_t size = 0;
        Ipv4Endpoint sender;
        const UdpSocket::ReceiveStatus status = receiveFrom(handle, slot, size, sender);
        if (status == UdpSocket::ReceiveStatus::NothingPending)
            break;
        if (status == UdpSocket::ReceiveStatus::Received)
            batch[taken++] = { slot.first(size), sender };
    }
    return taken;
}

WaitHandles createWaitHandles(Handle handle)
{
    const WSAEVENT readable = WSACreateEvent();
    const WSAEVENT interrupted = WSACreateEvent();
    if (readable == WSA_INVALID_EVENT || interrupted == WSA_INVALID_EVENT
        || WSAEventSelect(socketOf(handle), readable, FD_READ) != 0) {
        // Read before the cleanup, since closing an event could replace the error code.
        const SocketError error = lastSocketError();
        for (const WSAEVENT event : { readable, interrupted })
            if (event != WSA_INVALID_EVENT)
                WSACloseEvent(event);
        throw error;
    }
    // The order is a contract: index 0 is readiness, index 1 the interrupt, and the functions
    // below rely on it.
    return { reinterpret_cast<std::intptr_t>(readable), reinterpret_cast<std::intptr_t>(interrupted) };
}

void closeWaitHandles(const WaitHandles& waitHandles)
{
    for (const std::intptr_t event : waitHandles)
        WSACloseEvent(eventOf(event));
}

bool waitForDatagram(Handle, const WaitHandles& waitHandles)
{
    // The interrupt goes first because the wait reports the lowest index that is set: when both
    // are, stopping wins over a flood of datagrams.
    const WSAEVENT events[] = { eventOf(waitHandles[1]), eventOf(waitHandles[0]) };
    if (WSAWaitForMultipleEvents(2, events, FALSE, WSA_INFINITE, FALSE) == WSA_WAIT_EVENT_0)
        return false;
    // A receive that leaves datagrams behind, or finds none, sets the event again as the next one arrives.
    WSAResetEvent(events[1]);
    return true;
}

void interruptWait(const WaitHandles& waitHandles)
{
    // Events from WSACreateEvent stay set until reset, and this one is not reset. An interrupt
    // that comes before the wait begins is therefore not lost, and later waits end at once too.
    WSASetEvent(eventOf(waitHandles[1]));
}

} // namespace system

} // namespace net
