#include "net/EchoChannel.h"

#include "os/ErrorText.h"

#include <arpa/inet.h>
#include <linux/icmp.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <random>
#include <span>
#include <stdexcept>

namespace net::system
{

namespace
{

constexpr std::uint8_t EchoRequestType = 8;
constexpr std::uint8_t EchoReplyType = 0;
constexpr std::size_t IcmpHeaderSize = 8;
// As much data as Windows' ping sends: what the devices are known to answer.
constexpr std::size_t PayloadSize = 32;
constexpr int SendBufferSize = 1 << 20;

std::string LastErrorText()
{
    return os::ErrorText(os::LastErrorCode());
}

std::uint16_t Checksum(std::span<const std::uint8_t> bytes)
{
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        sum += static_cast<std::uint32_t>(bytes[i] << 8 | bytes[i + 1]);
    if (bytes.size() % 2 != 0)
        sum += static_cast<std::uint32_t>(bytes.back() << 8);
    while (sum > 0xFFFF)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<std::uint16_t>(~sum);
}

int MillisecondsUntil(std::optional<EchoChannel::Clock::time_point> until)
{
    if (!until)
        return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*until - EchoChannel::Clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

} // namespace

struct EchoChannel::State {
    int wakeFd = -1;
    int socketFd = -1;
    // A raw socket sees every ICMP message the system receives: the identifier tells this channel's replies
    // from those of other programs. A datagram socket gets only its own, with the identifier the system chose.
    bool raw = false;
    std::uint16_t identifier = 0;

    std::optional<std::string> open()
    {
        if (socketFd >= 0)
            return std::nullopt;
        // Unprivileged, where the process's group lies in net.ipv4.ping_group_range.
        socketFd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
        if (socketFd >= 0) {
            raw = false;
            widenSendBuffer();
            return std::nullopt;
        }
        if (errno != EACCES && errno != EPERM)
            return LastErrorText();
        // Needs CAP_NET_RAW, which root has.
        socketFd = socket(AF_INET, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
        if (socketFd < 0)
            return LastErrorText();
        raw = true;
        widenSendBuffer();
        identifier = static_cast<std::uint16_t>(std::random_device {}());
        // Only echo replies wake the thread; a failure costs only wake-ups.
        icmp_filter filter { ~(1U << EchoReplyType) };
        setsockopt(socketFd, SOL_RAW, ICMP_FILTER, &filter, sizeof filter);
        return std::nullopt;
    }

    // An echo to an address the system is still resolving waits in its queue, charged to this socket; a sweep has
    // hundreds of them at once. The system caps the size at net.core.wmem_max; a failure leaves the default.
    void widenSendBuffer() const
    {
        const int size = SendBufferSize;
        setsockopt(socketFd, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    }

    void receive(std::vector<Reply>& replies)
    {
        std::array<std::uint8_t, 2048> packet;
        for (;;) {
            sockaddr_in sender {};
            socklen_t senderLength = sizeof sender;
            const ssize_t received = recvfrom(
                socketFd, packet.data(), packet.size(), 0, reinterpret_cast<sockaddr*>(&sender), &senderLength);
            if (received < 0)
                return;
            const Clock::time_point at = Clock::now();
            std::span<const std::uint8_t> message(packet.data(), static_cast<std::size_t>(received));
            // A raw socket's messages start with their IP header; the datagram socket's with the ICMP one.
            if (raw) {
                const std::size_t headerSize = message.empty() ? 0 : (message[0] & 0x0F) * 4u;
                if (headerSize == 0 || message.size() < headerSize)
                    continue;
                message = message.subspan(headerSize);
            }
            if (message.size() < IcmpHeaderSize || message[0] != EchoReplyType || message[1] != 0)
                continue;
            if (raw && (message[4] << 8 | message[5]) != identifier)
                continue;
            replies.push_back(
                { static_cast<std::uint16_t>(message[6] << 8 | message[7]), ntohl(sender.sin_addr.s_addr), at });
        }
    }
};

EchoChannel::EchoChannel()
    : m_state(std::make_unique<State>())
{
    m_state->wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_state->wakeFd < 0)
        throw std::runtime_error(LastErrorText());
}

EchoChannel::~EchoChannel()
{
    close();
    ::close(m_state->wakeFd);
}

std::optional<std::string> EchoChannel::send(Ipv4Address destination, std::uint16_t sequence, Clock::time_point)
{
    if (auto refused = m_state->open())
        return refused;
    std::array<std::uint8_t, IcmpHeaderSize + PayloadSize> request {};
    request[0] = EchoRequestType;
    // The datagram socket puts its own identifier in, and the checksum for it.
    request[4] = static_cast<std::uint8_t>(m_state->identifier >> 8);
    request[5] = static_cast<std::uint8_t>(m_state->identifier);
    request[6] = static_cast<std::uint8_t>(sequence >> 8);
    request[7] = static_cast<std::uint8_t>(sequence);
    for (std::size_t i = 0; i < PayloadSize; ++i)
        request[IcmpHeaderSize + i] = static_cast<std::uint8_t>('a' + i % 23);
    const std::uint16_t checksum = Checksum(request);
    request[2] = static_cast<std::uint8_t>(checksum >> 8);
    request[3] = static_cast<std::uint8_t>(checksum);

    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(destination);
    if (sendto(m_state->socketFd, request.data(), request.size(), 0, reinterpret_cast<const sockaddr*>(&address),
            sizeof address)
        >= 0)
        return std::nullopt;
    // A full buffer loses this echo as a busy network would; the next one may pass.
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == ENOBUFS)
        return std::nullopt;
    return LastErrorText();
}

void EchoChannel::wait(std::optional<Clock::time_point> until, std::vector<Reply>& replies)
{
    pollfd waited[] = { { m_state->wakeFd, POLLIN, 0 }, { m_state->socketFd, POLLIN, 0 } };
    const nfds_t count = m_state->socketFd >= 0 ? 2 : 1;
    if (poll(waited, count, MillisecondsUntil(until)) <= 0)
        return;
    if (waited[0].revents != 0) {
        eventfd_t ignored;
        eventfd_read(m_state->wakeFd, &ignored);
    }
    if (count == 2 && waited[1].revents != 0)
        m_state->receive(replies);
}

void EchoChannel::wake()
{
    eventfd_write(m_state->wakeFd, 1);
}

void EchoChannel::close()
{
    if (m_state->socketFd >= 0)
        ::close(m_state->socketFd);
    m_state->socketFd = -1;
}

} // namespace net::system
