#include "UdpSocket.h"

#include "SocketError.h"

#include <cstring>
#include <string>

#ifdef _WIN32
#include <mswsock.h>
#include <windows.h>
#include <winsock2.h>
#include <ws2tcpip.h>
#ifndef SIO_UDP_CONNRESET
#define SIO_UDP_CONNRESET _WSAIOW(IOC_VENDOR, 12)
#endif
#else
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace net
{

const int OptionLevelSocket = SOL_SOCKET;
const int OptionLevelIp = IPPROTO_IP;
const int OptionBroadcast = SO_BROADCAST;
const int OptionReceiveBuffer = SO_RCVBUF;
const int OptionMulticastTtl = IP_MULTICAST_TTL;

namespace
{

#ifdef _WIN32
using Handle = SOCKET;
using AddressLength = int;
using BufferLength = int;
const Handle InvalidHandle = INVALID_SOCKET;
const int AddressInUse = WSAEADDRINUSE;

int lastError()
{
    return WSAGetLastError();
}
bool wouldBlock(int code)
{
    return code == WSAEWOULDBLOCK;
}

std::string utf8(const wchar_t* text, int length)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, result.data(), size, nullptr, nullptr);
    return result;
}

std::wstring utf16(const std::string& text)
{
    const int length = static_cast<int>(text.size());
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
    std::wstring result(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), length, result.data(), size);
    return result;
}

std::string systemText(int code)
{
    wchar_t* text = nullptr;
    const DWORD length
        = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
            nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (length == 0)
        return {};
    std::string result = utf8(text, static_cast<int>(length));
    LocalFree(text);
    return result;
}

void closeHandle(Handle handle)
{
    closesocket(handle);
}

class Winsock
{
public:
    Winsock()
    {
        WSADATA data;
        m_error = WSAStartup(MAKEWORD(2, 2), &data);
    }
    int error() const { return m_error; }

private:
    int m_error;
};
#else
using Handle = int;
using AddressLength = socklen_t;
using BufferLength = std::size_t;
const Handle InvalidHandle = -1;
const int AddressInUse = EADDRINUSE;

int lastError()
{
    return errno;
}
bool wouldBlock(int code)
{
    return code == EAGAIN || code == EWOULDBLOCK;
}

std::string systemText(int code)
{
    return std::strerror(code);
}

void closeHandle(Handle handle)
{
    ::close(handle);
}
#endif

SocketError socketError(int code, std::string text)
{
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n'))
        text.pop_back();
    return SocketError("Socket Error # " + std::to_string(code) + "\r\n" + text);
}

SocketError lastSocketError()
{
    const int code = lastError();
    return socketError(code, systemText(code));
}

void startSockets()
{
#ifdef _WIN32
    static const Winsock winsock;
    if (winsock.error() != 0)
        throw socketError(winsock.error(), systemText(winsock.error()));
#endif
}

Handle handleOf(std::intptr_t handle)
{
    return static_cast<Handle>(handle);
}

sockaddr_in socketAddress(Ipv4Endpoint endpoint)
{
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(endpoint.address);
    address.sin_port = htons(endpoint.port);
    return address;
}

// A handle that closes itself unless it is handed on, so a failed open leaves nothing behind.
class OwnedHandle
{
public:
    explicit OwnedHandle(Handle handle)
        : m_handle(handle)
    {
    }
    ~OwnedHandle()
    {
        if (m_handle != InvalidHandle)
            closeHandle(m_handle);
    }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;

    Handle get() const { return m_handle; }
    Handle release()
    {
        const Handle handle = m_handle;
        m_handle = InvalidHandle;
        return handle;
    }

private:
    Handle m_handle;
};

void setIntOption(Handle handle, int level, int option, int value)
{
    if (setsockopt(handle, level, option, reinterpret_cast<const char*>(&value), sizeof value) != 0)
        throw lastSocketError();
}

void makeNonBlocking(Handle handle)
{
#ifdef _WIN32
    u_long on = 1;
    if (ioctlsocket(handle, FIONBIO, &on) != 0)
        throw lastSocketError();
#else
    const int flags = fcntl(handle, F_GETFL);
    if (flags == -1 || fcntl(handle, F_SETFL, flags | O_NONBLOCK) == -1)
        throw lastSocketError();
    fcntl(handle, F_SETFD, FD_CLOEXEC);
#endif
}

// Winsock reports an ICMP "port unreachable" for an earlier send as a failed receive; Linux does not
// for an unconnected socket. Either way it must not disturb receiving.
void ignorePortUnreachable([[maybe_unused]] Handle handle)
{
#ifdef _WIN32
    BOOL report = FALSE;
    DWORD returned = 0;
    // Best effort: a failed receive is dropped anyway.
    WSAIoctl(handle, SIO_UDP_CONNRESET, &report, sizeof report, nullptr, 0, &returned, nullptr, nullptr);
#endif
}

void bindExclusively(Handle handle, std::uint16_t port)
{
#ifdef _WIN32
    setIntOption(handle, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, 1);
#endif
    const sockaddr_in address = socketAddress({ INADDR_ANY, port });
    if (bind(handle, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        if (lastError() == AddressInUse)
            throw SocketError("Could not bind socket. Address and port are already in use.");
        throw lastSocketError();
    }
}

std::uint16_t boundPort(Handle handle)
{
    sockaddr_in address {};
    AddressLength length = sizeof address;
    if (getsockname(handle, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw lastSocketError();
    return ntohs(address.sin_port);
}

#ifdef _WIN32
WSAEVENT eventOf(std::intptr_t handle)
{
    return reinterpret_cast<WSAEVENT>(handle);
}
#endif

// What a wait for a datagram blocks on besides the socket; see UdpSocket::m_waitHandles.
void createWaitHandles([[maybe_unused]] Handle handle, std::intptr_t (&waitHandles)[2])
{
#ifdef _WIN32
    const WSAEVENT readable = WSACreateEvent();
    const WSAEVENT interrupted = WSACreateEvent();
    if (readable == WSA_INVALID_EVENT || interrupted == WSA_INVALID_EVENT
        || WSAEventSelect(handle, readable, FD_READ) != 0) {
        const SocketError error = lastSocketError();
        for (const WSAEVENT event : { readable, interrupted })
            if (event != WSA_INVALID_EVENT)
                WSACloseEvent(event);
        throw error;
    }
    waitHandles[0] = reinterpret_cast<std::intptr_t>(readable);
    waitHandles[1] = reinterpret_cast<std::intptr_t>(interrupted);
#else
    int ends[2];
    if (pipe(ends) != 0)
        throw lastSocketError();
    fcntl(ends[0], F_SETFD, FD_CLOEXEC);
    fcntl(ends[1], F_SETFD, FD_CLOEXEC);
    fcntl(ends[1], F_SETFL, O_NONBLOCK);
    waitHandles[0] = ends[0];
    waitHandles[1] = ends[1];
#endif
}

void closeWaitHandles(const std::intptr_t (&waitHandles)[2])
{
    for (const std::intptr_t handle : waitHandles) {
#ifdef _WIN32
        WSACloseEvent(eventOf(handle));
#else
        ::close(static_cast<int>(handle));
#endif
    }
}

void waitUntilWritable(Handle handle)
{
    constexpr int timeoutMilliseconds = 1000;
#ifdef _WIN32
    fd_set writable;
    FD_ZERO(&writable);
    FD_SET(handle, &writable);
    timeval timeout { 0, timeoutMilliseconds * 1000 };
    select(0, nullptr, &writable, nullptr, &timeout);
#else
    pollfd descriptor { handle, POLLOUT, 0 };
    poll(&descriptor, 1, timeoutMilliseconds);
#endif
}

} // namespace

Ipv4Address resolveHostName(const std::string& name)
{
    startSockets();
#ifdef _WIN32
    ADDRINFOW hints {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    ADDRINFOW* found = nullptr;
    const int code = GetAddrInfoW(utf16(name).c_str(), nullptr, &hints, &found);
    if (code != 0)
        throw socketError(code, systemText(code));
    const Ipv4Address address = ntohl(reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
    FreeAddrInfoW(found);
#else
    addrinfo hints {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    const int code = getaddrinfo(name.c_str(), nullptr, &hints, &found);
    if (code == EAI_SYSTEM)
        throw lastSocketError();
    if (code != 0)
        throw socketError(code, gai_strerror(code));
    const Ipv4Address address = ntohl(reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
    freeaddrinfo(found);
#endif
    return address;
}

UdpSocket::UdpSocket(std::uint16_t port)
{
    startSockets();
    OwnedHandle handle(socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP));
    if (handle.get() == InvalidHandle)
        throw lastSocketError();
    setIntOption(handle.get(), SOL_SOCKET, SO_BROADCAST, 1);
    // Best effort: the system caps the size at its own limit and a smaller buffer still works.
    const int receiveBufferSize = RequestedReceiveBufferSize;
    setsockopt(handle.get(), SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&receiveBufferSize),
        sizeof receiveBufferSize);
    bindExclusively(handle.get(), port);
    m_localPort = boundPort(handle.get());
    makeNonBlocking(handle.get());
    ignorePortUnreachable(handle.get());
    createWaitHandles(handle.get(), m_waitHandles);
    m_handle = static_cast<std::intptr_t>(handle.release());
}

UdpSocket::~UdpSocket()
{
    closeHandle(handleOf(m_handle));
    closeWaitHandles(m_waitHandles);
}

void UdpSocket::setOption(int level, int option, const void* value, int length)
{
    if (setsockopt(handleOf(m_handle), level, option, static_cast<const char*>(value), length) != 0)
        throw lastSocketError();
}

int UdpSocket::intOption(int level, int option) const
{
    int value = 0;
    AddressLength length = sizeof value;
    if (getsockopt(handleOf(m_handle), level, option, reinterpret_cast<char*>(&value), &length) != 0)
        throw lastSocketError();
    return value;
}

void UdpSocket::sendTo(Ipv4Endpoint destination, std::span<const std::uint8_t> bytes)
{
    const sockaddr_in address = socketAddress(destination);
    const auto send = [&] {
        return sendto(handleOf(m_handle), reinterpret_cast<const char*>(bytes.data()),
            static_cast<BufferLength>(bytes.size()), 0, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    };
    if (send() >= 0)
        return;
    // The socket is non-blocking for receiving; a send waits for room, up to a second, as a blocking one would.
    if (!wouldBlock(lastError()))
        throw lastSocketError();
    waitUntilWritable(handleOf(m_handle));
    if (send() < 0)
        throw lastSocketError();
}

UdpSocket::ReceiveResult UdpSocket::receive()
{
    sockaddr_in address {};
    AddressLength addressLength = sizeof address;
    const auto received = recvfrom(handleOf(m_handle), reinterpret_cast<char*>(m_buffer.data()),
        static_cast<BufferLength>(m_buffer.size()), 0, reinterpret_cast<sockaddr*>(&address), &addressLength);
    if (received < 0)
        return { wouldBlock(lastError()) ? ReceiveStatus::NothingPending : ReceiveStatus::Dropped, {}, {} };
    const auto size = static_cast<std::size_t>(received);
    if (size > MaxDatagramSize)
        return { ReceiveStatus::Dropped, {}, {} };
    return { ReceiveStatus::Received, { m_buffer.data(), size },
        { ntohl(address.sin_addr.s_addr), ntohs(address.sin_port) } };
}

bool UdpSocket::waitForDatagram()
{
#ifdef _WIN32
    const WSAEVENT events[] = { eventOf(m_waitHandles[1]), eventOf(m_waitHandles[0]) };
    if (WSAWaitForMultipleEvents(2, events, FALSE, WSA_INFINITE, FALSE) == WSA_WAIT_EVENT_0)
        return false;
    // A receive that leaves datagrams behind, or finds none, sets the event again as the next one arrives.
    WSAResetEvent(events[1]);
    return true;
#else
    pollfd waited[] = { { handleOf(m_handle), POLLIN, 0 }, { static_cast<int>(m_waitHandles[0]), POLLIN, 0 } };
    while (poll(waited, 2, -1) < 0 && errno == EINTR) { }
    return waited[1].revents == 0;
#endif
}

void UdpSocket::interruptWait()
{
#ifdef _WIN32
    WSASetEvent(eventOf(m_waitHandles[1]));
#else
    // Nobody reads the pipe, so the byte keeps every later wait short; when the pipe is full one is there already.
    const char byte = 0;
    [[maybe_unused]] const auto written = write(static_cast<int>(m_waitHandles[1]), &byte, 1);
#endif
}

} // namespace net
