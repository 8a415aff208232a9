/*
 * Sends one dump request over the caller's socket, then reads message after message until the
 * kernel marks the end or an error, passing on each neighbour entry.
 */
#include "net/NeighbourDumpLinux.h"

#include <linux/neighbour.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>

#include <array>

namespace net::system
{

void DumpIpv4Neighbours(int socket, const std::function<void(const nlmsghdr&)>& take)
{
    struct {
        nlmsghdr header;
        ndmsg message;
    } request {};
    request.header.nlmsg_len = sizeof request;
    request.header.nlmsg_type = RTM_GETNEIGH;
    request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    request.message.ndm_family = AF_INET;
    if (send(socket, &request, sizeof request, 0) < 0)
        return;
    // Headers are read in place, hence the alignment; the next recv overwrites them, so take has
    // to copy what it keeps.
    alignas(nlmsghdr) std::array<char, 32768> buffer;
    for (;;) {
        const ssize_t received = recv(socket, buffer.data(), buffer.size(), 0);
        if (received <= 0)
            return;
        // NLMSG_NEXT lowers this by each message passed, which ends the inner loop.
        auto length = static_cast<unsigned>(received);
        for (auto* header = reinterpret_cast<nlmsghdr*>(buffer.data()); NLMSG_OK(header, length);
             header = NLMSG_NEXT(header, length)) {
            if (header->nlmsg_type == NLMSG_DONE || header->nlmsg_type == NLMSG_ERROR)
                return;
            if (header->nlmsg_type == RTM_NEWNEIGH)
                take(*header);
        }
    }
}

} // namespace net::system
