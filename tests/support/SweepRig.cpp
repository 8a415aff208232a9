#include "tests/support/SweepRig.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace
{

bool run(const std::string& command)
{
    return std::system((command + " > /dev/null 2>&1").c_str()) == 0;
}

// Many commands for one namespace in one run of ip: a box may hold hundreds of addresses.
bool runBatch(const std::string& space, const std::vector<std::string>& commands)
{
    FILE* batch = popen(("ip -n " + space + " -batch - > /dev/null 2>&1").c_str(), "w");
    if (batch == nullptr)
        return false;
    for (const std::string& command : commands)
        std::fprintf(batch, "%s\n", command.c_str());
    return pclose(batch) == 0;
}

std::string output(const std::string& command)
{
    FILE* pipe = popen((command + " 2> /dev/null").c_str(), "r");
    if (pipe == nullptr)
        return {};
    std::string text;
    char buffer[256];
    for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        text.append(buffer, read);
    pclose(pipe);
    return text;
}

} // namespace

std::unique_ptr<SweepRig> SweepRig::create(
    const std::string& toolAddress, const std::string& gateway, const std::vector<Box>& boxes, std::string& whyNot)
{
    if (geteuid() != 0) {
        whyNot = "creating network namespaces needs root";
        return nullptr;
    }
    if (!run("ip -V")) {
        whyNot = "the ip command (iproute2) is missing";
        return nullptr;
    }
    std::unique_ptr<SweepRig> rig(new SweepRig);
    const std::string id = std::to_string(getpid());
    rig->m_tool = "tct-st-" + id;
    rig->m_switch = "tct-sw-" + id;
    bool made = run("ip netns add " + rig->m_tool) && run("ip netns add " + rig->m_switch)
        && runBatch(rig->m_switch, { "link add br0 type bridge", "link set br0 up" })
        && run("ip -n " + rig->m_tool + " link add t0 type veth peer name p0 netns " + rig->m_switch)
        && runBatch(rig->m_tool, { "addr add " + toolAddress + " dev t0", "link set t0 up", "link set lo up" })
        && runBatch(rig->m_switch, { "link set p0 master br0", "link set p0 up" });
    if (made && !gateway.empty())
        made = run("ip -n " + rig->m_tool + " route add default via " + gateway);
    for (std::size_t i = 0; made && i < boxes.size(); ++i) {
        const Box& box = boxes[i];
        const std::string space = "tct-sb" + std::to_string(i) + "-" + id;
        const std::string port = "p" + std::to_string(i + 1);
        rig->m_boxes.push_back(space);
        made = run("ip netns add " + space)
            && run("ip -n " + space + " link add b0 type veth peer name " + port + " netns " + rig->m_switch)
            && runBatch(rig->m_switch, { "link set " + port + " master br0", "link set " + port + " up" });
        std::vector<std::string> commands;
        if (!box.mac.empty())
            commands.push_back("link set b0 address " + box.mac);
        for (const std::string& address : box.addresses)
            commands.push_back("addr add " + address + " dev b0");
        commands.push_back("link set b0 up");
        commands.push_back("link set lo up");
        made = made && runBatch(space, commands);
        if (made && box.dropsEcho)
            made = run("ip netns exec " + space + " sysctl -q -w net.ipv4.icmp_echo_ignore_all=1");
    }
    if (!made) {
        whyNot = "network namespaces with a bridge could not be made here";
        return nullptr;
    }
    rig->m_originalFd = open("/proc/self/ns/net", O_RDONLY | O_CLOEXEC);
    rig->m_toolFd = open(("/run/netns/" + rig->m_tool).c_str(), O_RDONLY | O_CLOEXEC);
    if (rig->m_originalFd < 0 || rig->m_toolFd < 0 || !rig->enter(rig->m_toolFd)) {
        whyNot = "could not enter the tool side's network namespace";
        return nullptr;
    }
    return rig;
}

SweepRig::~SweepRig()
{
    for (const int socket : m_sockets)
        close(socket);
    if (m_originalFd >= 0)
        enter(m_originalFd);
    for (const int fd : { m_originalFd, m_toolFd })
        if (fd >= 0)
            close(fd);
    // Deleting a namespace removes the veth ends in it, and their peers with them.
    for (const std::string& space : m_boxes)
        run("ip netns del " + space);
    if (!m_switch.empty())
        run("ip netns del " + m_switch);
    if (!m_tool.empty())
        run("ip netns del " + m_tool);
}

bool SweepRig::enter(int namespaceFd)
{
    return setns(namespaceFd, CLONE_NEWNET) == 0;
}

std::string SweepRig::boxMac(std::size_t box) const
{
    std::string text;
    for (const char c : output("ip netns exec " + m_boxes[box] + " cat /sys/class/net/b0/address"))
        if (c != '\n')
            text += c == ':' ? '-' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

int SweepRig::openBoxSocket(std::size_t box, int type, int protocol)
{
    const int boxFd = open(("/run/netns/" + m_boxes[box]).c_str(), O_RDONLY | O_CLOEXEC);
    if (boxFd < 0)
        return -1;
    const bool entered = enter(boxFd);
    close(boxFd);
    const int opened = entered ? socket(AF_INET, type | SOCK_CLOEXEC, protocol) : -1;
    enter(m_toolFd);
    if (opened >= 0)
        m_sockets.push_back(opened);
    return opened;
}
