/*
 * Builds the two joined namespaces with the ip command, moves the calling thread into the tool
 * side and undoes it all on destruction. A socket stays in the namespace its thread was in when it
 * was made, so device sockets are opened by stepping over to the device side and back. The rig
 * keeps those sockets and closes them itself. Since the namespace belongs to the thread, the rig
 * has to be created, used for opening sockets and destroyed on the same thread.
 */
#include "tests/support/NamespaceRig.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

std::unique_ptr<NamespaceRig> NamespaceRig::create(std::string& whyNot)
{
    if (geteuid() != 0) {
        whyNot = "creating network namespaces needs root";
        return nullptr;
    }
    if (std::system("ip -V > /dev/null 2>&1") != 0) {
        whyNot = "the ip command (iproute2) is missing";
        return nullptr;
    }
    // The constructor is private, so make_unique cannot be used. From here on each early return
    // destroys the rig, which removes whatever was already made.
    std::unique_ptr<NamespaceRig> rig(new NamespaceRig);
    // The process id keeps test processes running side by side apart. Linux allows 15 characters
    // for an interface name, which is why the link prefixes are so short: process 4194304 gives
    // tt4194304, 9 characters.
    const std::string id = std::to_string(getpid());
    rig->m_tool = "tct-tool-" + id;
    rig->m_device = "tct-dev-" + id;
    const std::string toolLink = "tt" + id;
    rig->m_deviceLink = "td" + id;
    const std::string& deviceLink = rig->m_deviceLink;
    const bool made = rig->run("ip netns add " + rig->m_tool) && rig->run("ip netns add " + rig->m_device)
        && rig->run("ip link add " + toolLink + " netns " + rig->m_tool + " type veth peer name " + deviceLink
            + " netns " + rig->m_device)
        && rig->run("ip -n " + rig->m_tool + " addr add 192.168.1.10/24 dev " + toolLink)
        && rig->run("ip -n " + rig->m_device + " addr add 192.168.1.200/24 dev " + deviceLink)
        && rig->run("ip -n " + rig->m_device + " addr add 192.168.1.248/24 dev " + deviceLink)
        && rig->run("ip -n " + rig->m_tool + " link set lo up")
        && rig->run("ip -n " + rig->m_device + " link set lo up")
        && rig->run("ip -n " + rig->m_tool + " link set " + toolLink + " up")
        && rig->run("ip -n " + rig->m_device + " link set " + deviceLink + " up")
        && rig->run("ip -n " + rig->m_tool + " route add default dev " + toolLink);
    if (!made) {
        whyNot = "network namespaces could not be made here";
        return nullptr;
    }
    // Opened before the thread moves, while this path still names the namespace to return to.
    rig->m_originalFd = open("/proc/self/ns/net", O_RDONLY | O_CLOEXEC);
    rig->m_toolFd = open(("/run/netns/" + rig->m_tool).c_str(), O_RDONLY | O_CLOEXEC);
    rig->m_deviceFd = open(("/run/netns/" + rig->m_device).c_str(), O_RDONLY | O_CLOEXEC);
    if (rig->m_originalFd < 0 || rig->m_toolFd < 0 || rig->m_deviceFd < 0 || !rig->enter(rig->m_toolFd)) {
        whyNot = "could not enter the test's network namespace";
        return nullptr;
    }
    return rig;
}

// An open socket, an open namespace descriptor or a thread inside keeps a namespace alive after
// its name is deleted. So the sockets close first, the thread goes back, the descriptors close,
// and the deletions come last. The checks for -1 and for empty names let a half-built rig pass
// through here too.
NamespaceRig::~NamespaceRig()
{
    for (const int peer : m_peers)
        close(peer);
    if (m_originalFd >= 0)
        enter(m_originalFd);
    for (const int fd : { m_originalFd, m_toolFd, m_deviceFd })
        if (fd >= 0)
            close(fd);
    // Deleting the namespaces removes the veth pair with them.
    if (!m_tool.empty())
        run("ip netns del " + m_tool);
    if (!m_device.empty())
        run("ip netns del " + m_device);
}

bool NamespaceRig::enter(int namespaceFd)
{
    return setns(namespaceFd, CLONE_NEWNET) == 0;
}

bool NamespaceRig::run(const std::string& command)
{
    return std::system((command + " > /dev/null 2>&1").c_str()) == 0;
}

std::optional<std::string> NamespaceRig::output(const std::string& command)
{
    FILE* pipe = popen((command + " 2> /dev/null").c_str(), "r");
    if (pipe == nullptr)
        return std::nullopt;
    std::string text;
    char buffer[4096];
    for (std::size_t read; (read = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        text.append(buffer, read);
    // pclose waits for the shell and returns its exit status; when that is not 0, the text read so
    // far is dropped.
    if (pclose(pipe) != 0)
        return std::nullopt;
    return text;
}

int NamespaceRig::openDeviceSocket(int type, int protocol)
{
    if (!enter(m_deviceFd))
        return -1;
    const int opened = socket(AF_INET, type | SOCK_CLOEXEC, protocol);
    enter(m_toolFd);
    // The destructor closes this descriptor, so the caller must not close it as well.
    if (opened >= 0)
        m_peers.push_back(opened);
    return opened;
}

int NamespaceRig::openDevicePeer(std::uint16_t port)
{
    if (!enter(m_deviceFd))
        return -1;
    const int peer = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    setsockopt(peer, IPPROTO_IP, IP_PKTINFO, &on, sizeof on);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    const bool bound = peer >= 0 && bind(peer, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    // Back to the tool side on success and failure alike, or the window's next socket would open
    // on the device side.
    enter(m_toolFd);
    if (!bound) {
        if (peer >= 0)
            close(peer);
        return -1;
    }
    m_peers.push_back(peer);
    return peer;
}

std::optional<NamespaceRig::Received> NamespaceRig::receive(int peer, int timeoutMs)
{
    pollfd ready { peer, POLLIN, 0 };
    // 0 is a timeout and -1 an error; both end as nothing received.
    if (poll(&ready, 1, timeoutMs) != 1)
        return std::nullopt;
    Received received;
    received.bytes.resize(65536);
    iovec data { received.bytes.data(), received.bytes.size() };
    // The CMSG macros read headers in place, so the buffer needs the alignment of cmsghdr.
    alignas(cmsghdr) char control[256];
    msghdr message {};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t count = recvmsg(peer, &message, 0);
    if (count < 0)
        return std::nullopt;
    received.bytes.resize(static_cast<std::size_t>(count));
    // On a socket without IP_PKTINFO, such as one from openDeviceSocket, the loop finds no such
    // header and destination stays empty.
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
