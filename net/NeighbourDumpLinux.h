#pragma once

#include <linux/netlink.h>

#include <functional>

namespace net::system
{

// Asks a netlink route socket for the IPv4 neighbour table of the socket's network namespace and hands each entry of
// the dump (an RTM_NEWNEIGH message) to take, until the dump ends or the socket fails.
void DumpIpv4Neighbours(int socket, const std::function<void(const nlmsghdr&)>& take);

} // namespace net::system
