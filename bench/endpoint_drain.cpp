// Floods the endpoint alone (no window) over loopback from one and from four sender threads, and prints how
// much of it the endpoint took next to plain sockets with the same receive buffer that only count.

#include "net/UdpEndpoint.h"
#include "net/UdpSocket.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;

constexpr int Datagrams = 1'000'000;
// What a device sends and the monitor shows by default.
constexpr std::size_t DatagramSize = 53;
// The machine is shared: each scenario runs this many times, both receivers in turn, and the median counts.
constexpr int Runs = 5;
// Receiving is over when nothing has arrived for this long after every sender stopped.
constexpr auto QuietAfterSenders = std::chrono::milliseconds(300);

struct Scenario {
    const char* name;
    int senders;
};

// The senders, each on a thread of its own with a socket of its own, start together and send their share
// of the datagrams to 127.0.0.1 as fast as they can. A datagram carries its sender in byte 0 and its
// number within that sender in bytes 1 to 4.
class Senders
{
public:
    Senders(std::uint16_t port, int senders)
    {
        const int share = Datagrams / senders;
        for (int s = 0; s < senders; ++s)
            m_threads.emplace_back([this, port, s, share] { run(port, s, share); });
        while (m_ready != senders)
            std::this_thread::yield();
        m_start = Clock::now();
        m_go = true;
    }
    ~Senders()
    {
        for (std::thread& thread : m_threads)
            thread.join();
    }

    bool done() const { return m_running == 0 && m_go; }
    int sent() const { return m_sent; }
    Clock::time_point start() const { return m_start; }
    Clock::time_point end() const { return m_end; }

private:
    void run(std::uint16_t port, int sender, int count)
    {
        net::UdpSocket socket(0);
        std::array<std::uint8_t, DatagramSize> payload {};
        payload[0] = static_cast<std::uint8_t>(sender);
        ++m_running;
        ++m_ready;
        while (!m_go)
            std::this_thread::yield();
        for (int i = 0; i < count; ++i) {
            for (int b = 0; b < 4; ++b)
                payload[1 + b] = static_cast<std::uint8_t>(i >> (24 - 8 * b));
            socket.sendTo({ net::LoopbackAddress, port }, payload);
        }
        m_sent += count;
        const Clock::time_point now = Clock::now();
        {
            // The last sender to stop sets the end; the others leave it to that one.
            const std::lock_guard lock(m_endMutex);
            m_end = std::max(m_end, now);
        }
        --m_running;
    }

    std::vector<std::thread> m_threads;
    std::atomic<int> m_ready = 0;
    std::atomic<int> m_running = 0;
    std::atomic<bool> m_go = false;
    std::atomic<int> m_sent = 0;
    Clock::time_point m_start;
    std::mutex m_endMutex;
    Clock::time_point m_end;
};

struct Result {
    int sent = 0;
    int received = 0;
    bool inOrder = true;
    double sendMs = 0;
    // From the first datagram sent to the last one taken.
    double receiveMs = 0;
};

double millisecondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

enum class Receives {
    OneAtATime,
    InBatches,
};

// The limit: a socket that only counts, receiving on a thread of its own without ever sleeping, one
// datagram per call as a plain socket does, or in the endpoint's batches.
Result plainSocket(int senders, Receives receives)
{
    net::UdpSocket socket(0);
    std::atomic<bool> stop = false;
    std::atomic<int> received = 0;
    Clock::time_point last;
    const auto receiveSome = [&]() -> int {
        if (receives == Receives::InBatches)
            return static_cast<int>(socket.receiveBatch().size());
        return socket.receive().status == net::UdpSocket::ReceiveStatus::Received ? 1 : 0;
    };
    std::thread counter([&] {
        while (!stop) {
            if (const int count = receiveSome(); count > 0) {
                received += count;
                last = Clock::now();
            } else {
                std::this_thread::yield();
            }
        }
    });
    Result result;
    {
        Senders flood(socket.localPort(), senders);
        while (!flood.done())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        int before = -1;
        while (received != before) {
            before = received;
            std::this_thread::sleep_for(QuietAfterSenders);
        }
        stop = true;
        counter.join();
        result.sent = flood.sent();
        result.sendMs = millisecondsBetween(flood.start(), flood.end());
        result.receiveMs = millisecondsBetween(flood.start(), last);
    }
    result.received = received;
    return result;
}

// The endpoint as the window uses it: every datagram comes as a datagramReceived on this thread.
Result endpoint(int senders)
{
    net::UdpEndpoint endpoint;
    endpoint.setDefaultPort(0);
    endpoint.setActive(true);
    Result result;
    std::vector<long long> lastNumber(static_cast<std::size_t>(senders), -1);
    Clock::time_point last;
    QObject::connect(
        &endpoint, &net::UdpEndpoint::datagramReceived, &endpoint, [&](const net::ReceivedDatagram& datagram) {
            const auto byte = [&](int i) { return static_cast<std::uint8_t>(datagram.data[i]); };
            long long number = 0;
            for (int b = 1; b <= 4; ++b)
                number = number * 256 + byte(b);
            long long& previous = lastNumber.at(byte(0));
            result.inOrder = result.inOrder && number > previous;
            previous = number;
            ++result.received;
            last = Clock::now();
        });

    Senders flood(endpoint.localPort(), senders);
    QEventLoop loop;
    QTimer poll;
    int before = -1;
    Clock::time_point lastChange = Clock::now();
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (result.received != before) {
            before = result.received;
            lastChange = Clock::now();
        }
        if (flood.done() && Clock::now() - lastChange > QuietAfterSenders)
            loop.quit();
    });
    poll.start(20);
    loop.exec();
    result.sent = flood.sent();
    result.sendMs = millisecondsBetween(flood.start(), flood.end());
    result.receiveMs = millisecondsBetween(flood.start(), last);
    return result;
}

double ratio(const Result& taken, const Result& plain)
{
    return plain.received > 0 ? double(taken.received) / plain.received : 0;
}

struct Run {
    Result plain;
    Result plainBatches;
    Result endpoint;
};

void printRow(const char* scenario, const char* run, const Run& r)
{
    std::printf("%-10s %-6s %8d %8d %8d %8d %7.3f %7.3f %8s %8.0f %8.0f %8.0f %8.0f\n", scenario, run, r.endpoint.sent,
        r.plain.received, r.plainBatches.received, r.endpoint.received, ratio(r.endpoint, r.plain),
        ratio(r.endpoint, r.plainBatches), r.endpoint.inOrder ? "yes" : "NO", r.endpoint.sendMs, r.plain.receiveMs,
        r.plainBatches.receiveMs, r.endpoint.receiveMs);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const Scenario scenarios[] = { { "1 sender", 1 }, { "4 senders", 4 } };

    std::printf("%d datagrams of %zu bytes over loopback, unpaced; %d runs per scenario, the median by ratio\n\n",
        Datagrams, DatagramSize, Runs);
    std::printf("%-10s %-6s %8s %8s %8s %8s %7s %7s %8s %8s %8s %8s %8s\n", "scenario", "run", "sent", "plain",
        "batches", "endpoint", "ratio", "/batch", "in order", "send ms", "plain ms", "batch ms", "endp. ms");
    for (const Scenario& scenario : scenarios) {
        std::vector<Run> runs;
        for (int run = 1; run <= Runs; ++run) {
            const Run r { plainSocket(scenario.senders, Receives::OneAtATime),
                plainSocket(scenario.senders, Receives::InBatches), endpoint(scenario.senders) };
            printRow(scenario.name, std::to_string(run).c_str(), r);
            runs.push_back(r);
        }
        std::nth_element(runs.begin(), runs.begin() + Runs / 2, runs.end(),
            [](const Run& a, const Run& b) { return ratio(a.endpoint, a.plain) < ratio(b.endpoint, b.plain); });
        printRow(scenario.name, "median", runs[Runs / 2]);
    }
    std::printf(
        "\nplain: a socket that receives one datagram per call; batches: the same in the endpoint's batches;\n");
    std::printf("ratio: endpoint / plain (target >= 0.95, with four senders too); /batch: endpoint / batches\n");
    return 0;
}
