#pragma once

#include "net/SystemEchoProbe.h"
#include "tests/support/BridgeRig.h"
#include "tests/support/NamespaceRig.h"
#include "tests/ui/WindowTest.h"

#include <QTimer>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

// A window test whose window lives on the tool side of a bridge rig, with two terminals on the switch, each
// listening on the command port and, like a real box, restarting with the new address of each command it gets a
// moment later. Skipped, with the reason, where the rig cannot be made.
class BridgeWindowTest : public WindowTest
{
protected:
    using Terminal = BridgeRig::Terminal;

    // The window goes before the probe it asks, and both before the rig's namespaces.
    ~BridgeWindowTest() override
    {
        window.reset();
        systemProbe.reset();
    }

    void SetUp() override
    {
        std::string whyNot;
        rig = BridgeRig::create(whyNot);
        if (!rig)
            GTEST_SKIP() << whyNot;
        // Made again inside the tool namespace, so that nothing of it lives in the machine's own.
        reopenWindow(probe);
        interfaces.addresses = { { 0xC0A8010A, 0xFFFFFF00, true } }; // 192.168.1.10/24
        for (const Terminal terminal : { Terminal::First, Terminal::Second }) {
            const int peer = rig->openTerminalPeer(terminal, 7500);
            ASSERT_GE(peer, 0) << "no peer on port 7500";
            peers.push_back({ terminal, peer });
        }
        QObject::connect(&boxes, &QTimer::timeout, &boxes, [this] { takeNewAddresses(); });
        boxes.start(20);
    }

    void TearDown() override
    {
        boxes.stop();
        if (rig)
            click("BitBtn2");
    }

    // The window with the system's echo probe, made in the tool namespace, so its echoes stay in the rig.
    void useSystemProbe()
    {
        // An entry the tool side confirmed goes stale within a second, and a stale entry that is used is probed at
        // once and fails within seconds, where the system's own timers take up to a minute. A stale entry that
        // nothing uses stays as it is: the one a box left still names it when the next download asks.
        ASSERT_TRUE(rig->setToolNeighbourTimers(std::chrono::milliseconds(500), std::chrono::milliseconds(0)));
        systemProbe = std::make_unique<net::SystemEchoProbe>();
        reopenWindow(*systemProbe);
    }

    // Each command that reaches a terminal, as "<terminal> <sent to>><new address>": the box restarts and comes
    // back at its new address a moment later.
    void takeNewAddresses()
    {
        for (const Peer& peer : peers) {
            while (const auto received = NamespaceRig::receive(peer.socket, 0)) {
                ASSERT_EQ(received->bytes.size(), 41u);
                const std::string newIp = std::to_string(received->bytes[1]) + "." + std::to_string(received->bytes[2])
                    + "." + std::to_string(received->bytes[3]) + "." + std::to_string(received->bytes[4]);
                const char* name = peer.terminal == Terminal::First ? "term1" : "term2";
                commands.push_back(std::string(name) + " " + received->destination + ">" + newIp);
                QTimer::singleShot(
                    RestartMs, &boxes, [this, terminal = peer.terminal, from = received->destination, newIp] {
                        EXPECT_TRUE(rig->renumber(terminal, from, newIp));
                    });
            }
        }
    }

    // A box is back at its new address a moment after the command: after the PC's probe of its entry for the old
    // address, which the command's send sets off, so that this entry is confirmed and goes stale instead of failing.
    static constexpr int RestartMs = 300;

    struct Peer {
        Terminal terminal;
        int socket;
    };
    std::unique_ptr<BridgeRig> rig;
    std::unique_ptr<net::SystemEchoProbe> systemProbe;
    std::vector<Peer> peers;
    QTimer boxes;
    std::vector<std::string> commands;
};
