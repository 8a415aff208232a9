/*
 * Makes network namespaces with ip, moves the calling thread between them with setns, and opens
 * sockets inside them. add() keeps a descriptor for each namespace, settleInMade() remembers where
 * the thread came from and enters its new home, and inside() makes short visits elsewhere from
 * there. Sockets opened on such visits are kept in m_sockets until the destructor undoes
 * everything.
 */
#include "tests/support/Namespaces.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace
{

// setns moves the calling thread alone; threads already running stay where they are, and threads
// it starts later inherit its namespace.
bool enter(int namespaceFd)
{
    return setns(namespaceFd, CLONE_NEWNET) == 0;
}

} // namespace

bool Namespaces::canMake(std::string& whyNot)
{
    if (geteuid() != 0) {
        whyNot = "creating network namespaces needs root";
        return false;
    }
    if (!run("ip -V")) {
        whyNot = "the ip command (iproute2) is missing";
        return false;
    }
    return true;
}

Namespaces::~Namespaces()
{
    // A namespace lives on while a socket, thread or descriptor refers to it. All three are let go
    // before ip deletes the name, so that the namespace and its veth ends can really go.
    for (const int socket : m_sockets)
        close(socket);
    if (m_originalFd >= 0) {
        enter(m_originalFd);
        close(m_originalFd);
    }
    for (auto made = m_made.rbegin(); made != m_made.rend(); ++made) {
        if (made->fd >= 0)
            close(made->fd);
        run("ip netns del " + made->name);
    }
}

bool Namespaces::add(const std::string& name)
{
    if (!run("ip netns add " + name))
        return false;
    const int fd = open(("/run/netns/" + name).c_str(), O_RDONLY | O_CLOEXEC);
    // Recorded even when the open failed, so that the destructor still deletes the namespace; its
    // descriptor is then -1 and is not closed.
    m_made.push_back({ name, fd });
    return fd >= 0;
}

bool Namespaces::settleIn(const std::string& name)
{
    // Taken once only: a second call would find the thread in its home namespace and lose the one
    // to return to.
    if (m_originalFd < 0)
        m_originalFd = open("/proc/self/ns/net", O_RDONLY | O_CLOEXEC);
    m_homeFd = fdOf(name);
    return m_originalFd >= 0 && m_homeFd >= 0 && enter(m_homeFd);
}

bool Namespaces::settleInMade(bool made, const std::string& name, std::string& whyNot)
{
    if (!made) {
        whyNot = "network namespaces could not be made here";
        return false;
    }
    if (!settleIn(name)) {
        whyNot = "could not enter the test's network namespace";
        return false;
    }
    return true;
}

int Namespaces::inside(const std::string& name, const std::function<int()>& work) const
{
    const int fd = fdOf(name);
    if (fd < 0 || !enter(fd))
        return -1;
    const int result = work();
    // The way back needs m_homeFd, which is -1 until settleInMade() has run, so that call comes
    // before any visit.
    enter(m_homeFd);
    return result;
}

int Namespaces::openSocket(const std::string& name, int type, int protocol)
{
    // A socket belongs to the namespace it was created in, so it goes on working there after the
    // thread has left.
    return kept(inside(name, [&] { return socket(AF_INET, type | SOCK_CLOEXEC, protocol); }));
}

int Namespaces::openPeer(const std::string& name, std::uint16_t port)
{
    return kept(inside(name, [&] {
        const int peer = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (peer < 0)
            return -1;
        const int on = 1;
        // Set before bind, so that the first datagram to arrive already carries its destination.
        setsockopt(peer, IPPROTO_IP, IP_PKTINFO, &on, sizeof on);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        if (bind(peer, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(peer);
            return -1;
        }
        return peer;
    }));
}

bool Namespaces::run(const std::string& command)
{
    // Zero means that the shell ran and the command exited with 0; a shell that could not start
    // gives -1.
    return std::system((command + " > /dev/null 2>&1").c_str()) == 0;
}

std::optional<std::string> Namespaces::output(const std::string& command)
{
    FILE* pipe = popen((command + " 2> /dev/null").c_str(), "r");
    if (pipe == nullptr)
        return std::nullopt;
    std::string text;
    char buffer[4096];
    for (std::size_t read; (read = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        text.append(buffer, read);
    // The exit status is known only here, so text already read from a command that then failed is
    // dropped.
    if (pclose(pipe) != 0)
        return std::nullopt;
    return text;
}

int Namespaces::fdOf(const std::string& name) const
{
    for (const Made& made : m_made)
        if (made.name == name)
            return made.fd;
    return -1;
}

int Namespaces::kept(int socket)
{
    // A failure's -1 passes through to the caller unrecorded.
    if (socket >= 0)
        m_sockets.push_back(socket);
    return socket;
}
