#include "tests/support/BridgeRig.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <sstream>

namespace
{

// Every namespace has a link of this name, so the commands read alike whichever side they run on.
const std::string Link = "eth0";
const std::string ToolAddress = "192.168.1.10";

// The tool's notation for a MAC as ip shows it.
std::string ToolMacText(std::string mac)
{
    std::transform(mac.begin(), mac.end(), mac.begin(),
        [](char c) { return c == ':' ? '-' : static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
    return mac;
}

// ip's notation for the tool's.
std::string IpMacText(std::string mac)
{
    std::transform(mac.begin(), mac.end(), mac.begin(),
        [](char c) { return c == '-' ? ':' : static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    return mac;
}

const auto Run = Namespaces::run;

} // namespace

std::unique_ptr<BridgeRig> BridgeRig::create(std::string& whyNot)
{
    if (!Namespaces::canMake(whyNot))
        return nullptr;
    std::unique_ptr<BridgeRig> rig(new BridgeRig);
    // /run/netns is the machine's: the process id and a random part keep the names apart from other programs'.
    std::ostringstream id;
    id << getpid() << '-' << std::hex << std::random_device {}();
    rig->m_tool = "tct-bridge-tool-" + id.str();
    rig->m_switch = "tct-bridge-switch-" + id.str();
    rig->m_first = "tct-bridge-term1-" + id.str();
    rig->m_second = "tct-bridge-term2-" + id.str();
    bool made = true;
    for (const std::string* name : { &rig->m_tool, &rig->m_switch, &rig->m_first, &rig->m_second }) {
        made = made && rig->m_namespaces.add(*name);
        made = made && Run("ip -n " + *name + " link set lo up");
    }
    const std::string& bridged = rig->m_switch;
    made = made && Run("ip -n " + bridged + " link add br0 type bridge stp_state 0 forward_delay 0");
    // Each link is made inside its own namespace, whatever links the machine's own namespace has.
    const struct {
        const std::string& name;
        std::string mac;
        const char* port;
    } sides[] = {
        { rig->m_tool, "02:00:00:00:01:0a", "tool" },
        { rig->m_first, IpMacText(FirstMac), "term1" },
        { rig->m_second, IpMacText(SecondMac), "term2" },
    };
    for (const auto& side : sides) {
        made = made
            && Run("ip -n " + side.name + " link add " + Link + " address " + side.mac + " type veth peer name "
                + side.port + " netns " + bridged)
            && Run("ip -n " + bridged + " link set " + side.port + " master br0 up")
            && Run("ip -n " + side.name + " link set " + Link + " up");
    }
    made = made && Run("ip -n " + bridged + " link set br0 up")
        && Run("ip -n " + rig->m_tool + " addr add " + ToolAddress + "/24 dev " + Link)
        && Run("ip -n " + rig->m_tool + " route add default dev " + Link);
    if (!rig->m_namespaces.settleInMade(made, rig->m_tool, whyNot))
        return nullptr;
    return rig;
}

bool BridgeRig::inTerminal(Terminal terminal, const std::string& ipCommand) const
{
    return Run("ip -n " + namespaceOf(terminal) + " " + ipCommand);
}

bool BridgeRig::addAddress(Terminal terminal, const std::string& address)
{
    return inTerminal(terminal, "addr add " + address + "/24 dev " + Link);
}

bool BridgeRig::renumber(Terminal terminal, const std::string& from, const std::string& to)
{
    return inTerminal(terminal, "addr del " + from + "/24 dev " + Link) && addAddress(terminal, to);
}

bool BridgeRig::moveAddress(const std::string& address, Terminal from, Terminal to)
{
    return inTerminal(from, "addr del " + address + "/24 dev " + Link) && addAddress(to, address);
}

bool BridgeRig::speakToTool(Terminal terminal, const std::string& fromAddress)
{
    return m_namespaces.inside(namespaceOf(terminal), [&] {
        const int speaker = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (speaker < 0)
            return -1;
        sockaddr_in from {};
        from.sin_family = AF_INET;
        inet_pton(AF_INET, fromAddress.c_str(), &from.sin_addr);
        sockaddr_in tool {};
        tool.sin_family = AF_INET;
        tool.sin_port = htons(9); // discard: nothing on the tool side listens there
        inet_pton(AF_INET, ToolAddress.c_str(), &tool.sin_addr);
        const char hello = 0;
        const bool sent = bind(speaker, reinterpret_cast<sockaddr*>(&from), sizeof from) == 0
            && sendto(speaker, &hello, 1, 0, reinterpret_cast<sockaddr*>(&tool), sizeof tool) == 1;
        close(speaker);
        return sent ? 0 : -1;
    }) == 0;
}

int BridgeRig::openTerminalPeer(Terminal terminal, std::uint16_t port)
{
    return m_namespaces.openPeer(namespaceOf(terminal), port);
}

bool BridgeRig::setToolNeighbourTimers(
    std::chrono::milliseconds baseReachable, std::chrono::milliseconds delayFirstProbe)
{
    return Run("ip -n " + m_tool + " ntable change name arp_cache dev " + Link + " base_reachable "
        + std::to_string(baseReachable.count()) + " delay_probe " + std::to_string(delayFirstProbe.count()));
}

std::optional<std::string> BridgeRig::toolNeighbourMac(const std::string& address) const
{
    const std::optional<std::string> shown
        = Namespaces::output("ip -n " + m_tool + " neigh show " + address + " dev " + Link);
    if (!shown)
        return std::nullopt;
    // "192.168.1.200 lladdr 02:00:00:00:02:01 REACHABLE"; a failed or resolving entry has no lladdr.
    std::istringstream words(*shown);
    for (std::string word; words >> word;) {
        if (word == "lladdr" && words >> word)
            return ToolMacText(word);
    }
    return std::nullopt;
}
