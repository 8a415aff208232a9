#pragma once

#include "net/SystemEchoProbe.h"
#include "tests/support/NamespaceRig.h"
#include "tests/ui/WindowTest.h"

// A window test whose window lives in a namespace rig, so it may send to the form's initial addresses.
// Skipped, with the reason, where the rig cannot be made.
class RigWindowTest : public WindowTest
{
protected:
    // The window goes before the probe it asks, and both before the rig's namespaces.
    ~RigWindowTest() override
    {
        window.reset();
        systemProbe.reset();
    }

    void SetUp() override
    {
        std::string whyNot;
        rig = NamespaceRig::create(whyNot);
        if (!rig)
            GTEST_SKIP() << whyNot;
    }

    // A peer in the device namespace on the port, bound to all its addresses.
    int devicePeer(std::uint16_t port)
    {
        const int peer = rig->openDevicePeer(port);
        EXPECT_GE(peer, 0) << "no peer on port " << port;
        return peer;
    }

    // The window with the system's echo probe, made in the tool namespace, so its echoes stay in the rig.
    void useSystemProbe()
    {
        systemProbe = std::make_unique<net::SystemEchoProbe>();
        reopenWindow(*systemProbe);
    }

    std::unique_ptr<NamespaceRig> rig;
    std::unique_ptr<net::SystemEchoProbe> systemProbe;
};
