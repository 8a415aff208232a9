/*
 * Holds the system's own socket option numbers, some of which differ between Linux and Windows.
 */
#include "net/SystemSocketAddress.h"
#include "net/UdpSocket.h"

namespace net
{

const int OptionLevelSocket = SOL_SOCKET;
const int OptionLevelIp = IPPROTO_IP;
const int OptionBroadcast = SO_BROADCAST;
const int OptionReceiveBuffer = SO_RCVBUF;
const int OptionMulticastTtl = IP_MULTICAST_TTL;

} // namespace net
