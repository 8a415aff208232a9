#pragma once

#include "tests/support/NamespaceRig.h"
#include "tests/ui/WindowTest.h"

// A window test whose window lives in a namespace rig, so it may send to the form's initial addresses.
// Skipped, with the reason, where the rig cannot be made.
class RigWindowTest : public WindowTest
{
protected:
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

    std::unique_ptr<NamespaceRig> rig;
};
