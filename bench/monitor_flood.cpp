// Floods the test page's receive monitor over loopback and prints what it listed, lost and cost,
// next to a plain socket that only counts what reaches it.

#include "Dialogs.h"
#include "PageIndex.h"
#include "ProgressBox.h"
#include "UdpSocket.h"
#include "Unit1.h"
#include "WindowDriver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextBlock>
#include <QTimer>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#ifdef __linux__
#include <ctime>
#include <fstream>
#include <unistd.h>
#endif

namespace
{

using Clock = std::chrono::steady_clock;

constexpr std::size_t DatagramSize = 53;
constexpr int LinesPerCostWindow = 10'000;
constexpr int LateCostStart = 200'000;
// The machine is shared: each cost is the median of this many consecutive windows of 10,000 lines.
constexpr int CostWindows = 5;
// Receiving is over when nothing has arrived for this long after the sender stopped.
constexpr auto QuietAfterSender = std::chrono::milliseconds(300);

struct Scenario {
    const char* name;
    int datagrams;
    int ratePerSecond; // 0: unpaced
};

// Answers every box at once; a benchmark has no operator.
class NoDialogs final : public Dialogs
{
public:
    void notice(const QString& text) override { report(text); }
    bool confirm(const QString& text) override
    {
        report(text);
        return true;
    }
    void showError(const QString& text) override { report(text); }
    QString askSaveFileName(const QString&) override { return {}; }
    std::unique_ptr<Progress> startProgress(const QString& text, int steps) override
    {
        return std::make_unique<ProgressBox>(text, steps, nullptr);
    }

private:
    static void report(const QString& text) { std::fprintf(stderr, "box: %s\n", qPrintable(text)); }
};

double residentBytes()
{
#ifdef __linux__
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
#else
    return -1;
#endif
}

// CPU time of the calling thread: what listing costs the UI thread, whatever the sender's pace.
double threadCpuMilliseconds()
{
#ifdef __linux__
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
#else
    return -1;
#endif
}

// Sends the scenario's datagrams of 53 bytes to 127.0.0.1 on its own thread, paced or as fast as it can;
// each carries its sequence number in its first four bytes. Stops by itself at the count or the deadline.
class Sender
{
public:
    Sender(std::uint16_t port, const Scenario& scenario)
        : m_thread([this, port, scenario] { run(port, scenario); })
    {
    }
    ~Sender() { m_thread.join(); }

    bool done() const { return m_done; }
    int sent() const { return m_sent; }
    double seconds() const { return m_seconds; }

private:
    void run(std::uint16_t port, const Scenario& scenario)
    {
        net::UdpSocket socket(0);
        std::array<std::uint8_t, DatagramSize> payload {};
        for (std::size_t i = 4; i < payload.size(); ++i)
            payload[i] = static_cast<std::uint8_t>(i);
        const auto start = Clock::now();
        const double plannedSeconds
            = scenario.ratePerSecond > 0 ? double(scenario.datagrams) / scenario.ratePerSecond : 1.0;
        const auto deadline = start + std::chrono::duration<double>(plannedSeconds * 2 + 2);
        int sent = 0;
        while (sent < scenario.datagrams && Clock::now() < deadline) {
            int due = scenario.datagrams;
            if (scenario.ratePerSecond > 0) {
                const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
                due = std::min(scenario.datagrams, static_cast<int>(elapsed * scenario.ratePerSecond));
                if (sent >= due) {
                    std::this_thread::sleep_for(std::chrono::microseconds(50));
                    continue;
                }
            }
            while (sent < due) {
                for (int b = 0; b < 4; ++b)
                    payload[b] = static_cast<std::uint8_t>(sent >> (24 - 8 * b));
                socket.sendTo({ net::LoopbackAddress, port }, payload);
                m_sent = ++sent;
            }
        }
        m_seconds = std::chrono::duration<double>(Clock::now() - start).count();
        m_done = true;
    }

    std::atomic<int> m_sent = 0;
    std::atomic<bool> m_done = false;
    std::atomic<double> m_seconds = 0;
    std::thread m_thread;
};

struct Result {
    int sent = 0;
    int listed = 0;
    int memoLines = 0;
    bool inOrder = true;
    double longestStallMs = 0;
    double bytesPerLine = -1;
    int drains = 0;
    double senderSeconds = 0;
    // From the sender's last datagram to the last line listed: how far listing lagged behind.
    double catchUpMs = 0;
    // CPU ms of the UI thread per 10,000 lines: lines 0-10k, then the medians from 10k and from 200k on.
    std::optional<double> coldCost, startCost, lateCost;
};

// The real window, unlocked as the operator does it, on its test page with receiving switched on.
class Monitor : private WindowDriver
{
public:
    Monitor()
        : m_window(std::make_unique<TfrmMain>(m_dialogs, QCoreApplication::applicationFilePath()))
    {
        m_window->show();
        connectOn();
        showTestPage();
        control<QTabWidget>("PageControl1")->setCurrentIndex(TestPageIndex);
        click("ChOK");
        click("ch1");
        m_memo = control<QPlainTextEdit>("Memo1");
        QObject::connect(&m_window->udpServer(), &UdpEndpoint::drainFinished, m_window.get(), [this] { afterDrain(); });
        m_stallTimer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_stallTimer, &QTimer::timeout, m_window.get(), [this] {
            m_longestStallMs = std::max(m_longestStallMs, m_sinceTick.nsecsElapsed() / 1e6);
            m_sinceTick.start();
        });
    }

    std::uint16_t port() const { return m_window->udpServer().localPort(); }

    Result run(const Scenario& scenario)
    {
        click("Button1");
        QCoreApplication::processEvents();
        Result result;
        m_result = &result;
        m_samples.clear();
        const double residentBefore = residentBytes();
        afterDrain();
        m_longestStallMs = 0;
        m_sinceTick.start();
        m_stallTimer.start(1);
        {
            Sender sender(port(), scenario);
            result.catchUpMs = waitUntilQuiet([&] { return sender.done(); });
            result.sent = sender.sent();
            result.senderSeconds = sender.seconds();
        }
        m_stallTimer.stop();
        result.longestStallMs = m_longestStallMs;
        result.listed = m_window->receivedCount();
        result.memoLines = m_memo->document()->blockCount() - 1;
        result.inOrder = linesInOrder();
        if (residentBefore >= 0 && result.listed > 0)
            result.bytesPerLine = (residentBytes() - residentBefore) / result.listed;
        result.coldCost = cost(0);
        result.startCost = medianCost(LinesPerCostWindow);
        result.lateCost = medianCost(LateCostStart);
        m_result = nullptr;
        return result;
    }

private:
    QWidget& drivenWindow() const override { return *m_window; }
    void missingControl(const char* name) const override { std::fprintf(stderr, "no control %s\n", name); }

    void afterDrain()
    {
        if (!m_result)
            return;
        ++m_result->drains;
        m_samples.push_back({ m_window->receivedCount(), threadCpuMilliseconds() });
    }

    // UI thread CPU ms per 10,000 lines over the first drains that take the list from `from` lines to
    // 10,000 more.
    std::optional<double> cost(int from) const
    {
        const auto reached = [this](int lines) {
            return std::find_if(
                m_samples.begin(), m_samples.end(), [lines](const Sample& s) { return s.lines >= lines; });
        };
        const auto a = reached(from);
        const auto b = reached(from + LinesPerCostWindow);
        if (b == m_samples.end() || a->cpuMs < 0)
            return std::nullopt;
        return (b->cpuMs - a->cpuMs) * LinesPerCostWindow / (b->lines - a->lines);
    }

    std::optional<double> medianCost(int from) const
    {
        std::vector<double> costs;
        for (int w = 0; w < CostWindows; ++w)
            if (const auto c = cost(from + w * LinesPerCostWindow))
                costs.push_back(*c);
        if (costs.size() < CostWindows)
            return std::nullopt;
        std::nth_element(costs.begin(), costs.begin() + CostWindows / 2, costs.end());
        return costs[CostWindows / 2];
    }

    // Runs the event loop until the sender has stopped and listing has gone quiet; gives the time from
    // the sender's stop to the last new line.
    template <typename SenderDone> double waitUntilQuiet(SenderDone senderDone)
    {
        QEventLoop loop;
        QTimer poll;
        int lastCount = -1;
        auto lastChange = Clock::now();
        std::optional<Clock::time_point> senderStopped;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            const int count = m_window->receivedCount();
            if (count != lastCount) {
                lastCount = count;
                lastChange = Clock::now();
            }
            if (!senderStopped && senderDone())
                senderStopped = Clock::now();
            if (senderStopped && Clock::now() - lastChange > QuietAfterSender)
                loop.quit();
        });
        poll.start(20);
        loop.exec();
        return std::max(0.0, std::chrono::duration<double, std::milli>(lastChange - *senderStopped).count());
    }

    // Every line starts with the sequence number's four bytes; the list must hold them rising.
    bool linesInOrder() const
    {
        long long previous = -1;
        for (QTextBlock block = m_memo->document()->begin(); block.isValid(); block = block.next()) {
            const QString text = block.text();
            if (text.isEmpty())
                continue;
            const QStringList values = text.section(QLatin1Char(','), 0, 3).split(QLatin1Char(','));
            long long sequence = 0;
            for (const QString& value : values)
                sequence = sequence * 256 + value.toInt();
            if (sequence <= previous)
                return false;
            previous = sequence;
        }
        return true;
    }

    NoDialogs m_dialogs;
    std::unique_ptr<TfrmMain> m_window;
    QPlainTextEdit* m_memo = nullptr;
    QTimer m_stallTimer;
    QElapsedTimer m_sinceTick;
    double m_longestStallMs = 0;
    Result* m_result = nullptr;
    struct Sample {
        int lines; // listed after a drain
        double cpuMs;
    };
    std::vector<Sample> m_samples;
};

// The limit: the same sender against a socket that only counts, on a thread of its own.
Result plainSocket(const Scenario& scenario)
{
    net::UdpSocket socket(0);
    std::atomic<bool> stop = false;
    std::atomic<int> received = 0;
    std::thread counter([&] {
        while (!stop) {
            if (socket.receive().status == net::UdpSocket::ReceiveStatus::Received)
                ++received;
            else
                std::this_thread::yield();
        }
    });
    Result result;
    {
        Sender sender(socket.localPort(), scenario);
        while (!sender.done())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        int last = -1;
        while (received != last) {
            last = received;
            std::this_thread::sleep_for(QuietAfterSender);
        }
        result.sent = sender.sent();
        result.senderSeconds = sender.seconds();
    }
    stop = true;
    counter.join();
    result.listed = received;
    return result;
}

void printRow(const Scenario& scenario, const char* receiver, const Result& r, bool window)
{
    const double offered = r.senderSeconds > 0 ? r.sent / r.senderSeconds : 0;
    std::printf("%-26s %-12s %10.0f %8d %8d %8d %7d %8s %9.1f %9.0f %7d %9.0f\n", scenario.name, receiver, offered,
        r.sent, r.listed, window ? r.memoLines : r.listed, r.sent - r.listed, window ? (r.inOrder ? "yes" : "NO") : "-",
        window ? r.longestStallMs : 0.0, window ? r.bytesPerLine : 0.0, window ? r.drains : 0,
        window ? r.catchUpMs : 0.0);
}

void printCost(const char* label, const std::optional<double>& ms)
{
    if (ms)
        std::printf("  %-40s %8.1f ms UI-thread CPU\n", label, *ms);
    else
        std::printf("  %-40s %8s\n", label, "not reached");
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const std::vector<Scenario> scenarios = {
        { "burst 10k x 53 B", 10'000, 0 },
        { "100k/s x 53 B for 5 s", 500'000, 100'000 },
    };

    std::printf("%-26s %-12s %10s %8s %8s %8s %7s %8s %9s %9s %7s %9s\n", "scenario", "receiver", "offered/s", "sent",
        "listed", "memo", "lost", "in order", "stall ms", "B/line", "drains", "lag ms");
    Monitor monitor;
    Result flood;
    for (const Scenario& scenario : scenarios) {
        const Result windowResult = monitor.run(scenario);
        printRow(scenario, "window", windowResult, true);
        printRow(scenario, "plain socket", plainSocket(scenario), false);
        if (scenario.ratePerSecond > 0)
            flood = windowResult;
    }

    std::printf("\nListing cost per 10,000 lines (100k/s run):\n");
    printCost("lines 0-10,000 (cold)", flood.coldCost);
    printCost("at the start (median, 10k-60k)", flood.startCost);
    printCost("after 200,000 lines (median, 200k-250k)", flood.lateCost);
    if (flood.startCost && flood.lateCost)
        std::printf("  ratio after 200k / start: %.2f (target <= 1.5)\n", *flood.lateCost / *flood.startCost);
    return 0;
}
