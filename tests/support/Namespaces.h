#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The network namespaces of one rig: made with ip, the calling thread moved into one of them while they live, and
// the sockets opened in them. On destruction the sockets are closed, the thread comes back to the namespace it
// was in, and the namespaces are deleted, which removes the veth ends in them and their peers with them.
// Linux, as root, with iproute2.
class Namespaces final
{
public:
    // Whether namespaces can be made here; where not, the reason in whyNot (not root, no iproute2).
    static bool canMake(std::string& whyNot);

    Namespaces() = default;
    ~Namespaces();

    Namespaces(const Namespaces&) = delete;
    Namespaces& operator=(const Namespaces&) = delete;

    // ip netns add, its loopback left down: whether it was made and can be entered.
    bool add(const std::string& name);
    // The end of a rig's making: where the commands that made it all succeeded, moves the calling thread into the
    // namespace, where it stays while they live; false where either failed, with the reason in whyNot.
    bool settleInMade(bool made, const std::string& name, std::string& whyNot);
    // Runs work on the calling thread inside the namespace, then goes back to the one it settled in; -1 when the
    // namespace could not be entered.
    int inside(const std::string& name, const std::function<int()>& work) const;

    // Any IPv4 socket in the namespace (SOCK_RAW sees what reaches it); -1 on failure.
    int openSocket(const std::string& name, int type, int protocol);
    // A UDP socket in the namespace bound to 0.0.0.0:port, so it gets unicast and broadcast, and tells each
    // datagram's destination (IP_PKTINFO); -1 on failure.
    int openPeer(const std::string& name, std::uint16_t port);

    // A shell command, its output thrown away: whether it succeeded.
    static bool run(const std::string& command);
    // A shell command's standard output, or nothing when it failed.
    static std::optional<std::string> output(const std::string& command);

private:
    struct Made {
        std::string name;
        int fd;
    };

    bool settleIn(const std::string& name);
    int fdOf(const std::string& name) const;
    int kept(int socket);

    std::vector<Made> m_made;
    int m_originalFd = -1;
    int m_homeFd = -1;
    std::vector<int> m_sockets;
};
