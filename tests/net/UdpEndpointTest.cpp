#include "net/UdpEndpoint.h"
#include "net/SocketError.h"
#include "net/UdpSocket.h"
#include "tests/support/FreePort.h"
#include "tests/support/LoopbackPeer.h"
#include "tests/support/ProcessResources.h"
#include "tests/support/QStringPrinting.h"
#include "tests/support/RowNames.h"
#include "tests/support/UnresolvableName.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;
using net::ReceivedDatagram;
using net::UdpEndpoint;

namespace
{

using rows::PrintTo;
// The whole text expected for a taken port; other failures are matched against the form below.
const char* const bindText = "Could not bind socket. Address and port are already in use.";
// A line with the number, CR LF, then one line of text that doesn't end in a blank: "Socket Error
// # 22\r\nInvalid argument" fits, and the same with a blank or line break at its end does not.
const std::regex systemErrorForm("Socket Error # -?[0-9]+\r\n[^\r\n]*[^\r\n ]");

class Recorder : public QObject
{
public:
    explicit Recorder(UdpEndpoint& endpoint)
    {
        // Qt calls handlers in the order they were connected, and this one is connected before a
        // test can add its own.
        connect(&endpoint, &UdpEndpoint::datagramReceived, this,
            [this](const ReceivedDatagram& datagram) { datagrams.push_back(datagram); });
        connect(&endpoint, &UdpEndpoint::drainFinished, this, [this] {
            ++finishes;
            datagramsAtLastFinish = datagrams.size();
        });
    }

    std::vector<ReceivedDatagram> datagrams;
    int finishes = 0;
    // Equals the number of datagrams at the end of a test only if a drainFinished followed the
    // last of them.
    std::size_t datagramsAtLastFinish = 0;
};

Bytes bytesOf(const QByteArray& data)
{
    return { data.begin(), data.end() };
}

// Byte i is seed + 13 * i modulo 256, so seed 1 gives 1, 14, 27. Different seeds tell datagrams of
// one size apart.
Bytes pattern(std::size_t size, std::uint8_t seed = 0)
{
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(seed + i * 13);
    return bytes;
}

// Puts the number in the first two bytes, high byte first: 300 gives 1 and 44. The size must be at
// least 2, and numbers above 65535 wrap around.
Bytes numbered(int number, std::size_t size = 53)
{
    auto bytes = pattern(size, static_cast<std::uint8_t>(number));
    bytes[0] = static_cast<std::uint8_t>(number >> 8);
    bytes[1] = static_cast<std::uint8_t>(number);
    return bytes;
}

int numberOf(const QByteArray& data)
{
    // Without the casts a byte above 127 could count as negative where char is signed.
    return static_cast<std::uint8_t>(data[0]) * 256 + static_cast<std::uint8_t>(data[1]);
}

// Returns a text for success too, so that a missing error shows as a plain mismatch. Exceptions of
// other types pass through.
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
    // Declared before the Recorder, which connects to it on construction and is destroyed before
    // it.
    UdpEndpoint endpoint;
    Recorder received { endpoint };
    LoopbackPeer peer;

    void openOnSystemPort()
    {
        // Port 0 lets the system choose a free port, which localPort() then reports.
        endpoint.setDefaultPort(0);
        endpoint.setActive(true);
    }

    // Asks for the port at each call, so after a reopen the peer sends to the new one.
    void sendFromPeer(const Bytes& bytes) { peer.sendTo(endpoint.localPort(), bytes); }

    void sendToPeer(const QString& host, int port, const Bytes& bytes)
    {
        endpoint.send(host, port, bytes.data(), bytes.size());
    }

    bool waitForDatagrams(std::size_t count, int milliseconds = 10000)
    {
        return QTest::qWaitFor([&] { return received.datagrams.size() >= count; }, milliseconds);
    }

    // Holds the UI thread until the receiving thread has queued count datagrams; the limit only guards a failure.
    bool untilQueued(std::size_t count)
    {
        const auto limit = std::chrono::steady_clock::now() + 10s;
        while (endpoint.queuedDatagrams() < count && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(1ms);
        return endpoint.queuedDatagrams() >= count;
    }

    // Numbered datagrams while the test holds the UI thread, paced so that the receiving thread keeps up
    // and the system's receive buffer never overflows.
    void floodFromPeer(int count, std::size_t size)
    {
        for (int i = 0; i < count; ++i) {
            // The number follows the order of sending, so a gap later shows a lost datagram and a
            // fall shows a swapped pair.
            sendFromPeer(numbered(i, size));
            if (i % 256 == 255)
                std::this_thread::sleep_for(1ms);
        }
    }

    void deliverUntilQuiet()
    {
        // Ends after 300 ms of events that brought nothing new. It serves where the total can't be
        // known because the queue has a limit.
        std::size_t before = 0;
        do {
            before = received.datagrams.size();
            QTest::qWait(300);
        } while (received.datagrams.size() != before);
    }
};

// Both a few datagrams and more than the queue holds, so that the receiving thread waits for room.
struct Backlog {
    const char* name;
    int count;
    std::size_t size;
    // Where false, the tests ask just that some but not all arrive, since the exact number depends
    // on timing.
    bool allQueued;
};

const Backlog backlogs[] = {
    { "AFewDatagrams", 5, 53, true },
    { "MoreThanTheQueueHolds", 16384, net::UdpSocket::MaxDatagramSize, false },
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
    // Adding multiples of 65536 leaves the low 16 bits alone: for port 50000, both 115536 and
    // -15536 open 50000.
    for (const int offset : { 0, 65536, -65536, 3 * 65536 }) {
        const std::uint16_t port = freePort();
        endpoint.setDefaultPort(port + offset);
        endpoint.setActive(true);
        EXPECT_EQ(endpoint.localPort(), port) << offset;
        sendFromPeer({ 7 });
        EXPECT_TRUE(waitForDatagrams(1)) << offset;
        EXPECT_EQ(received.datagrams.at(0).localPort, port);
        // Cleared so that the next round's wait needs a datagram of its own.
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
    // On an open endpoint neither call may move it to the new port.
    endpoint.setActive(true);
    endpoint.ensureOpen();
    EXPECT_EQ(endpoint.localPort(), first);

    endpoint.setActive(false);
    endpoint.setActive(true);
    ASSERT_EQ(endpoint.localPort(), second);
    // The old port was given up by the close, so this datagram must not turn up.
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
    // Keeps its port bound for the whole test, so each attempt to open on it fails.
    const LoopbackPeer holder;
    endpoint.setDefaultPort(holder.port());
    const Bytes bytes { 1 };
    // Two calls that open outright and two that open as a side effect; all must give the same text
    // and leave the endpoint closed.
    const std::function<void()> opens[] = {
        [&] { endpoint.setActive(true); },
        [&] { endpoint.ensureOpen(); },
        [&] { sendToPeer(QStringLiteral("127.0.0.1"), peer.port(), bytes); },
        [&] { endpoint.setMulticastTimeToLive(32); },
    };
    for (const auto& open : opens) {
        EXPECT_EQ(errorOf(open), bindText);
        EXPECT_FALSE(endpoint.active());
        EXPECT_EQ(endpoint.localPort(), 0);
    }
    // The failed send must not have gone out from some other port either.
    EXPECT_FALSE(peer.receive(100ms));

    // The same must hold between two endpoints, so an endpoint must not share its port.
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
    // A port known beforehand shows that the send opened the default port and not one the system
    // picked.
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

TEST_F(UdpEndpointTest, AMulticastTimeToLiveOpensAClosedEndpointAndARefusedOneGivesTheSystemsError)
{
    endpoint.setDefaultPort(0);
    endpoint.setMulticastTimeToLive(32);
    EXPECT_TRUE(endpoint.active());

    // A time-to-live is one byte on the wire.
    const std::string text = errorOf([&] { endpoint.setMulticastTimeToLive(256); });
    EXPECT_TRUE(std::regex_match(text, systemErrorForm)) << text;
    // A refused option leaves the endpoint open.
    EXPECT_TRUE(endpoint.active());
}

TEST_F(UdpEndpointTest, DeliversUpTo8192BytesAndEmptyDatagramsAndDropsLongerOnes)
{
    openOnSystemPort();
    // Sizes at the limit, one byte over it, empty, and 65507, the most that UDP over IPv4 carries
    // (65535 - 20 - 8). The short one at the end shows that receiving goes on after a drop, so
    // three of the five arrive.
    sendFromPeer(pattern(8192, 1));
    sendFromPeer(pattern(8193, 2));
    sendFromPeer({});
    sendFromPeer(pattern(65507, 3));
    sendFromPeer({ 42 });
    ASSERT_TRUE(waitForDatagrams(3));
    // Time for a datagram that should have been dropped to show up after all.
    QTest::qWait(100);
    ASSERT_EQ(received.datagrams.size(), 3u);
    EXPECT_EQ(bytesOf(received.datagrams[0].data), pattern(8192, 1));
    EXPECT_TRUE(received.datagrams[1].data.isEmpty());
    EXPECT_EQ(bytesOf(received.datagrams[2].data), Bytes { 42 });
}

TEST_F(UdpEndpointTest, ReceivingGoesOnAfterASendToAClosedPort)
{
    openOnSystemPort();
    // Nothing listens on that port, so the system may report it as unreachable, and on some
    // platforms that comes back as an error of a later receive. It must not end the receiving.
    sendToPeer(QStringLiteral("127.0.0.1"), freePort(), { 1 });
    QTest::qWait(50);
    sendFromPeer({ 2 });
    ASSERT_TRUE(waitForDatagrams(1));
    EXPECT_EQ(bytesOf(received.datagrams[0].data), Bytes { 2 });
}

TEST_F(UdpEndpointTest, ClosingDeliversWhatTheThreadHandedOverThenNothingAndFreesThePortAtOnce)
{
    openOnSystemPort();
    const std::uint16_t port = endpoint.localPort();
    std::vector<bool> activeWhenDelivered;
    QObject::connect(&endpoint, &UdpEndpoint::datagramReceived, &received,
        [&] { activeWhenDelivered.push_back(endpoint.active()); });
    for (int i = 0; i < 5; ++i)
        sendFromPeer(numbered(i));
    // Holding the UI thread: the receiving thread queues them and posts its wake-up.
    ASSERT_TRUE(untilQueued(5));

    endpoint.setActive(false);
    ASSERT_EQ(received.datagrams.size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(numberOf(received.datagrams[i].data), i);
    EXPECT_EQ(received.datagrams[0].localPort, port);
    EXPECT_EQ(activeWhenDelivered, std::vector<bool>(5, false));
    EXPECT_EQ(received.datagramsAtLastFinish, 5u);
    EXPECT_FALSE(endpoint.active());
    EXPECT_EQ(endpoint.localPort(), 0);
    EXPECT_NO_THROW(LoopbackPeer { port });
    EXPECT_NO_THROW(endpoint.setActive(false));
    QTest::qWait(100);
    EXPECT_EQ(received.datagrams.size(), 5u);
}

TEST_F(UdpEndpointTest, DeliverQueuedHandsOverAtOnceWhatTheThreadQueuedAndDeliveryGoesOn)
{
    openOnSystemPort();
    sendFromPeer(numbered(1));
    ASSERT_TRUE(waitForDatagrams(1));
    // Within the spacing of deliveries: it would wait for the next one.
    sendFromPeer(numbered(2));
    ASSERT_TRUE(untilQueued(1));

    endpoint.deliverQueued();
    ASSERT_EQ(received.datagrams.size(), 2u);
    EXPECT_EQ(numberOf(received.datagrams[1].data), 2);
    EXPECT_EQ(received.datagramsAtLastFinish, 2u);
    endpoint.deliverQueued();
    QTest::qWait(100);
    EXPECT_EQ(received.datagrams.size(), 2u);

    sendFromPeer(numbered(3));
    ASSERT_TRUE(waitForDatagrams(3));
    EXPECT_EQ(numberOf(received.datagrams[2].data), 3);
}

TEST_F(UdpEndpointTest, DeliverQueuedInsideAReadHandlerLetsNothingOvertakeIt)
{
    openOnSystemPort();
    std::size_t deliveredInsideHandler = 0;
    QObject::connect(&endpoint, &UdpEndpoint::datagramReceived, &received, [&] {
        if (received.datagrams.size() != 1)
            return;
        sendFromPeer(numbered(2));
        EXPECT_TRUE(untilQueued(1));
        endpoint.deliverQueued();
        deliveredInsideHandler = received.datagrams.size();
    });
    sendFromPeer(numbered(1));
    ASSERT_TRUE(waitForDatagrams(2));
    EXPECT_EQ(deliveredInsideHandler, 1u);
    EXPECT_EQ(numberOf(received.datagrams[1].data), 2);
}

// A flood the receiving thread delivers, and one it drops whole for being too long.
struct Flood {
    const char* name;
    std::size_t size;
    std::size_t delivered; // before the close
};

class UdpEndpointFloodTest : public UdpEndpointTest, public testing::WithParamInterface<Flood>
{
};

TEST_P(UdpEndpointFloodTest, ClosingInTheMiddleOfItReturnsAtOnceAndNothingFollows)
{
    openOnSystemPort();
    const std::uint16_t port = endpoint.localPort();
    const std::size_t size = GetParam().size;
    std::atomic<bool> stop = false;
    std::atomic<int> sent = 0;
    // Stops by itself, so that a close that waits for the flood to end returns, late, instead of hanging.
    std::thread sender([&] {
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (!stop && std::chrono::steady_clock::now() < deadline)
            peer.sendTo(port, numbered(sent++ & 0xFFFF, size));
    });
    // The receiving thread is busy with the flood, not waiting for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent > 5000; }, 10000));
    const bool deliveredEnough = waitForDatagrams(GetParam().delivered);

    endpoint.setActive(false);
    const int sentAtClose = sent;
    const std::size_t deliveredAtClose = received.datagrams.size();
    // Returned at once: the flood goes on after the close, which did not wait for its end.
    const bool floodWentOn = QTest::qWaitFor([&] { return sent > sentAtClose + 1000; }, 10000);
    stop = true;
    sender.join();
    EXPECT_TRUE(deliveredEnough);
    EXPECT_TRUE(floodWentOn);
    EXPECT_EQ(received.datagrams.size(), deliveredAtClose);
}

INSTANTIATE_TEST_SUITE_P(Floods, UdpEndpointFloodTest,
    testing::Values(
        Flood { "Delivered", 53, 2000 }, Flood { "TooLongToDeliver", net::UdpSocket::MaxDatagramSize + 1, 0 }),
    rows::rowName);

TEST_F(UdpEndpointTest, ClosingInsideTheReadHandlerStopsDeliveryAtOnce)
{
    openOnSystemPort();
    // Unlike a close from outside a handler, this one must not hand over the rest of the queue: of
    // ten datagrams just the first is recorded.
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
        QTimer::singleShot(10000, &modal, &QEventLoop::quit);
        for (int i = 0; i < 3; ++i)
            sendFromPeer(numbered(i));
        modal.exec();
        deliveredInsideModalLoop = received.datagrams.size();
        modalLoopDone = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return modalLoopDone; }, 15000));
    EXPECT_EQ(deliveredInsideModalLoop, 3u);
}

TEST_F(UdpEndpointTest, ReadEventsRunOneAtATimeEvenWhenAHandlerWaitsInANestedLoop)
{
    openOnSystemPort();
    int depth = 0;
    int deepest = 0;
    QObject::connect(&endpoint, &UdpEndpoint::datagramReceived, &received, [&] {
        // Counts the handlers under way. A datagram delivered by the nested loop before the first
        // handler returns would make it 2.
        deepest = std::max(deepest, ++depth);
        if (received.datagrams.size() == 1) {
            QEventLoop nested;
            // Long enough for the other four datagrams to come up for delivery while the first
            // handler still waits.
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
    // Kept for after the join: leaving the test with the thread still joinable would end the
    // process.
    const bool complete = waitForDatagrams(count, 10000);
    sender.join();
    ASSERT_TRUE(complete) << received.datagrams.size() << " of " << count;
    for (int i = 0; i < count; ++i) {
        ASSERT_EQ(bytesOf(received.datagrams[i].data), numbered(i)) << i;
    }
    // The last drainFinished must come after the last datagram, with none left unannounced.
    EXPECT_EQ(received.datagramsAtLastFinish, static_cast<std::size_t>(count));
}

TEST_F(UdpEndpointTest, AFloodLeavesTheEventLoopTurnsBetweenBatches)
{
    openOnSystemPort();
    // At 0.2 ms or more for each handler, 200 datagrams take at least 40 ms.
    constexpr int count = 200;
    std::size_t deliveredWhenLoopTookItsTurn = 0;
    QObject::connect(&endpoint, &UdpEndpoint::datagramReceived, &received, [&] {
        // A timer of 0 ms fires at the event loop's next turn, so the number it notes shows how
        // far delivery had come when the loop first got one.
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
    // All 200 here would mean that the loop had to wait for the whole flood.
    EXPECT_LT(deliveredWhenLoopTookItsTurn, static_cast<std::size_t>(count));
    EXPECT_GT(received.finishes, 1);
}

TEST_F(UdpEndpointTest, AReopenInsideTheReadHandlerDeliversTheNewOpensDatagramsOnlyAfterTheHandlerReturns)
{
    openOnSystemPort();
    bool handling = false;
    int deliveredWhileHandling = 0;
    QObject::connect(&endpoint, &UdpEndpoint::datagramReceived, &received, [&] {
        if (handling)
            ++deliveredWhileHandling;
        // Datagrams 1 to 3 come through this handler too and must not reopen the endpoint again.
        if (received.datagrams.size() != 1)
            return;
        handling = true;
        endpoint.setActive(false);
        // The default port is still 0, so this open may get another port; sendFromPeer looks it up
        // after the reopen.
        endpoint.setActive(true);
        for (int i = 1; i <= 3; ++i)
            sendFromPeer(numbered(i));
        QEventLoop nested;
        QTimer::singleShot(200, &nested, &QEventLoop::quit);
        // Gives the new open 200 ms of events in which it could deliver while this handler is
        // still running.
        nested.exec();
        handling = false;
    });
    sendFromPeer(numbered(0));
    ASSERT_TRUE(waitForDatagrams(4));
    EXPECT_EQ(deliveredWhileHandling, 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(numberOf(received.datagrams[i].data), i);
}

class UdpEndpointBacklogTest : public UdpEndpointTest, public testing::WithParamInterface<Backlog>
{
};

TEST_P(UdpEndpointBacklogTest, ClosingDeliversWhatTheThreadQueuedInOrderAndNothingCrossesAReopenOnTheSamePort)
{
    openOnSystemPort();
    const std::uint16_t port = endpoint.localPort();
    floodFromPeer(GetParam().count, GetParam().size);
    // Still holding the UI thread: the receiving thread queues them, up to what the queue holds, and posts its
    // wake-up.
    ASSERT_TRUE(untilQueued(GetParam().allQueued ? static_cast<std::size_t>(GetParam().count) : 1u));

    endpoint.setActive(false);
    const std::size_t delivered = received.datagrams.size();
    ASSERT_GT(delivered, 0u);
    if (GetParam().allQueued)
        EXPECT_EQ(delivered, static_cast<std::size_t>(GetParam().count));
    else
        EXPECT_LT(delivered, static_cast<std::size_t>(GetParam().count));
    for (std::size_t i = 1; i < delivered; ++i)
        ASSERT_LT(numberOf(received.datagrams[i - 1].data), numberOf(received.datagrams[i].data)) << i;

    endpoint.setDefaultPort(port);
    endpoint.setActive(true);
    sendFromPeer(numbered(0xFFFF));
    ASSERT_TRUE(waitForDatagrams(delivered + 1));
    QTest::qWait(100);
    ASSERT_EQ(received.datagrams.size(), delivered + 1);
    EXPECT_EQ(numberOf(received.datagrams[delivered].data), 0xFFFF);
}

INSTANTIATE_TEST_SUITE_P(Backlogs, UdpEndpointBacklogTest, testing::ValuesIn(backlogs), rows::rowName);

TEST_F(UdpEndpointTest, WhileTheUiThreadIsHeldTheQueueStopsGrowingAndDeliveryResumesInOrder)
{
    openOnSystemPort();
    // 128 MiB, arriving faster than nothing is taken: more than the queue keeps.
    constexpr int count = 16384;
    // Runs no events, so nothing leaves the queue until the next step.
    floodFromPeer(count, net::UdpSocket::MaxDatagramSize);
    deliverUntilQuiet();

    const std::size_t kept = received.datagrams.size();
    EXPECT_GT(kept, 0u);
    EXPECT_LT(kept, static_cast<std::size_t>(count));
    for (std::size_t i = 1; i < kept; ++i)
        ASSERT_LT(numberOf(received.datagrams[i - 1].data), numberOf(received.datagrams[i].data)) << i;
    // Shows that the receiving thread, once it has room again, takes new datagrams.
    sendFromPeer(numbered(0xFFFF));
    ASSERT_TRUE(waitForDatagrams(kept + 1));
    EXPECT_EQ(numberOf(received.datagrams[kept].data), 0xFFFF);
}

TEST_F(UdpEndpointTest, OpeningAndClosingUnderTrafficDeliversOnlyEachOpensOwnDatagramsAndLeavesNothingBehind)
{
    const auto threadsBefore = ThreadCount();
    const auto handlesBefore = OpenHandleCount();
    int open = 0;
    int strays = 0;
    QObject::connect(&endpoint, &UdpEndpoint::datagramReceived, &received,
        [&](const ReceivedDatagram& datagram) { strays += numberOf(datagram.data) != open; });

    constexpr int opens = 300;
    for (open = 0; open < opens; ++open) {
        openOnSystemPort();
        const std::size_t before = received.datagrams.size();
        for (int i = 0; i < 10; ++i)
            sendFromPeer(numbered(open));
        // Closed with the datagrams on their way or queued, in the middle of delivering them, or after.
        if (open % 3 == 1) {
            std::this_thread::sleep_for(1ms);
            QCoreApplication::processEvents();
        } else if (open % 3 == 2) {
            EXPECT_TRUE(waitForDatagrams(before + 10)) << open;
        }
        endpoint.setActive(false);
    }
    QTest::qWait(100);
    EXPECT_EQ(strays, 0);
    if (threadsBefore) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return ThreadCount() == threadsBefore; }, 10000));
    }
    EXPECT_EQ(OpenHandleCount(), handlesBefore);
}

} // namespace
