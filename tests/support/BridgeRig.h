#pragma once

#include "tests/support/Namespaces.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A PC and two terminals on one switch, in network namespaces made for one test: the tool side and each terminal
// have a veth of their own to a Linux bridge in a fourth namespace. Each terminal has a MAC of its own, so the
// tool side's neighbour table tells them apart; separate namespaces keep one terminal from answering ARP for the
// other's address. The tool side has 192.168.1.10/24 and a default route over its link; the terminals start with
// no address. Linux sends no gratuitous ARP when an address is added, so moving an address from one terminal to
// the other leaves the tool side's entry naming the first, as on the site. While the rig lives, the calling
// thread (the UI thread) is inside the tool namespace, so sockets the window opens are made there.
class BridgeRig
{
public:
    enum class Terminal { First, Second };

    // The terminals' MACs, as the tool writes them.
    static constexpr const char* FirstMac = "02-00-00-00-02-01";
    static constexpr const char* SecondMac = "02-00-00-00-02-02";
    static const char* mac(Terminal terminal) { return terminal == Terminal::First ? FirstMac : SecondMac; }

    // The rig, or nullptr with the reason in whyNot (not root, no iproute2, namespaces refused).
    static std::unique_ptr<BridgeRig> create(std::string& whyNot);

    BridgeRig(const BridgeRig&) = delete;
    BridgeRig& operator=(const BridgeRig&) = delete;

    // Addresses are dotted texts in 192.168.1.0/24. None of these announces anything on the link.
    bool addAddress(Terminal terminal, const std::string& address);
    // A box restarting with the address it was given in place of the one it had.
    bool renumber(Terminal terminal, const std::string& from, const std::string& to);
    // Another box takes the address: it leaves one terminal and comes to the other.
    bool moveAddress(const std::string& address, Terminal from, Terminal to);

    // One datagram from the terminal's address to the tool side, as a box that comes up and speaks to the PC;
    // resolving the tool side's address tells the tool side which MAC holds this one.
    bool speakToTool(Terminal terminal, const std::string& fromAddress);

    // A UDP socket on the terminal bound to 0.0.0.0:port, or -1; read it with NamespaceRig::receive.
    int openTerminalPeer(Terminal terminal, std::uint16_t port);

    // The tool side's own link only: how long an entry stays reachable after it was confirmed, and how long a used
    // stale entry waits before its first probe.
    bool setToolNeighbourTimers(std::chrono::milliseconds baseReachable, std::chrono::milliseconds delayFirstProbe);
    // The MAC the tool side's neighbour table holds for the address, as the tool writes it; nothing while it holds
    // none (no entry, still resolving, failed).
    std::optional<std::string> toolNeighbourMac(const std::string& address) const;

private:
    BridgeRig() = default;
    const std::string& namespaceOf(Terminal terminal) const { return terminal == Terminal::First ? m_first : m_second; }
    bool inTerminal(Terminal terminal, const std::string& ipCommand) const;

    std::string m_tool;
    std::string m_switch;
    std::string m_first;
    std::string m_second;
    Namespaces m_namespaces;
};
