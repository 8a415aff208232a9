#pragma once

#include "tests/support/Namespaces.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Two network namespaces made for one test and joined by a veth pair, so the window can send to
// its initial 192.168.1.x and broadcast addresses without any of it reaching a real network.
// The tool side has 192.168.1.10/24 and a default route over the veth; the device side has
// 192.168.1.200/24 and 192.168.1.248/24. While the rig lives, the calling thread (the UI thread)
// is inside the tool namespace, so sockets the window opens are made there.
class NamespaceRig
{
public:
    // The rig, or nullptr with the reason in whyNot (not root, no iproute2, namespaces refused).
    static std::unique_ptr<NamespaceRig> create(std::string& whyNot);

    NamespaceRig(const NamespaceRig&) = delete;
    NamespaceRig& operator=(const NamespaceRig&) = delete;

    // A UDP socket in the device namespace bound to 0.0.0.0:port, so it gets unicast and broadcast.
    int openDevicePeer(std::uint16_t port);
    // Any IPv4 socket in the device namespace (SOCK_RAW sees what reaches the device side); -1 on failure.
    int openDeviceSocket(int type, int protocol);

    // For commands run inside the rig: ip netns exec <namespace> ...
    const std::string& toolNamespace() const { return m_tool; }
    const std::string& deviceNamespace() const { return m_device; }
    // The device side's end of the veth pair, in the device namespace.
    const std::string& deviceLink() const { return m_deviceLink; }

    struct Received {
        std::vector<std::uint8_t> bytes;
        std::string destination; // the address the datagram was sent to
    };
    // The next datagram on a peer socket, or nothing after timeoutMs.
    static std::optional<Received> receive(int peer, int timeoutMs);

private:
    NamespaceRig() = default;

    std::string m_tool;
    std::string m_device;
    std::string m_deviceLink;
    Namespaces m_namespaces;
};
