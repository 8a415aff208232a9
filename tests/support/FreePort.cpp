#include "FreePort.h"

#include "LoopbackPeer.h"

std::uint16_t freePort()
{
    return LoopbackPeer().port();
}
