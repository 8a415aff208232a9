/*
 * Reads the port from a temporary LoopbackPeer, whose socket closes as the statement ends.
 */
#include "tests/support/FreePort.h"

#include "tests/support/LoopbackPeer.h"

std::uint16_t freePort()
{
    return LoopbackPeer().port();
}
