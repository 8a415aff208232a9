/*
 * Builds a bridge in one namespace and plugs a tool side and any number of boxes into it, each by
 * a veth pair from a namespace of its own. create() carries one success flag through all steps, so
 * that nothing more is built after a failure, and ends by moving the calling thread into the tool
 * namespace. Boxes are then addressed by their index in the list given to create(). A raw socket
 * from openBoxSocket() can be passed to echoRequestsSeen() to learn which addresses were pinged.
 */
#include "tests/support/SweepRig.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>

namespace
{

const auto run = Namespaces::run;

// Many commands for one namespace in one run of ip: a box may hold hundreds of addresses.
bool runBatch(const std::string& space, const std::vector<std::string>& commands)
{
    // With "-batch -" ip reads its commands from standard input. It stops at the first that fails
    // and exits with an error, which pclose reports below.
    FILE* batch = popen(("ip -n " + space + " -batch - > /dev/null 2>&1").c_str(), "w");
    if (batch == nullptr)
        return false;
    for (const std::string& command : commands)
        std::fprintf(batch, "%s\n", command.c_str());
    return pclose(batch) == 0;
}

} // namespace

std::unique_ptr<SweepRig> SweepRig::create(
    const std::string& toolAddress, const std::string& gateway, const std::vector<Box>& boxes, std::string& whyNot)
{
    if (!Namespaces::canMake(whyNot))
        return nullptr;
    std::unique_ptr<SweepRig> rig(new SweepRig);
    const std::string id = std::to_string(getpid());
    rig->m_tool = "tct-st-" + id;
    rig->m_switch = "tct-sw-" + id;
    bool made = rig->m_namespaces.add(rig->m_tool) && rig->m_namespaces.add(rig->m_switch)
        && runBatch(rig->m_switch, { "link add br0 type bridge", "link set br0 up" })
        && run("ip -n " + rig->m_tool + " link add t0 type veth peer name p0 netns " + rig->m_switch)
        && runBatch(rig->m_tool, { "addr add " + toolAddress + " dev t0", "link set t0 up", "link set lo up" })
        && runBatch(rig->m_switch, { "link set p0 master br0", "link set p0 up" });
    // The route comes after t0 has its address and is up, because the kernel takes a gateway only
    // if it can be reached directly. The box that holds the address need not exist yet.
    if (made && !gateway.empty())
        made = run("ip -n " + rig->m_tool + " route add default via " + gateway);
    for (std::size_t i = 0; made && i < boxes.size(); ++i) {
        const Box& box = boxes[i];
        const std::string space = "tct-sb" + std::to_string(i) + "-" + id;
        // Port p0 is the tool's, so box 0 gets p1, box 1 gets p2, and so on.
        const std::string port = "p" + std::to_string(i + 1);
        // Pushed in the order of boxes, so that an index into m_boxes names the same box as in the
        // caller's list.
        rig->m_boxes.push_back(space);
        made = rig->m_namespaces.add(space)
            && run("ip -n " + space + " link add b0 type veth peer name " + port + " netns " + rig->m_switch)
            && runBatch(rig->m_switch, { "link set " + port + " master br0", "link set " + port + " up" });
        // Collected in the order they must run: the MAC is set while the link is still down, then
        // the addresses, then the links go up.
        std::vector<std::string> commands;
        if (!box.mac.empty())
            commands.push_back("link set b0 address " + box.mac);
        for (const std::string& address : box.addresses)
            commands.push_back("addr add " + address + " dev b0");
        commands.push_back("link set b0 up");
        commands.push_back("link set lo up");
        made = made && runBatch(space, commands);
        // The setting belongs to the network namespace, so it silences this box alone. ARP is not
        // ICMP and is still answered.
        if (made && box.dropsEcho)
            made = run("ip netns exec " + space + " sysctl -q -w net.ipv4.icmp_echo_ignore_all=1");
    }
    if (!rig->m_namespaces.settleInMade(made, rig->m_tool, whyNot))
        return nullptr;
    return rig;
}

std::string SweepRig::boxMac(std::size_t box) const
{
    std::string text;
    const std::string shown
        = Namespaces::output("ip netns exec " + m_boxes[box] + " cat /sys/class/net/b0/address").value_or("");
    // "02:00:00:00:00:22" and its line end become "02-00-00-00-00-22". The cast to unsigned char
    // is needed because toupper is undefined for negative values.
    for (const char c : shown)
        if (c != '\n')
            text += c == ':' ? '-' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

int SweepRig::openBoxSocket(std::size_t box, int type, int protocol)
{
    return m_namespaces.openSocket(m_boxes[box], type, protocol);
}

std::vector<std::string> SweepRig::echoRequestsSeen(int socket)
{
    std::vector<std::string> destinations;
    pollfd ready { socket, POLLIN, 0 };
    // Each packet starts a new wait of 100 ms, so reading ends at the first quiet spell of that
    // length.
    while (poll(&ready, 1, 100) == 1) {
        std::array<std::uint8_t, 2048> packet;
        const ssize_t size = recv(socket, packet.data(), packet.size(), 0);
        // A raw IPv4 socket delivers the IP header too, which is at least 20 bytes long.
        if (size < 20)
            break;
        // The low four bits count the header's length in words of 4 bytes: a first byte of 0x45
        // gives 5 * 4 = 20.
        const std::size_t header = (packet[0] & 0x0F) * 4u;
        // ICMP type 8 is an echo request; replies and other types are read and passed over. Bytes
        // 16 to 19 of the IP header are the destination address.
        if (static_cast<std::size_t>(size) > header && packet[header] == 8)
            destinations.push_back(std::to_string(packet[16]) + '.' + std::to_string(packet[17]) + '.'
                + std::to_string(packet[18]) + '.' + std::to_string(packet[19]));
    }
    return destinations;
}
