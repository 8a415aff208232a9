// Floods the endpoint alone (no window) over loopback and prints, next to plain sockets in the same run, the CPU
// time of its receiving thread at a steady pace and when idle, and how much of an unpaced flood from one and from
// four senders it took.

#include "bench/LoadAverage.h"
#include "bench/LoopbackFlood.h"
#include "bench/PlainReceiver.h"
#include "bench/ProcessMeters.h"
#include "net/UdpEndpoint.h"
#include "net/UdpSocket.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace
{

using bench::LoopbackFlood;
using Clock = std::chrono::steady_clock;

// Split evenly among the senders by integer division: one sender sends 1,000,000, four send
// 250,000 each. A sender count that doesn't divide it would send fewer than the heading prints.
constexpr int UnpacedDatagrams = 1'000'000;
// The machine is shared: each scenario runs this many times, the receivers in turn, and the median counts.
constexpr int UnpacedRuns = 5;
// Keep both run counts odd, so that index count / 2 is the true middle: 1 of three runs, 2 of
// five.
constexpr int PacedRuns = 3;
// Receiving is over when nothing has arrived for this long after every sender stopped.
constexpr auto QuietAfterSenders = std::chrono::milliseconds(300);

double millisecondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Runs the event loop until the flood is over and nothing has arrived for a while.
void runUntilQuiet(const LoopbackFlood& flood, const std::function<int()>& received)
{
    // This thread has to run an event loop while it waits, since the endpoint's signals are
    // delivered through it; a plain sleep would hold them back.
    QEventLoop loop;
    QTimer poll;
    // No count equals -1, so the first tick always records a change and the quiet period starts
    // from there, even if nothing ever arrives.
    int before = -1;
    Clock::time_point lastChange = Clock::now();
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (const int now = received(); now != before) {
            before = now;
            lastChange = Clock::now();
        }
        // Both conditions are needed. A finished flood can still have datagrams waiting to be
        // taken, and a silence while senders are running may be only a pause. With a tick every 20
        // ms, the loop ends a little over 300 ms after the last change seen.
        if (flood.done() && Clock::now() - lastChange > QuietAfterSenders)
            loop.quit();
    });
    poll.start(20);
    loop.exec();
}

void runFor(std::chrono::milliseconds time)
{
    QEventLoop loop;
    QTimer::singleShot(time, &loop, &QEventLoop::quit);
    loop.exec();
}

// The endpoint as the window uses it, open on a system-chosen port, with the system's number of its receiving
// thread. Every datagram comes as a datagramReceived on this thread and is checked for order.
class CountingEndpoint
{
public:
    // Gives one slot to each sender, numbered from 0. The -1 lets a first datagram with sequence
    // number 0 pass the strictly-greater check in take().
    explicit CountingEndpoint(int senders)
        : m_lastNumber(static_cast<std::size_t>(senders), -1)
    {
        // Has to come before setActive(), which opens the socket; port() then gives the port the
        // system chose.
        m_endpoint.setDefaultPort(0);
        // The receiving thread is found by comparing the process's threads before and after the
        // open, so nothing else may start a thread between the two listings.
        const std::vector<bench::ThreadId> before = bench::ProcessThreads();
        m_endpoint.setActive(true);
        const std::vector<bench::ThreadId> started = bench::ThreadsStarted(before, bench::ProcessThreads());
        // With no new thread, or more than one, the receiving thread can't be told apart. The
        // member then stays empty and the CPU columns print "-".
        if (started.size() == 1)
            m_receivingThread = started.front();
        // The lambda keeps this pointer, so the object must stay where it was built. Naming the
        // endpoint as context runs take() on the endpoint's own thread, which is why the counters
        // need no lock.
        QObject::connect(&m_endpoint, &net::UdpEndpoint::datagramReceived, &m_endpoint,
            [this](const net::ReceivedDatagram& datagram) { take(datagram); });
    }

    std::uint16_t port() const { return m_endpoint.localPort(); }
    int received() const { return m_received; }
    bool inOrder() const { return m_inOrder; }
    Clock::time_point lastArrival() const { return m_last; }
    // A running total for the thread, not the cost of one scenario: callers read it once after the
    // open and once at the end, and subtract with since().
    std::optional<double> receivingThreadCpuMilliseconds() const
    {
        return m_receivingThread ? bench::ThreadCpuMilliseconds(*m_receivingThread) : std::nullopt;
    }

private:
    void take(const net::ReceivedDatagram& datagram)
    {
        const std::span<const std::uint8_t> bytes(
            reinterpret_cast<const std::uint8_t*>(datagram.data.constData()), datagram.data.size());
        // Order is judged per sender, because datagrams of different senders may interleave
        // freely. at() throws if a datagram names a sender beyond the count given to the
        // constructor.
        long long& previous = m_lastNumber.at(LoopbackFlood::senderOf(bytes));
        const long long number = LoopbackFlood::sequenceOf(bytes);
        // Gaps pass, since loss is counted elsewhere: 5 then 7 is in order, while 7 then 6 or 7
        // then 7 is not. Once false, the flag stays false for the rest of the run.
        m_inOrder = m_inOrder && number > previous;
        previous = number;
        ++m_received;
        m_last = Clock::now();
    }

    net::UdpEndpoint m_endpoint;
    std::optional<bench::ThreadId> m_receivingThread;
    std::vector<long long> m_lastNumber;
    int m_received = 0;
    bool m_inOrder = true;
    Clock::time_point m_last;
};

// --- The receiving thread's CPU time at a steady pace ---

struct PacedScenario {
    const char* name;
    // Multiplied by the time to get the number of datagrams: 20,000 a second for 4 s makes 80,000.
    int perSecond; // 0: nothing is sent
    std::chrono::seconds time;
};

struct PacedResult {
    int sent = 0;
    int received = 0;
    // Empty when the thread's time could not be read, which is not the same as 0, the target for
    // an idle endpoint.
    std::optional<double> cpuMs;
};

// One run of each receiver, made back to back, so that their ratio compares figures taken under
// similar load.
struct PacedRun {
    PacedResult endpoint;
    PacedResult plain;
};

// Empty if either reading is missing, so a failed measurement never shows up as a small or
// negative cost.
std::optional<double> since(const std::optional<double>& startMs, const std::optional<double>& nowMs)
{
    return startMs && nowMs ? std::optional<double>(*nowMs - *startMs) : std::nullopt;
}

PacedResult pacedEndpoint(const PacedScenario& scenario)
{
    // Declared ahead of the flood, so it is destroyed after it and the port stays open for as long
    // as the senders exist.
    CountingEndpoint endpoint(1);
    PacedResult result;
    // Read after the open, so the cost of starting the thread and opening the socket is left out.
    const std::optional<double> cpuAtOpen = endpoint.receivingThreadCpuMilliseconds();
    if (scenario.perSecond == 0) {
        runFor(scenario.time);
    } else {
        const LoopbackFlood flood(
            endpoint.port(), { 1, static_cast<int>(scenario.perSecond * scenario.time.count()), scenario.perSecond });
        runUntilQuiet(flood, [&] { return endpoint.received(); });
        // Read once the flood is done, when the count is final. The idle scenario skips this and
        // keeps 0.
        result.sent = flood.sent();
    }
    result.received = endpoint.received();
    result.cpuMs = since(cpuAtOpen, endpoint.receivingThreadCpuMilliseconds());
    return result;
}

// Follows the same steps as pacedEndpoint() so the two CPU figures can be compared. The receiver
// counts on its own thread; here the event loop only does the waiting.
PacedResult pacedPlain(const PacedScenario& scenario)
{
    bench::PlainReceiver plain;
    PacedResult result;
    const std::optional<double> cpuAtOpen = plain.cpuMilliseconds();
    if (scenario.perSecond == 0) {
        runFor(scenario.time);
    } else {
        const LoopbackFlood flood(
            plain.port(), { 1, static_cast<int>(scenario.perSecond * scenario.time.count()), scenario.perSecond });
        runUntilQuiet(flood, [&] { return plain.received(); });
        result.sent = flood.sent();
    }
    result.received = plain.received();
    result.cpuMs = since(cpuAtOpen, plain.cpuMilliseconds());
    return result;
}

std::optional<double> cpuRatio(const PacedRun& run)
{
    // An idle plain thread may use no measurable time, so a zero divisor gives no ratio rather
    // than infinity.
    if (!run.endpoint.cpuMs || !run.plain.cpuMs || *run.plain.cpuMs <= 0)
        return std::nullopt;
    return *run.endpoint.cpuMs / *run.plain.cpuMs;
}

// The format must take exactly one double. Text beyond 31 characters would be cut off.
std::string figure(const std::optional<double>& value, const char* format)
{
    if (!value)
        return "-";
    char text[32];
    std::snprintf(text, sizeof text, format, *value);
    return text;
}

void printPacedRow(const PacedScenario& scenario, const char* run, const PacedRun& r)
{
    const double seconds = static_cast<double>(scenario.time.count());
    // Percent of wall time: ms / (seconds * 1000) * 100 comes to ms / (seconds * 10), so 60 ms
    // over 4 s is 1.5 %. The divisor is the scenario's set time, without the quiet wait that
    // follows the flood.
    const auto share = [&](const std::optional<double>& ms) {
        return ms ? std::optional<double>(*ms / (seconds * 10)) : std::nullopt;
    };
    std::printf("%-18s %-6s %8d %8d %8d %10s %10s %7s %7s %7s\n", scenario.name, run, r.endpoint.sent,
        r.endpoint.received, r.plain.received, figure(r.endpoint.cpuMs, "%.1f").c_str(),
        figure(r.plain.cpuMs, "%.1f").c_str(), figure(cpuRatio(r), "%.2f").c_str(),
        figure(share(r.endpoint.cpuMs), "%.2f").c_str(), figure(share(r.plain.cpuMs), "%.2f").c_str());
}

void pacedTable()
{
    const PacedScenario scenarios[] = {
        { "idle", 0, std::chrono::seconds(2) },
        { "5,000/s", 5'000, std::chrono::seconds(4) },
        { "20,000/s", 20'000, std::chrono::seconds(4) },
        { "100,000/s", 100'000, std::chrono::seconds(4) },
    };
    std::printf("Receiving thread at a steady pace, one sender; CPU time of the endpoint's receiving thread and of a\n"
                "plain socket's thread that sleeps in the system and takes batches; %d runs, the median by ratio\n\n",
        PacedRuns);
    std::printf("%-18s %-6s %8s %8s %8s %10s %10s %7s %7s %7s\n", "scenario", "run", "sent", "endpoint", "plain",
        "endp. cpu", "plain cpu", "ratio", "endp. %", "plain %");
    for (const PacedScenario& scenario : scenarios) {
        std::vector<PacedRun> runs;
        for (int run = 1; run <= PacedRuns; ++run) {
            // Braces evaluate from left to right, so the endpoint's run is over and its socket
            // closed before the plain one starts.
            const PacedRun r { pacedEndpoint(scenario), pacedPlain(scenario) };
            printPacedRow(scenario, std::to_string(run).c_str(), r);
            runs.push_back(r);
        }
        // Puts only the middle run in its place: ratios 1.4, 1.1 and 1.2 leave 1.2 at index 1. A
        // run without a ratio sorts as 0; if none has one, as can happen when idle, all are equal
        // and whichever lands in the middle is printed.
        std::nth_element(runs.begin(), runs.begin() + PacedRuns / 2, runs.end(),
            [](const PacedRun& a, const PacedRun& b) { return cpuRatio(a).value_or(0) < cpuRatio(b).value_or(0); });
        printPacedRow(scenario, "median", runs[PacedRuns / 2]);
    }
    std::printf("\ncpu: ms of CPU time from just after the open to the end of the run; ratio: endpoint / plain\n"
                "(target <= 1.5; idle: the endpoint's cpu, target 0); %%: cpu over wall time\n\n");
}

// --- Unpaced floods ---

struct Result {
    int sent = 0;
    int received = 0;
    // Only endpoint() sets this; the two plain sockets don't check order and keep the default.
    bool inOrder = true;
    double sendMs = 0;
    // From the first datagram sent to the last one taken.
    double receiveMs = 0;
    std::optional<double> cpuMs;
};

// The limit: a socket that only counts, receiving in the endpoint's batches on a thread of its own that never
// sleeps.
Result spinningSocket(int senders)
{
    net::UdpSocket socket(0);
    // The flag and the count are atomic because this thread uses them while the counter runs. The
    // time of the last arrival is not, so it may be read only after the join.
    std::atomic<bool> stop = false;
    std::atomic<int> received = 0;
    Clock::time_point last;
    std::thread counter([&] {
        while (!stop) {
            if (const auto count = static_cast<int>(socket.receiveBatch().size()); count > 0) {
                received += count;
                last = Clock::now();
            } else {
                // Gives other threads a turn without blocking, so this thread is ready again at
                // once and sets an upper mark for what can be taken.
                std::this_thread::yield();
            }
        }
    });
    Result result;
    {
        const LoopbackFlood flood(socket.localPort(), { senders, UnpacedDatagrams / senders });
        // Sleeping is fine here, as the counter thread receives by itself and needs no event loop.
        while (!flood.done())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        int before = -1;
        // Ends when a whole quiet period passes without a change. If the count goes from 990,000
        // to 1,000,000 during one sleep, one more sleep is needed to see it stand still.
        while (received != before) {
            before = received;
            std::this_thread::sleep_for(QuietAfterSenders);
        }
        stop = true;
        // Must come before the last arrival time is read: the join guarantees that the counter's
        // final write is visible here and that no other follows.
        counter.join();
        result.sent = flood.sent();
        result.sendMs = millisecondsBetween(flood.start(), flood.end());
        result.receiveMs = millisecondsBetween(flood.start(), last);
    }
    result.received = received;
    return result;
}

// The baseline: the plain thread that sleeps in the system, as the endpoint's receiving thread does.
Result sleepingSocket(int senders)
{
    bench::PlainReceiver plain;
    const std::optional<double> cpuAtOpen = plain.cpuMilliseconds();
    // No pace is given, unlike in the paced scenarios, so the senders go as fast as they can.
    const LoopbackFlood flood(plain.port(), { senders, UnpacedDatagrams / senders });
    runUntilQuiet(flood, [&] { return plain.received(); });
    Result result;
    result.sent = flood.sent();
    result.received = plain.received();
    result.sendMs = millisecondsBetween(flood.start(), flood.end());
    result.receiveMs = millisecondsBetween(flood.start(), plain.lastArrival());
    result.cpuMs = since(cpuAtOpen, plain.cpuMilliseconds());
    return result;
}

// Here each datagram also has to cross to this thread as a signal before it counts, so
// runUntilQuiet() both waits for the datagrams and delivers them.
Result endpoint(int senders)
{
    CountingEndpoint endpoint(senders);
    const std::optional<double> cpuAtOpen = endpoint.receivingThreadCpuMilliseconds();
    const LoopbackFlood flood(endpoint.port(), { senders, UnpacedDatagrams / senders });
    runUntilQuiet(flood, [&] { return endpoint.received(); });
    Result result;
    result.sent = flood.sent();
    result.received = endpoint.received();
    result.inOrder = endpoint.inOrder();
    result.sendMs = millisecondsBetween(flood.start(), flood.end());
    result.receiveMs = millisecondsBetween(flood.start(), endpoint.lastArrival());
    result.cpuMs = since(cpuAtOpen, endpoint.receivingThreadCpuMilliseconds());
    return result;
}

// Compares counts, not times: 990,000 taken against 1,000,000 is 0.99. When the other socket took
// nothing the result is 0, which keeps the runs sortable.
double ratio(const Result& taken, const Result& plain)
{
    return plain.received > 0 ? double(taken.received) / plain.received : 0;
}

struct Run {
    Result spinning;
    Result plain;
    Result endpoint;
};

void printRow(const char* scenario, const char* run, const Run& r)
{
    // The sent and send ms columns come from the endpoint's own flood; the other two receivers
    // each had a separate one.
    std::printf("%-10s %-6s %8d %8d %8d %8d %7.3f %7.3f %8s %8.0f %8.0f %8.0f %8.0f %9s %9s\n", scenario, run,
        r.endpoint.sent, r.spinning.received, r.plain.received, r.endpoint.received, ratio(r.endpoint, r.plain),
        ratio(r.endpoint, r.spinning), r.endpoint.inOrder ? "yes" : "NO", r.endpoint.sendMs, r.spinning.receiveMs,
        r.plain.receiveMs, r.endpoint.receiveMs, figure(r.plain.cpuMs, "%.0f").c_str(),
        figure(r.endpoint.cpuMs, "%.0f").c_str());
}

void unpacedTable()
{
    struct Scenario {
        const char* name;
        int senders;
    };
    const Scenario scenarios[] = { { "1 sender", 1 }, { "4 senders", 4 } };

    std::printf("%d datagrams of %zu bytes over loopback, unpaced; %d runs per scenario, the median by ratio; load "
                "average %s\n\n",
        UnpacedDatagrams, LoopbackFlood::DatagramSize, UnpacedRuns, bench::LoadAverage().c_str());
    std::printf("%-10s %-6s %8s %8s %8s %8s %7s %7s %8s %8s %8s %8s %8s %9s %9s\n", "scenario", "run", "sent", "limit",
        "plain", "endpoint", "ratio", "/limit", "in order", "send ms", "limit ms", "plain ms", "endp. ms", "plain cpu",
        "endp. cpu");
    for (const Scenario& scenario : scenarios) {
        std::vector<Run> runs;
        for (int run = 1; run <= UnpacedRuns; ++run) {
            // The three receivers run one after another in this order, so their floods never
            // compete with each other.
            const Run r { spinningSocket(scenario.senders), sleepingSocket(scenario.senders),
                endpoint(scenario.senders) };
            printRow(scenario.name, std::to_string(run).c_str(), r);
            runs.push_back(r);
        }
        // Ordered by endpoint against plain alone; the ratio to the limit plays no part. The whole
        // run at index 2 is then printed, so its figures belong together.
        std::nth_element(runs.begin(), runs.begin() + UnpacedRuns / 2, runs.end(),
            [](const Run& a, const Run& b) { return ratio(a.endpoint, a.plain) < ratio(b.endpoint, b.plain); });
        printRow(scenario.name, "median", runs[UnpacedRuns / 2]);
        const Run& median = runs[UnpacedRuns / 2];
        std::printf("%-10s median: endpoint %d, plain %d of %d sent, ratio %.3f (target %s)\n", scenario.name,
            median.endpoint.received, median.plain.received, median.endpoint.sent, ratio(median.endpoint, median.plain),
            scenario.senders == 1 ? "1.000" : ">= 0.99");
    }
    std::printf("load average after the floods: %s\n", bench::LoadAverage().c_str());
    std::printf("\nlimit: a socket that takes batches on a thread that never sleeps; plain: the same on a thread that\n"
                "sleeps in the system; ratio: endpoint / plain (target 1.000 with one sender, >= 0.99 with four);\n"
                "/limit: endpoint / limit; ms: from the first datagram sent to the last taken; cpu: ms of CPU time\n"
                "of the receiving thread\n");
}

} // namespace

// Prints both tables, or the one named: endpoint_drain [paced|unpaced].
int main(int argc, char* argv[])
{
    // Has to exist before any of the event loops and timers used by the tables.
    QCoreApplication app(argc, argv);
    const std::string only = argc > 1 ? argv[1] : "";
    // Each test excludes only the other table's name, so no argument, or an unknown word, prints
    // both.
    if (only != "unpaced")
        pacedTable();
    if (only != "paced")
        unpacedTable();
    return 0;
}
