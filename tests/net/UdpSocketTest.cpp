/*
 * Exercises a non-blocking UDP socket over loopback: opening and options, sending, single and
 * batched receives, and the blocking wait with its interrupt. A LoopbackPeer takes the other end,
 * and the fixture pairs it with a socket for the receive tests. Because receive and receiveBatch
 * return at once, nextReceive and receiveBatches poll them up to a deadline and copy what they
 * get, so tests can compare the bytes after later receives. The batch tests that count on several
 * datagrams being queued sleep after sending, so that delivery is finished before the first
 * receive.
 */
#include "net/UdpSocket.h"
#include "net/SocketError.h"
#include "tests/support/FreePort.h"
#include "tests/support/LoopbackPeer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <iterator>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

using net::UdpSocket;
using Status = net::UdpSocket::ReceiveStatus;
using namespace std::chrono_literals;

namespace
{

// Owns a copy of the bytes, so it stays valid whatever the socket does with its own storage on the
// next receive.
struct Received {
    Status status;
    std::vector<std::uint8_t> bytes;
    net::Ipv4Endpoint sender;
};

// The socket never blocks; poll it until something other than "nothing pending" comes.
std::optional<Received> nextReceive(UdpSocket& socket, std::chrono::milliseconds timeout = 2s)
{
    // A steady clock keeps the timeout right even if the system time is changed during the test.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        const auto result = socket.receive();
        // Dropped ends the polling just as Received does, so a test can see that an oversized
        // datagram was reported.
        if (result.status != Status::NothingPending)
            return Received { result.status, { result.bytes.begin(), result.bytes.end() }, result.sender };
        std::this_thread::sleep_for(1ms);
    }
    // An empty optional means the time ran out. An empty datagram is different: it comes back as
    // Received with no bytes.
    return std::nullopt;
}

// Byte i is seed + 7 * i modulo 256, so pattern(4, 2) is 2, 9, 16, 23. As 7 is odd, the values
// repeat only after 256 bytes, which makes shifted or swapped bytes show up. Size 0 gives an empty
// vector.
std::vector<std::uint8_t> pattern(std::size_t size, std::uint8_t seed = 0)
{
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
    return bytes;
}

// Batches until count datagrams came or the timeout passed, copied, with the size of each batch.
struct Batches {
    std::vector<Received> datagrams;
    std::vector<std::size_t> sizes;
};

// Whole batches are appended, so the result can hold more than count datagrams, and after a
// timeout it holds fewer. Callers therefore compare the exact number before they index into it.
Batches receiveBatches(UdpSocket& socket, std::size_t count, std::chrono::milliseconds timeout = 2s)
{
    Batches batches;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (batches.datagrams.size() < count && std::chrono::steady_clock::now() < deadline) {
        const auto batch = socket.receiveBatch();
        // An empty batch only means that nothing is pending yet. It is not recorded, so sizes
        // never contains a zero.
        if (batch.empty()) {
            std::this_thread::sleep_for(1ms);
            continue;
        }
        batches.sizes.push_back(batch.size());
        // A batch has no status to copy, so its datagrams are marked Received here.
        for (const UdpSocket::Datagram& datagram : batch)
            batches.datagrams.push_back(
                { Status::Received, { datagram.bytes.begin(), datagram.bytes.end() }, datagram.sender });
    }
    return batches;
}

// Turns the outcome of opening a socket into text, so one comparison covers both cases: "bound"
// can't be mistaken for an error message. A socket that does open is closed again at the end of
// the try block.
std::string bindFailure(std::uint16_t port)
{
    try {
        UdpSocket socket(port);
    } catch (const net::SocketError& error) {
        return error.what();
    }
    return "bound";
}

// Accepts the number, one CR LF and a single non-empty line that ends in neither a space nor a
// line break. Used with regex_match, which must match the whole text, it also rejects a line break
// left over at the end of the system's message.
const std::regex systemErrorForm("Socket Error # -?[0-9]+\r\n[^\r\n]*[^\r\n ]");

TEST(UdpSocketOpen, OnPortZeroTheSystemChoosesAPort)
{
    // Binding to port 0 lets the system pick, so localPort has to report the port really bound and
    // not the 0 asked for.
    UdpSocket socket(0);
    EXPECT_NE(socket.localPort(), 0);
}

TEST(UdpSocketOpen, OnAFixedPortBindsThatPort)
{
    const std::uint16_t port = freePort();
    UdpSocket socket(port);
    EXPECT_EQ(socket.localPort(), port);
}

TEST(UdpSocketOpen, AllowsBroadcast)
{
    UdpSocket socket(0);
    // A system may report a switched-on flag as any non-zero number, so the test doesn't insist on
    // 1.
    EXPECT_NE(socket.intOption(net::OptionLevelSocket, net::OptionBroadcast), 0);
}

TEST(UdpSocketOpen, EnlargesTheReceiveBuffer)
{
    UdpSocket socket(0);
    // The system may grant another size than the one requested, so only a lower bound of 262144
    // bytes is checked and the real figure goes into the test report.
    const int granted = socket.intOption(net::OptionLevelSocket, net::OptionReceiveBuffer);
    RecordProperty("receive_buffer_bytes", granted);
    EXPECT_GE(granted, 256 * 1024);
}

TEST(UdpSocketOpen, OnATakenPortGivesTheBindText)
{
    // Both holders stay open during the attempt: first another UdpSocket, then a peer of a
    // different class, and the text must be the same.
    UdpSocket first(0);
    EXPECT_EQ(bindFailure(first.localPort()), "Could not bind socket. Address and port are already in use.");
    LoopbackPeer peer;
    EXPECT_EQ(bindFailure(peer.port()), "Could not bind socket. Address and port are already in use.");
}

TEST(UdpSocketClose, FreesThePortAtOnce)
{
    // Declared outside the inner block because the number is needed after the socket is destroyed.
    // Each temporary below is destroyed within its own statement, so the second bind finds the
    // port free again.
    std::uint16_t port = 0;
    {
        UdpSocket socket(0);
        port = socket.localPort();
    }
    EXPECT_NO_THROW(UdpSocket { port });
    EXPECT_NO_THROW(LoopbackPeer { port });
}

TEST(UdpSocketOption, IsPassedThroughUnchanged)
{
    UdpSocket socket(0);
    const int ttl = 32;
    socket.setOption(net::OptionLevelIp, net::OptionMulticastTtl, &ttl, sizeof ttl);
    EXPECT_EQ(socket.intOption(net::OptionLevelIp, net::OptionMulticastTtl), 32);
}

TEST(UdpSocketOption, ThatTheSystemRefusesGivesTheSystemsError)
{
    UdpSocket socket(0);
    const int ttl = 32;
    try {
        // The value is valid but its length of 0 isn't, so the refusal has to come from the
        // system.
        socket.setOption(net::OptionLevelIp, net::OptionMulticastTtl, &ttl, 0);
        FAIL() << "accepted";
    } catch (const net::SocketError& error) {
        EXPECT_TRUE(std::regex_match(std::string(error.what()), systemErrorForm)) << error.what();
    }
}

TEST(UdpSocketSend, ReachesThePeerFromTheLocalPort)
{
    UdpSocket socket(0);
    LoopbackPeer peer;
    const auto bytes = pattern(41, 0x48);
    socket.sendTo({ net::LoopbackAddress, peer.port() }, bytes);
    const auto received = peer.receive();
    ASSERT_TRUE(received);
    EXPECT_EQ(received->bytes, bytes);
    // Sending must use the bound socket, so that an answer to the sender's port comes back to it.
    EXPECT_EQ(received->senderPort, socket.localPort());
}

// GoogleTest builds a new fixture for each test, so neither pending datagrams nor an interrupt
// carry over from one test to the next.
class UdpSocketReceive : public testing::Test
{
protected:
    UdpSocket socket { 0 };
    LoopbackPeer peer;

    void send(const std::vector<std::uint8_t>& bytes) { peer.sendTo(socket.localPort(), bytes); }
};

TEST_F(UdpSocketReceive, NothingPendingWhenNothingArrived)
{
    EXPECT_EQ(socket.receive().status, Status::NothingPending);
}

TEST_F(UdpSocketReceive, GivesBytesAndSenderUpToTheLimit)
{
    // A UDP datagram may be empty, so size 0 must give Received and not NothingPending.
    // MaxDatagramSize itself is still within the limit.
    for (const std::size_t size :
        { std::size_t { 0 }, std::size_t { 1 }, std::size_t { 53 }, UdpSocket::MaxDatagramSize }) {
        const auto bytes = pattern(size, static_cast<std::uint8_t>(size));
        send(bytes);
        const auto received = nextReceive(socket);
        ASSERT_TRUE(received) << size;
        EXPECT_EQ(received->status, Status::Received) << size;
        EXPECT_EQ(received->bytes, bytes) << size;
        EXPECT_EQ(received->sender.address, net::LoopbackAddress);
        EXPECT_EQ(received->sender.port, peer.port());
    }
}

TEST_F(UdpSocketReceive, DropsADatagramOverTheLimitAndGoesOn)
{
    // One byte too many, and the largest UDP payload over IPv4: 65535 less 20 bytes of IP header
    // and 8 of UDP header is 65507. Each must use up exactly one receive.
    for (const std::size_t size : { UdpSocket::MaxDatagramSize + 1, std::size_t { 65507 } }) {
        send(pattern(size));
        const auto dropped = nextReceive(socket);
        ASSERT_TRUE(dropped) << size;
        EXPECT_EQ(dropped->status, Status::Dropped) << size;
    }
    send(pattern(5));
    const auto next = nextReceive(socket);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->status, Status::Received);
    EXPECT_EQ(next->bytes, pattern(5));
}

TEST_F(UdpSocketReceive, GoesOnAfterASendToAClosedPort)
{
    // With no listener on that port, the system may answer with an ICMP "port unreachable". The
    // pause lets it reach the socket before the real datagram is sent.
    socket.sendTo({ net::LoopbackAddress, freePort() }, pattern(3));
    std::this_thread::sleep_for(50ms);
    send(pattern(4));
    // The very next receive gets the datagram: no "port unreachable" failure comes first (on
    // Windows only SIO_UDP_CONNRESET switched off keeps it away).
    const auto received = nextReceive(socket);
    ASSERT_TRUE(received);
    EXPECT_EQ(received->status, Status::Received);
    EXPECT_EQ(received->bytes, pattern(4));

    // The same again for receiveBatch, which must not be disturbed by the unreachable port either.
    socket.sendTo({ net::LoopbackAddress, freePort() }, pattern(3));
    std::this_thread::sleep_for(50ms);
    send(pattern(5));
    const Batches batches = receiveBatches(socket, 1);
    ASSERT_EQ(batches.datagrams.size(), 1u);
    EXPECT_EQ(batches.datagrams[0].bytes, pattern(5));
}

TEST_F(UdpSocketReceive, ABatchIsEmptyWhenNothingArrived)
{
    EXPECT_TRUE(socket.receiveBatch().empty());
}

TEST_F(UdpSocketReceive, ABatchTakesWhatIsPendingInOrderEachDatagramWholeAndFromItsSender)
{
    // More than two batches' worth, of sizes from empty to the limit, so that every slot holds a different
    // length and a slot that overlapped its neighbour would spoil its bytes.
    const std::size_t count = 2 * UdpSocket::MaxBatchSize + 7;
    const std::size_t sizes[] = { 0, 1, 53, 1000, UdpSocket::MaxDatagramSize - 1, UdpSocket::MaxDatagramSize };
    std::vector<std::vector<std::uint8_t>> sent;
    for (std::size_t i = 0; i < count; ++i) {
        // The seed is the position, so neighbouring datagrams differ in content as well as in
        // length.
        sent.push_back(pattern(sizes[i % std::size(sizes)], static_cast<std::uint8_t>(i)));
        send(sent.back());
    }
    // All of them pending before the first receive.
    std::this_thread::sleep_for(100ms);

    const Batches batches = receiveBatches(socket, count);
    ASSERT_EQ(batches.datagrams.size(), count);
    for (std::size_t i = 0; i < count; ++i) {
        ASSERT_EQ(batches.datagrams[i].bytes, sent[i]) << i;
        ASSERT_EQ(batches.datagrams[i].sender.address, net::LoopbackAddress) << i;
        ASSERT_EQ(batches.datagrams[i].sender.port, peer.port()) << i;
    }
    // With everything queued beforehand the first batch has to be full. The later ones only have
    // to respect the maximum.
    EXPECT_EQ(batches.sizes.front(), UdpSocket::MaxBatchSize);
    EXPECT_LE(*std::max_element(batches.sizes.begin(), batches.sizes.end()), UdpSocket::MaxBatchSize);
}

TEST_F(UdpSocketReceive, ABatchLeavesOutDatagramsOverTheLimitAndKeepsTheOthersInOrder)
{
    const std::vector<std::size_t> sizes
        = { 5, UdpSocket::MaxDatagramSize + 1, 0, 65507, UdpSocket::MaxDatagramSize, 7 };
    for (std::size_t i = 0; i < sizes.size(); ++i)
        send(pattern(sizes[i], static_cast<std::uint8_t>(i)));
    std::this_thread::sleep_for(50ms);

    const Batches batches = receiveBatches(socket, 4);
    ASSERT_EQ(batches.datagrams.size(), 4u);
    // Seeds are the positions in sizes. The oversized datagrams stood at 1 and 3, so the survivors
    // carry seeds 0, 2, 4 and 5.
    EXPECT_EQ(batches.datagrams[0].bytes, pattern(5, 0));
    EXPECT_EQ(batches.datagrams[1].bytes, pattern(0, 2));
    EXPECT_EQ(batches.datagrams[2].bytes, pattern(UdpSocket::MaxDatagramSize, 4));
    EXPECT_EQ(batches.datagrams[3].bytes, pattern(7, 5));
    // The oversized datagrams must have been taken off the queue, not left for a later batch.
    EXPECT_TRUE(socket.receiveBatch().empty());
}

TEST_F(UdpSocketReceive, KeepsABurstOfAThousandInOrder)
{
    // All are sent before the first receive, so the socket's buffer has to hold 53000 bytes of
    // payload plus the system's overhead.
    constexpr int count = 1000;
    for (int i = 0; i < count; ++i) {
        auto bytes = pattern(53);
        // The first two bytes carry the sequence number, high byte first: 999 gives 3 and 231, and
        // 3 * 256 + 231 is 999 again.
        bytes[0] = static_cast<std::uint8_t>(i >> 8);
        bytes[1] = static_cast<std::uint8_t>(i);
        send(bytes);
    }
    for (int i = 0; i < count; ++i) {
        const auto received = nextReceive(socket);
        ASSERT_TRUE(received) << "datagram " << i << " lost";
        ASSERT_EQ(received->status, Status::Received) << i;
        ASSERT_EQ(received->bytes.size(), 53u);
        ASSERT_EQ(received->bytes[0] * 256 + received->bytes[1], i);
    }
}

TEST_F(UdpSocketReceive, AWaitEndsWhenADatagramArrivesAndLeavesItToReceive)
{
    std::thread sender([&] {
        std::this_thread::sleep_for(50ms);
        send(pattern(6));
    });
    const bool pending = socket.waitForDatagram();
    // Joined before the first ASSERT, because a failing ASSERT returns from the test and
    // destroying a joinable std::thread ends the program.
    sender.join();
    ASSERT_TRUE(pending);
    // A single receive without polling: once the wait has returned true, the datagram must already
    // be there.
    const auto received = socket.receive();
    EXPECT_EQ(received.status, Status::Received);
    EXPECT_EQ(std::vector<std::uint8_t>(received.bytes.begin(), received.bytes.end()), pattern(6));

    // Every datagram still pending ends a wait at once, also the ones that arrived before it began.
    for (std::uint8_t i = 0; i < 3; ++i)
        send(pattern(4, i));
    for (std::uint8_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(socket.waitForDatagram()) << int(i);
        ASSERT_EQ(nextReceive(socket)->bytes, pattern(4, i));
    }
}

TEST_F(UdpSocketReceive, AnInterruptFromAnotherThreadEndsTheWaitAndEveryLaterOne)
{
    const auto start = std::chrono::steady_clock::now();
    std::thread interrupter([&] {
        std::this_thread::sleep_for(50ms);
        socket.interruptWait();
    });
    const bool pending = socket.waitForDatagram();
    interrupter.join();
    EXPECT_FALSE(pending);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 50ms);

    // The interrupt stays in force: even a pending datagram doesn't make the wait return true. The
    // second call shows that the first didn't use the interrupt up.
    send(pattern(2));
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(socket.waitForDatagram());
    EXPECT_FALSE(socket.waitForDatagram());
}

} // namespace
