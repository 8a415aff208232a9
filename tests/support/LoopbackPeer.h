#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The other end of a test: a plain UDP socket bound to 127.0.0.1, by default on a port the system chooses.
// Independent of the project's own socket layer, so it checks that layer rather than agreeing with it.
class LoopbackPeer
{
public:
    struct Datagram {
        std::vector<std::uint8_t> bytes;
        std::uint16_t senderPort = 0;
    };

    explicit LoopbackPeer(std::uint16_t port = 0);
    ~LoopbackPeer();
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    std::uint16_t port() const { return m_port; }

    // The next datagram, or nothing when none arrives within the timeout.
    std::optional<Datagram> receive(std::chrono::milliseconds timeout = std::chrono::seconds(2));

    // One datagram to 127.0.0.1 at the port.
    void sendTo(std::uint16_t port, std::span<const std::uint8_t> bytes);

private:
    std::intptr_t m_handle;
    std::uint16_t m_port = 0;
};
