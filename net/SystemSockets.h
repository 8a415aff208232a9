#pragma once

#include "net/Ipv4Address.h"
#include "net/SocketError.h"
#include "net/UdpSocket.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// The calls of the system's sockets that UdpSocket is made of: once for POSIX (SystemSocketsPosix.cpp),
// once for Winsock (SystemSocketsWinsock.cpp). Unless said otherwise, a failure throws SocketError.
namespace net::system
{

// A descriptor on POSIX, a SOCKET on Winsock; both systems use all bits set for "none".
using Handle = std::intptr_t;
inline constexpr Handle InvalidHandle = -1;

// What a wait for a datagram blocks on besides the socket: the two ends of a pipe (POSIX), or the
// socket's readiness event and the interrupt event (Winsock).
using WaitHandles = std::array<std::intptr_t, 2>;

// "Socket Error # <code>", CR LF and the system's text for the code, without its trailing line breaks.
SocketError socketError(int code, std::string text);

// An IPv4 UDP socket; starts the system's sockets first where they need it.
Handle openSocket();
void closeSocket(Handle handle);

// False when the system refuses; lastSocketError then tells why.
bool setOption(Handle handle, int level, int option, const void* value, int length);
int intOption(Handle handle, int level, int option);
SocketError lastSocketError();

enum class BindResult {
    Bound,
    AddressInUse,
};
// All local addresses at the port, which no other socket may share (0: the system chooses one).
BindResult bindExclusively(Handle handle, std::uint16_t port);
std::uint16_t boundPort(Handle handle);

void makeNonBlocking(Handle handle);
// Keeps a "port unreachable" for an earlier send from showing as a failed receive.
void ignorePortUnreachable(Handle handle);

// False when the datagram would have to wait for room.
bool trySend(Handle handle, Ipv4Endpoint destination, std::span<const std::uint8_t> bytes);
void waitUntilWritable(Handle handle, int timeoutMilliseconds);

// The next pending datagram into the buffer, with its size and sender when Received; a longer one is cut
// to the buffer's size, or Dropped where the system refuses to cut it. A failed receive is Dropped.
UdpSocket::ReceiveStatus receiveFrom(
    Handle handle, std::span<std::uint8_t> buffer, std::size_t& size, Ipv4Endpoint& sender);

// Up to batch.size() pending datagrams, oldest first, each into its own slot of the buffer (an equal share
// of it) and cut like receiveFrom's; failed receives are left out. Gives how many it took.
std::size_t receiveBatch(Handle handle, std::span<std::uint8_t> buffer, std::span<UdpSocket::Datagram> batch);

WaitHandles createWaitHandles(Handle handle);
void closeWaitHandles(const WaitHandles& waitHandles);
// See UdpSocket::waitForDatagram and UdpSocket::interruptWait.
bool waitForDatagram(Handle handle, const WaitHandles& waitHandles);
void interruptWait(const WaitHandles& waitHandles);

} // namespace net::system
