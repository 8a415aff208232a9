/*
 * Builds the server address command by chained copies, each starting where the last one ended.
 */
#include "protocol/ServerAddressCommand.h"

#include "protocol/ServerCommandTrailer.h"

#include <algorithm>

namespace protocol
{

ServerAddressCommand BuildServerAddressCommand(const Octets& address, const Octets& mask, const Octets& gateway)
{
    ServerAddressCommand command {};
    command[0] = ServerAddressCommandCode;
    auto out = std::copy(address.begin(), address.end(), command.begin() + 1);
    out = std::copy(mask.begin(), mask.end(), out);
    out = std::copy(gateway.begin(), gateway.end(), out);
    // 1 + 3 * 4 = 13 bytes are written by now, so this fills bytes 13 to 17.
    std::fill(out, command.end(), ServerCommandTrailer);
    return command;
}

} // namespace protocol
