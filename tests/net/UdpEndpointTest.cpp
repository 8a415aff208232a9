#include "UdpEndpoint.h"
#include "LoopbackPeer.h"
#include "SocketError.h"
#include "UnresolvableName.h"
#include "UdpSocket.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

namespace
{

const char* const bindText = "Could not bind socket. Address and port are already in use.";
const std::regex systemErrorForm("Socket Error # -?[0-9]+\r\n[^\r\n]*[^\r\n ]");

class Recorder : public QObject
{
public:
    explicit Recorder(UdpEndpoint& endpoint)
    {
        connect(&endpoint, &UdpEndpoint::datagramReceived, this,
            [this](const ReceivedDatagram& datagram) { datagrams.push_back(datagram); });
        connect(&endpoint, &UdpEndpoint::drainFinished, this, [this] {
            ++finishes;
            datagramsAtLastFinish = datagrams.size();
        });
    }

    std::vector<ReceivedDatagram> datagrams;
    int finishes = 0;
    std::size_t datagramsAtLastFinish = 0;
};

Bytes bytesOf(const QByteArray& data)
{
    return { data.begin(), data.end() };
}

Bytes pattern(std::size_t size, std::uint8_t seed = 0)
{
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(seed + i * 13);
    return bytes;
}

Bytes numbered(int number)
{
    auto bytes = pattern(53, static_cast<std::uint8_t>(number));
    bytes[0] = static_cast<std::uint8_t>(number >> 8);
    bytes[1] = static_cast<std::uint8_t>(number);
    return bytes;
}

int numberOf(const QByteArray& data)
{
    return static_cast<std::uint8_t>(data[0]) * 256 + static_cast<std::uint8_t>(data[1]);
}

std::uint16_t freePort()
{
    return LoopbackPeer().port();
}

std::string errorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const net::SocketError& error) {
        return error.what();
    }
    return "no error";
}

class UdpEndpointTest : public testing::Test
{
protected:
    UdpEndpoint endpoint;
    Recorder received { endpoint };
    LoopbackPeer peer;

    void openOnSystemPort()
    {
        endpoint.setDefaultPort(0);
        endpoint.setActive(true);
    }

    void sendFromPeer(const Bytes& bytes) { peer.sendTo(endpoint.localPort(), bytes); }

    void sendToPeer(const QString& host, int port, const Bytes& bytes)
    {
        endpoint.send(host, port, bytes.data(), bytes.size());
    }

    bool waitForDatagrams(std::size_t count, int milliseconds = 3000)
    {
        return QTest::qWaitFor([&] { return received.datagrams.size() >= count; }, milliseconds);
    }
};

TEST_F(UdpEndpointTest, OnPortZeroReportsTheChosenPortAndDeliversWithSenderAndLocalPort)
{
    openOnSystemPort();
    ASSERT_TRUE(endpoint.active());
    ASSERT_NE(endpoint.localPort(), 0);

    sendFromPeer({ 1, 2, 3 });
    ASSERT_TRUE(waitForDatagrams(1));
    const ReceivedDatagram& datagram = received.datagrams[0];
    EXPECT_EQ(bytesOf(datagram.data), (Bytes { 1, 2, 3 }));
    EXPECT_EQ(datagram.senderAddress, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(datagram.senderPort, peer.port());
    EXPECT_EQ(datagram.localPort, endpoint.localPort());
}

TEST_F(UdpEndpointTest, OpensOnTheLow16BitsOfTheDefaultPort)
{
    for (const int offset : { 0, 65536, -65536, 3 * 65536 }) {
        const std::uint16_t port = freePort();
        endpoint.setDefaultPort(port + offset);
        endpoint.setActive(true);
        EXPECT_EQ(endpoint.localPort(), port) << offset;
        sendFromPeer({ 7 });
        EXPECT_TRUE(waitForDatagrams(1)) << offset;
        EXPECT_EQ(received.datagrams.at(0).localPort, port);
        received.datagrams.clear();
        endpoint.setActive(false);
    }
}

TEST_F(UdpEndpointTest, ADefaultPortSetWhileOpenTakesEffectAtTheNextOpen)
{
    openOnSystemPort();
    const std::uint16_t first = endpoint.localPort();
    const std::uint16_t second = freePort();
    endpoint.setDefaultPort(second);
    endpoint.setActive(true);
    endpoint.ensureOpen();
    EXPECT_EQ(endpoint.localPort(), first);

    endpoint.setActive(false);
    endpoint.setActive(true);
    ASSERT_EQ(endpoint.localPort(), second);
    peer.sendTo(first, Bytes { 1 });
    peer.sendTo(second, Bytes { 2 });
    ASSERT_TRUE(waitForDatagrams(1));
    QTest::qWait(100);
    ASSERT_EQ(received.datagrams.size(), 1u);
    EXPECT_EQ(bytesOf(received.datagrams[0].data), Bytes { 2 });
    EXPECT_EQ(received.datagrams[0].localPort, second);
}

TEST_F(UdpEndpointTest, ATakenPortGivesTheBindTextAndLeavesTheEndpointClosed)
{
    const LoopbackPeer holder;
    endpoint.setDefaultPort(holder.port());
    const int ttl = 32;
    const Bytes bytes { 1 };
    const std::function<void()> opens[] = {
        [&] { endpoint.setActive(true); },
        [&] { endpoint.ensureOpen(); },
        [&] { sendToPeer(QStringLiteral("127.0.0.1"), peer.port(), bytes); },
        [&] { endpoint.setSocketOption(net::OptionLevelIp, net::OptionMulticastTtl, &ttl, sizeof ttl); },
    };
    for (const auto& open : opens) {
        EXPECT_EQ(errorOf(open), bindText);
        EXPECT_FALSE(endpoint.active());
        EXPECT_EQ(endpoint.localPort(), 0);
    }
    EXPECT_FALSE(peer.receive(100ms));

    UdpEndpoint other;
    openOnSystemPort();
    other.setDefaultPort(endpoint.localPort());
    EXPECT_EQ(errorOf([&] { other.setActive(true); }), bindText);
    EXPECT_FALSE(other.active());
}

TEST_F(UdpEndpointTest, SendReachesLoopbackByEveryNameFromTheLocalPort)
{
    openOnSystemPort();
    for (const char* host : { "LOCALHOST", "localhost", "LocalHost", "127.0.0.1" }) {
        const Bytes bytes = pattern(10, static_cast<std::uint8_t>(host[1]));
        sendToPeer(QString::fromLatin1(host), peer.port(), bytes);
        const auto datagram = peer.receive();
        ASSERT_TRUE(datagram) << host;
        EXPECT_EQ(datagram->bytes, bytes) << host;
        EXPECT_EQ(datagram->senderPort, endpoint.localPort()) << host;
    }
}

TEST_F(UdpEndpointTest, SendTakesThePortModulo65536)
{
    openOnSystemPort();
    for (const int offset : { 65536, -65536, 2 * 65536 }) {
        sendToPeer(QStringLiteral("127.0.0.1"), peer.port() + offset, { 5, 6 });
        const auto datagram = peer.receive();
        ASSERT_TRUE(datagram) << offset;
        EXPECT_EQ(datagram->bytes, (Bytes { 5, 6 })) << offset;
    }
}

TEST_F(UdpEndpointTest, SendOnAClosedEndpointOpensItOnTheDefaultPort)
{
    const std::uint16_t port = freePort();
    endpoint.setDefaultPort(port);
    sendToPeer(QStringLiteral("127.0.0.1"), peer.port(), { 9 });
    EXPECT_TRUE(endpoint.active());
    EXPECT_EQ(endpoint.localPort(), port);
    const auto datagram = peer.receive();
    ASSERT_TRUE(datagram);
    EXPECT_EQ(datagram->senderPort, port);
}

TEST_F(UdpEndpointTest, AnUnresolvableNameGivesTheSystemsErrorAndSendsNothing)
{
    openOnSystemPort();
    const std::string text = errorOf([&] { sendToPeer(QString::fromLatin1(UnresolvableName), peer.port(), { 1 }); });
    EXPECT_TRUE(std::regex_match(text, systemErrorForm)) << text;
    EXPECT_FALSE(peer.receive(100ms));
}

TEST_F(UdpEndpointTest, ASocketOptionOpensAClosedEndpointAndARefusedOneGivesTheSystemsError)
{
    const int ttl = 32;
    endpoint.setDefaultPort(0);
    endpoint.setSocketOption(net::OptionLevelIp, net::OptionMulticastTtl, &ttl, sizeof ttl);
    EXPECT_TRUE(endpoint.active());

    const std::string text
        = errorOf([&] { endpoint.setSocketOption(net::OptionLevelIp, net::OptionMulticastTtl, &ttl, 0); });
    EXPECT_TRUE(std::regex_match(text, systemErrorForm)) << text;
    EXPECT_TRUE(endpoint.active());
}

TEST_F(UdpEndpointTest, DeliversUpTo8192BytesAndEmptyDatagramsAndDropsLongerOnes)
{
    openOnSystemPort();
    sendFromPeer(pattern(8192, 1));
    sendFromPeer(pattern(8193, 2));
    sendFromPeer({});
    sendFromPeer(pattern(65507, 3));
    sendFromPeer({ 42 });
    ASSERT_TRUE(waitForDatagrams(3));
    QTest::qWait(100);
    ASSERT_EQ(received.datagrams.size(), 3u);
    EXPECT_EQ(bytesOf(received.datagrams[0].data), pattern(8192, 1));
    EXPECT_TRUE(received.datagrams[1].data.isEmpty());
    EXPECT_EQ(bytesOf(received.datagrams[2].data), Bytes { 42 });
}

TEST_F(UdpEndpointTest, ReceivingGoesOnAfterASendToAClosedPort)
{
    openOnSystemPort();
    sendToPeer(QStringLiteral("127.0.0.1"), freePort(), { 1 });
    QTest::qWait(50);
    sendFromPeer({ 2 });
    ASSERT_TRUE(waitForDatagrams(1));
    EXPECT_EQ(bytesOf(received.datagrams[0].data), Bytes { 2 });
}

TEST_F(UdpEndpointTest, AfterCloseNothingIsDeliveredAndThePortIsFreeAtOnce)
{
    openOnSystemPort();
    const std::uint16_t port = endpoint.localPort();
    for (int i = 0; i < 5; ++i)
        sendFromPeer(numbered(i));

    endpoint.setActive(false);
    EXPECT_FALSE(endpoint.active());
    EXPECT_EQ(endpoint.localPort(), 0);
    EXPECT_NO_THROW(LoopbackPeer { port });
    EXPECT_NO_THROW(endpoint.setActive(false));
    QTest::qWait(100);
    EXPECT_TRUE(received.datagrams.empty());
}

TEST_F(UdpEndpointTest, ClosingInsideTheReadHandlerStopsDeliveryAtOnce)
{
    openOnSystemPort();
    QObject::connect(&endpoint, &UdpEndpoint::datagramReceived, &received, [this] { endpoint.setActive(false); });
    for (int i = 0; i < 10; ++i)
        sendFromPeer(numbered(i));
    ASSERT_TRUE(waitForDatagrams(1));
    QTest::qWait(100);
    EXPECT_EQ(received.datagrams.size(), 1u);
    EXPECT_FALSE(endpoint.active());
}

TEST_F(UdpEndpointTest, DeliversWhileAModalLoopRuns)
{
    openOnSystemPort();
    bool modalLoopDone = false;
    std::size_t deliveredInsideModalLoop = 0;
    QTimer::singleShot(0, &received, [&] {
        QEventLoop modal;
        QObject::connect(&endpoint, &UdpEndpoint::datagramReceived, &modal, [&] {
            if (received.datagrams.size() == 3)
                modal.quit();
        });
        QTimer::singleShot(3000, &modal, &QEventLoop::quit);
        for (int i = 0; i < 3; ++i)
            sendFromPeer(numbered(i));
        modal.exec();
        deliveredInsideModalLoop = received.datagrams.size();
        modalLoopDone = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return modalLoopDone; }, 5000));
    EXPECT_EQ(deliveredInsideModalLoop, 3u);
}

TEST_F(UdpEndpointTest, ReadEventsRunOneAtATimeEvenWhenAHandlerWaitsInANestedLoop)
{
    openOnSystemPort();
    int depth = 0;
    int deepest = 0;
    QObject::connect(&endpoint, &UdpEndpoint::datagramReceived, &received, [&] {
        deepest = std::max(deepest, ++depth);
        if (received.datagrams.size() == 1) {
            QEventLoop nested;
            QTimer::singleShot(100, &nested, &QEventLoop::quit);
            nested.exec();
        }
        --depth;
    });
    for (int i = 0; i < 5; ++i)
        sendFromPeer(numbered(i));
    ASSERT_TRUE(waitForDatagrams(5));
    EXPECT_EQ(deepest, 1);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(numberOf(received.datagrams[i].data), i);
}

TEST_F(UdpEndpointTest, AThousandDatagramsBackToBackArriveCompleteAndInOrder)
{
    openOnSystemPort();
    constexpr int count = 1000;
    const std::uint16_t port = endpoint.localPort();
    std::thread sender([&] {
        for (int i = 0; i < count; ++i)
            peer.sendTo(port, numbered(i));
    });
    const bool complete = waitForDatagrams(count, 10000);
    sender.join();
    ASSERT_TRUE(complete) << received.datagrams.size() << " of " << count;
    for (int i = 0; i < count; ++i) {
        ASSERT_EQ(bytesOf(received.datagrams[i].data), numbered(i)) << i;
    }
    EXPECT_EQ(received.datagramsAtLastFinish, static_cast<std::size_t>(count));
}

TEST_F(UdpEndpointTest, AFloodLeavesTheEventLoopTurnsBetweenBatches)
{
    openOnSystemPort();
    constexpr int count = 200;
    std::size_t deliveredWhenLoopTookItsTurn = 0;
    QObject::connect(&endpoint, &UdpEndpoint::datagramReceived, &received, [&] {
        if (received.datagrams.size() == 1)
            QTimer::singleShot(0, &received, [&] { deliveredWhenLoopTookItsTurn = received.datagrams.size(); });
        // A slow handler: the batch must end on time, not on count.
        QElapsedTimer busy;
        busy.start();
        while (busy.nsecsElapsed() < 200'000) { }
    });
    for (int i = 0; i < count; ++i)
        sendFromPeer(numbered(i));
    ASSERT_TRUE(waitForDatagrams(count, 10000));
    EXPECT_GT(deliveredWhenLoopTookItsTurn, 0u);
    EXPECT_LT(deliveredWhenLoopTookItsTurn, static_cast<std::size_t>(count));
    EXPECT_GT(received.finishes, 1);
}

} // namespace
