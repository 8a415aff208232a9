#pragma once

#include "net/Ipv4Address.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

// The operating system's IPv4 UDP sockets and name resolution, POSIX and Winsock behind one interface.
// Every failure throws net::SocketError with the system's code and text.
namespace net
{

// Levels and names of socket options, so that callers need no system headers.
extern const int OptionLevelSocket;
extern const int OptionLevelIp;
extern const int OptionBroadcast;
extern const int OptionReceiveBuffer;
extern const int OptionMulticastTtl;

// The first IPv4 address the system's resolver gives for the name.
Ipv4Address resolveHostName(const std::string& name);

class UdpSocket
{
public:
    static constexpr std::size_t MaxDatagramSize = 8192;
    // Devices answering a broadcast all at once arrive as one burst; the system may grant less.
    static constexpr int RequestedReceiveBufferSize = 4 * 1024 * 1024;

    enum class ReceiveStatus {
        Received,
        Dropped, // a datagram over MaxDatagramSize, or a failed receive
        NothingPending,
    };
    struct ReceiveResult {
        ReceiveStatus status = ReceiveStatus::NothingPending;
        std::span<const std::uint8_t> bytes; // valid until the next receive
        Ipv4Endpoint sender;
    };

    // One receive of a batch takes at most this many datagrams.
    static constexpr std::size_t MaxBatchSize = 64;
    struct Datagram {
        std::span<const std::uint8_t> bytes; // valid until the next receive
        Ipv4Endpoint sender;
    };

    // A non-blocking socket bound exclusively to all local addresses at the port (0: the system
    // chooses one), with broadcast allowed. Sending and setting options on one thread while another
    // waits and receives is safe: the system serialises calls on one socket.
    explicit UdpSocket(std::uint16_t port);
    ~UdpSocket();
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;

    std::uint16_t localPort() const { return m_localPort; }

    // Level, option, value and length go to the system unchanged.
    void setOption(int level, int option, const void* value, int length);
    int intOption(int level, int option) const;

    void sendTo(Ipv4Endpoint destination, std::span<const std::uint8_t> bytes);
    ReceiveResult receive();
    // The datagrams pending now, oldest first, up to MaxBatchSize: with one call where the system has one
    // (recvmmsg), else by receives one after another. Datagrams over MaxDatagramSize and failed receives
    // are left out. Empty when none was taken; valid until the next receive.
    std::span<const Datagram> receiveBatch();

    // Blocks until a datagram (or a receive failure) is pending: true; or until interruptWait: false.
    bool waitForDatagram();
    // Safe from any thread: ends the current wait, and every later one returns false at once.
    void interruptWait();

private:
    std::intptr_t m_handle;
    // What a wait blocks on besides the socket: the two ends of a pipe (POSIX), or the socket's
    // readiness event and the interrupt event (Winsock).
    std::array<std::intptr_t, 2> m_waitHandles;
    std::uint16_t m_localPort = 0;
    // MaxBatchSize slots, each one byte more than the largest datagram taken, so that a larger one shows
    // as too long. A receive of one datagram takes the first.
    static constexpr std::size_t SlotSize = MaxDatagramSize + 1;
    std::unique_ptr<std::uint8_t[]> m_buffer;
    std::array<Datagram, MaxBatchSize> m_batch;
};

} // namespace net
