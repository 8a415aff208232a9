/*
 * Joins two network namespaces by a veth pair, using ip commands, and reads what arrives on the
 * device side. create() names everything after the process id, builds it in one chain of commands,
 * and then moves the calling thread into the tool namespace. The socket methods hand over to the
 * Namespaces member, which opens the sockets on the device side and closes them when the rig goes,
 * so callers do not close them. receive() can tell a destination only on a socket with IP_PKTINFO
 * on, as openDevicePeer() makes it.
 */
#include "tests/support/NamespaceRig.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

std::unique_ptr<NamespaceRig> NamespaceRig::create(std::string& whyNot)
{
    if (!Namespaces::canMake(whyNot))
        return nullptr;
    std::unique_ptr<NamespaceRig> rig(new NamespaceRig);
    const std::string id = std::to_string(getpid());
    rig->m_tool = "tct-tool-" + id;
    rig->m_device = "tct-dev-" + id;
    // Linux allows 15 characters in an interface name, hence the short prefix: "tt" with a
    // seven-digit process id takes 9.
    const std::string toolLink = "tt" + id;
    rig->m_deviceLink = "td" + id;
    const std::string& deviceLink = rig->m_deviceLink;
    const auto run = Namespaces::run;
    // The chain stops at the first command that fails. The namespaces come before the links put in
    // them, and the tool link is up before its default route, since the kernel refuses a route
    // over a link that is down. After a failure the rig is destroyed on return, which deletes the
    // namespaces already made.
    const bool made = rig->m_namespaces.add(rig->m_tool) && rig->m_namespaces.add(rig->m_device)
        && run("ip link add " + toolLink + " netns " + rig->m_tool + " type veth peer name " + deviceLink + " netns "
            + rig->m_device)
        && run("ip -n " + rig->m_tool + " addr add 192.168.1.10/24 dev " + toolLink)
        && run("ip -n " + rig->m_device + " addr add 192.168.1.200/24 dev " + deviceLink)
        && run("ip -n " + rig->m_device + " addr add 192.168.1.248/24 dev " + deviceLink)
        && run("ip -n " + rig->m_tool + " link set lo up") && run("ip -n " + rig->m_device + " link set lo up")
        && run("ip -n " + rig->m_tool + " link set " + toolLink + " up")
        && run("ip -n " + rig->m_device + " link set " + deviceLink + " up")
        && run("ip -n " + rig->m_tool + " route add default dev " + toolLink);
    if (!rig->m_namespaces.settleInMade(made, rig->m_tool, whyNot))
        return nullptr;
    return rig;
}

int NamespaceRig::openDeviceSocket(int type, int protocol)
{
    return m_namespaces.openSocket(m_device, type, protocol);
}

int NamespaceRig::openDevicePeer(std::uint16_t port)
{
    return m_namespaces.openPeer(m_device, port);
}

std::optional<NamespaceRig::Received> NamespaceRig::receive(int peer, int timeoutMs)
{
    pollfd ready { peer, POLLIN, 0 };
    // A timeout (0) and a failed poll (-1) both end as nothing received.
    if (poll(&ready, 1, timeoutMs) != 1)
        return std::nullopt;
    Received received;
    // Larger than any UDP payload over IPv4 (65507 bytes), so no datagram is cut short.
    received.bytes.resize(65536);
    iovec data { received.bytes.data(), received.bytes.size() };
    alignas(cmsghdr) char control[256];
    msghdr message {};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t count = recvmsg(peer, &message, 0);
    if (count < 0)
        return std::nullopt;
    // An empty datagram has count 0 and is still a result, with no bytes.
    received.bytes.resize(static_cast<std::size_t>(count));
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level == IPPROTO_IP && header->cmsg_type == IP_PKTINFO) {
            const auto* info = reinterpret_cast<const in_pktinfo*>(CMSG_DATA(header));
            char text[INET_ADDRSTRLEN] = {};
            inet_ntop(AF_INET, &info->ipi_addr, text, sizeof text);
            received.destination = text;
        }
    }
    return received;
}
