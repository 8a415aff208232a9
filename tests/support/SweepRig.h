#pragma once

#include "tests/support/Namespaces.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// Network namespaces made for one test or bench, as a site's switch joins its boxes: a tool side and boxes, each
// in a namespace of its own with its own MAC, joined by a bridge in another. Every echo and ARP exchange stays
// inside them. While the rig lives, the calling thread is inside the tool namespace, so sockets and threads it
// makes are made there. Linux, as root, with iproute2.
class SweepRig
{
public:
    struct Box {
        // With their prefix length ("192.168.1.20/24"): the box answers ARP and echo for each.
        std::vector<std::string> addresses;
        // "02:00:00:00:00:22"; empty for the one the system draws.
        std::string mac;
        // Ignores every echo request, as a PC with a firewall does; it still answers ARP.
        bool dropsEcho = false;
    };

    // The tool side has toolAddress ("192.168.1.10/24") and, where gateway is not empty, its default route through
    // that address (a box's, which forwards nothing). nullptr with the reason in whyNot where it cannot be made.
    static std::unique_ptr<SweepRig> create(
        const std::string& toolAddress, const std::string& gateway, const std::vector<Box>& boxes, std::string& whyNot);

    SweepRig(const SweepRig&) = delete;
    SweepRig& operator=(const SweepRig&) = delete;

    const std::string& toolNamespace() const { return m_tool; }
    const std::string& boxNamespace(std::size_t box) const { return m_boxes[box]; }
    // The box's MAC as the neighbour table gives it, "02-00-00-00-00-22".
    std::string boxMac(std::size_t box) const;
    // A socket in the box's namespace (SOCK_RAW, IPPROTO_ICMP sees the echo requests that reach it); -1 on failure.
    int openBoxSocket(std::size_t box, int type, int protocol);
    // The destinations ("192.168.1.20") of the echo requests that have reached such a raw socket since it was last
    // read, in the order they came, each waited for up to 100 ms.
    static std::vector<std::string> echoRequestsSeen(int socket);

private:
    SweepRig() = default;

    std::string m_tool;
    std::string m_switch;
    std::vector<std::string> m_boxes;
    Namespaces m_namespaces;
};
