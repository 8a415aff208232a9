// Measures the test page's receive monitor in the real window, offscreen, each figure next to its baseline in the
// same run: the UI thread's busy share while listing paced floods (next to a plain socket's receiving thread),
// unpaced floods from one and from four senders (next to a plain socket), the export of the list (next to a plain
// fwrite of the same bytes) and clearing it (next to clearing a bare document).

#include "net/UdpSocket.h"
#include "tests/support/FakeEchoProbe.h"
#include "tests/support/WindowDriver.h"
#include "ui/Dialogs.h"
#include "ui/PageIndex.h"
#include "ui/ProgressBox.h"
#include "ui/SystemInterfaces.h"
#include "ui/Unit1.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#ifdef __linux__
#include <ctime>
#include <unistd.h>
#endif

namespace
{

using Clock = std::chrono::steady_clock;

constexpr std::size_t DatagramSize = 53;
// A listing cost is given per this many lines, measured over a span of CostSpanLines.
constexpr int LinesPerCost = 10'000;
constexpr int CostSpanLines = 50'000;
// Receiving is over when nothing has arrived for this long after the senders stopped.
constexpr auto QuietAfterSender = std::chrono::milliseconds(300);
// The stall probe: a timer of this period whose longest gap is the longest time the event loop was away.
constexpr int StallProbeMilliseconds = 5;

struct Scenario {
    const char* name;
    int datagrams; // per sender
    int ratePerSecond; // per sender; 0: unpaced
    int senders = 1;
};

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

// Resident and peak resident bytes from /proc/self/status; the peak can be reset.
double statusBytes(const char* key)
{
#ifdef __linux__
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word)
        if (word == key) {
            double kilobytes = 0;
            status >> kilobytes;
            return kilobytes * 1024;
        }
#else
    (void)key;
#endif
    return -1;
}

void resetPeakResident()
{
#ifdef __linux__
    std::ofstream("/proc/self/clear_refs") << "5";
#endif
}

// Answers every box at once, the save dialog with a path set beforehand; progress boxes are the real ones.
class BenchDialogs final : public gui::Dialogs
{
public:
    void notice(const QString& text) override { report(text); }
    bool confirm(const QString& text) override
    {
        report(text);
        return true;
    }
    void showError(const QString& text) override { report(text); }
    QString askSaveFileName(const QString&) override { return saveAs; }
    QString askSaveCsvFileName(const QString&) override { return saveAs; }
    QString askOpenCsvFileName() override { return {}; }
    std::unique_ptr<gui::Progress> startProgress(const QString& text, int steps) override
    {
        return std::make_unique<gui::ProgressBox>(text, steps, parent);
    }

    QString saveAs;
    QWidget* parent = nullptr;

private:
    static void report(const QString& text) { std::fprintf(stderr, "box: %s\n", qPrintable(text)); }
};

// Sends datagrams of 53 bytes to 127.0.0.1 on its own thread, paced or as fast as it can. Each carries the
// sender's number in its first byte and its sequence number in the next three.
class Sender
{
public:
    Sender(std::uint16_t port, const Scenario& scenario, int number)
        : m_thread([this, port, scenario, number] { run(port, scenario, number); })
    {
    }
    ~Sender() { m_thread.join(); }

    bool done() const { return m_done; }
    int sent() const { return m_sent; }
    double seconds() const { return m_seconds; }

private:
    void run(std::uint16_t port, const Scenario& scenario, int number)
    {
        net::UdpSocket socket(0);
        std::array<std::uint8_t, DatagramSize> payload {};
        for (std::size_t i = 4; i < payload.size(); ++i)
            payload[i] = static_cast<std::uint8_t>(i);
        payload[0] = static_cast<std::uint8_t>(number);
        const auto start = Clock::now();
        const double plannedSeconds
            = scenario.ratePerSecond > 0 ? double(scenario.datagrams) / scenario.ratePerSecond : 1.0;
        const auto deadline = start + std::chrono::duration<double>(plannedSeconds * 2 + 5);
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
                for (int b = 1; b < 4; ++b)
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

// The scenario's senders, started together.
class Senders
{
public:
    Senders(std::uint16_t port, const Scenario& scenario)
    {
        for (int i = 0; i < scenario.senders; ++i)
            m_senders.push_back(std::make_unique<Sender>(port, scenario, i));
    }
    bool done() const
    {
        return std::all_of(m_senders.begin(), m_senders.end(), [](const auto& s) { return s->done(); });
    }
    int sent() const
    {
        int sum = 0;
        for (const auto& s : m_senders)
            sum += s->sent();
        return sum;
    }
    double seconds() const
    {
        double longest = 0;
        for (const auto& s : m_senders)
            longest = std::max(longest, s->seconds());
        return longest;
    }

private:
    std::vector<std::unique_ptr<Sender>> m_senders;
};

struct Result {
    int sent = 0;
    int listed = 0;
    int memoLines = 0;
    bool inOrder = true;
    double busyShare = -1; // CPU time of the receiving thread (the window: its UI thread) over wall time
    double longestStallMs = 0;
    double bytesPerLine = -1;
    double senderSeconds = 0;
    // From the senders' last datagram to the last line listed: how far listing lagged behind.
    double catchUpMs = 0;
    // UI thread CPU ms per 10,000 lines from 10k lines on, and from 900k lines on.
    std::optional<double> startCost, lateCost;
};

// Measures the longest time the event loop was away: the longest gap between the ticks of a short timer.
class StallProbe
{
public:
    StallProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            m_longestMs = std::max(m_longestMs, m_sinceTick.nsecsElapsed() / 1e6 - StallProbeMilliseconds);
            m_sinceTick.start();
        });
    }
    void start()
    {
        m_longestMs = 0;
        m_sinceTick.start();
        m_timer.start(StallProbeMilliseconds);
    }
    double stop()
    {
        m_timer.stop();
        return std::max(m_longestMs, m_sinceTick.nsecsElapsed() / 1e6 - StallProbeMilliseconds);
    }

private:
    QTimer m_timer;
    QElapsedTimer m_sinceTick;
    double m_longestMs = 0;
};

// The real window, unlocked as the operator does it, on its test page with receiving switched on and the
// lines showing the data only ("仅显示数据" is checked from the start).
class Monitor : private WindowDriver
{
public:
    Monitor()
        : m_window(
            std::make_unique<TfrmMain>(m_dialogs, m_interfaces, m_probe, QCoreApplication::applicationFilePath()))
    {
        m_dialogs.parent = m_window.get();
        m_window->show();
        connectOn();
        showTestPage();
        control<QTabWidget>("PageControl1")->setCurrentIndex(gui::TestPageIndex);
        click("ChOK");
        m_memo = control<QPlainTextEdit>("Memo1");
        QObject::connect(
            &m_window->udpServer(), &net::UdpEndpoint::drainFinished, m_window.get(), [this] { afterDrain(); });
    }

    std::uint16_t port() const { return m_window->udpServer().localPort(); }
    QPlainTextEdit& memo() { return *m_memo; }

    Result run(const Scenario& scenario)
    {
        clear();
        Result result;
        m_samples.clear();
        const double residentBefore = statusBytes("VmRSS:");
        m_recording = true;
        m_stalls.start();
        const double cpuStart = threadCpuMilliseconds();
        const auto wallStart = Clock::now();
        {
            Senders senders(port(), scenario);
            const Quiet quiet = waitUntilQuiet([&] { return senders.done(); });
            result.catchUpMs = quiet.catchUpMs;
            result.busyShare = (quiet.cpuAtLastLine - cpuStart)
                / std::chrono::duration<double, std::milli>(quiet.lastLine - wallStart).count();
            result.sent = senders.sent();
            result.senderSeconds = senders.seconds();
        }
        result.longestStallMs = m_stalls.stop();
        m_recording = false;
        result.listed = m_window->receivedCount();
        result.memoLines = m_memo->document()->blockCount() - 1;
        result.inOrder = linesInOrder();
        if (residentBefore >= 0 && result.listed > 0)
            result.bytesPerLine = (statusBytes("VmRSS:") - residentBefore) / result.listed;
        result.startCost = cost(LinesPerCost);
        result.lateCost = cost(900'000);
        return result;
    }

    // "清零", timed.
    double clear()
    {
        QElapsedTimer timer;
        timer.start();
        click("Button1");
        const double ms = timer.nsecsElapsed() / 1e6;
        QCoreApplication::processEvents();
        return ms;
    }

    struct Export {
        double ms = 0;
        double longestStallMs = 0;
        double peakExtraBytes = -1;
    };

    // "导出成文件" to path, timed, with the real progress box.
    Export exportTo(const QString& path)
    {
        m_dialogs.saveAs = path;
        Export result;
        QCoreApplication::processEvents();
        resetPeakResident();
        const double residentBefore = statusBytes("VmRSS:");
        m_stalls.start();
        QElapsedTimer timer;
        timer.start();
        control<QAction>("N2")->trigger();
        result.ms = timer.nsecsElapsed() / 1e6;
        result.longestStallMs = m_stalls.stop();
        if (residentBefore >= 0)
            result.peakExtraBytes = statusBytes("VmHWM:") - residentBefore;
        return result;
    }

private:
    QWidget& drivenWindow() const override { return *m_window; }
    void missingControl(const char* name) const override { std::fprintf(stderr, "no control %s\n", name); }

    void afterDrain()
    {
        if (m_recording)
            m_samples.push_back({ m_window->receivedCount(), threadCpuMilliseconds() });
    }

    // UI thread CPU ms per 10,000 lines over the drains that take the count from `from` lines to 50,000 more. Memo1
    // takes lines once per frame, about every 4,000 lines of an unpaced flood, so a span of 10,000 lines holds two
    // or three of those edits by chance; one of 50,000 holds a dozen, and its mean is steady.
    std::optional<double> cost(int from) const
    {
        const auto reached = [this](int lines) {
            return std::find_if(
                m_samples.begin(), m_samples.end(), [lines](const Sample& s) { return s.lines >= lines; });
        };
        const auto a = reached(from);
        const auto b = reached(from + CostSpanLines);
        if (b == m_samples.end() || a->cpuMs < 0)
            return std::nullopt;
        return (b->cpuMs - a->cpuMs) * LinesPerCost / (b->lines - a->lines);
    }

    struct Quiet {
        double catchUpMs = 0;
        Clock::time_point lastLine;
        double cpuAtLastLine = 0;
    };

    // Runs the event loop until the senders have stopped and listing has gone quiet.
    template <typename SendersDone> Quiet waitUntilQuiet(SendersDone sendersDone)
    {
        QEventLoop loop;
        QTimer poll;
        QString lastCount;
        Quiet quiet;
        quiet.lastLine = Clock::now();
        quiet.cpuAtLastLine = threadCpuMilliseconds();
        std::optional<Clock::time_point> sendersStopped;
        QLabel* count = control<QLabel>("LbNum");
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (count->text() != lastCount) {
                lastCount = count->text();
                quiet.lastLine = Clock::now();
                quiet.cpuAtLastLine = threadCpuMilliseconds();
            }
            if (!sendersStopped && sendersDone())
                sendersStopped = Clock::now();
            if (sendersStopped && Clock::now() - quiet.lastLine > QuietAfterSender)
                loop.quit();
        });
        poll.start(20);
        loop.exec();
        quiet.catchUpMs
            = std::max(0.0, std::chrono::duration<double, std::milli>(quiet.lastLine - *sendersStopped).count());
        return quiet;
    }

    // Every line starts with its sender's number and a sequence number; each sender's lines must come rising.
    bool linesInOrder() const
    {
        std::map<int, int> previous;
        for (QTextBlock block = m_memo->document()->begin(); block.isValid(); block = block.next()) {
            const QString text = block.text();
            if (text.isEmpty())
                continue;
            const QStringList values = text.section(QLatin1Char(','), 0, 3).split(QLatin1Char(','));
            int sequence = 0;
            for (int i = 1; i < 4; ++i)
                sequence = sequence * 256 + values[i].toInt();
            const auto [last, first] = previous.try_emplace(values[0].toInt(), sequence);
            if (!first && sequence <= last->second)
                return false;
            last->second = sequence;
        }
        return true;
    }

    BenchDialogs m_dialogs;
    gui::SystemInterfaces m_interfaces;
    // The bench downloads nothing; a probe that sends nothing all the same.
    FakeEchoProbe m_probe;
    std::unique_ptr<TfrmMain> m_window;
    QPlainTextEdit* m_memo = nullptr;
    StallProbe m_stalls;
    bool m_recording = false;
    struct Sample {
        int lines; // counted after a drain
        double cpuMs;
    };
    std::vector<Sample> m_samples;
};

// The baseline: the same senders against a socket that only counts, on a receiving thread of its own that sleeps
// in the system until datagrams are there, as the window's does.
Result plainSocket(const Scenario& scenario)
{
    net::UdpSocket socket(0);
    std::atomic<int> received = 0;
    std::atomic<double> cpuMs = 0;
    std::thread counter([&] {
        const double start = threadCpuMilliseconds();
        while (socket.waitForDatagram()) {
            while (socket.receive().status == net::UdpSocket::ReceiveStatus::Received)
                ++received;
            cpuMs = threadCpuMilliseconds() - start;
        }
    });
    Result result;
    const auto wallStart = Clock::now();
    auto lastChange = wallStart;
    double cpuAtLastChange = 0;
    {
        Senders senders(socket.localPort(), scenario);
        int last = -1;
        while (!senders.done() || Clock::now() - lastChange < QuietAfterSender) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (received != last) {
                last = received;
                lastChange = Clock::now();
                cpuAtLastChange = cpuMs;
            }
        }
        result.sent = senders.sent();
        result.senderSeconds = senders.seconds();
    }
    socket.interruptWait();
    counter.join();
    result.listed = received;
    result.memoLines = received;
    result.busyShare = cpuAtLastChange / std::chrono::duration<double, std::milli>(lastChange - wallStart).count();
    return result;
}

void printHeader()
{
    std::printf("%-24s %-12s %10s %8s %8s %8s %6s %6s %7s %8s %7s %7s\n", "scenario", "receiver", "offered/s", "sent",
        "listed", "memo", "lost", "order", "busy %", "stall ms", "B/line", "lag ms");
}

void printRow(const Scenario& scenario, const char* receiver, const Result& r, bool window)
{
    const double offered = r.senderSeconds > 0 ? r.sent / r.senderSeconds : 0;
    std::printf("%-24s %-12s %10.0f %8d %8d %8d %6d %6s %7.1f", scenario.name, receiver, offered, r.sent, r.listed,
        r.memoLines, r.sent - r.listed, window ? (r.inOrder ? "yes" : "NO") : "-", r.busyShare * 100);
    if (window)
        std::printf(" %8.1f %7.0f %7.0f\n", r.longestStallMs, r.bytesPerLine, r.catchUpMs);
    else
        std::printf(" %8s %7s %7s\n", "-", "-", "-");
}

void printCost(const char* label, const std::optional<double>& ms)
{
    if (ms)
        std::printf("  %-44s %8.1f ms UI-thread CPU\n", label, *ms);
    else
        std::printf("  %-44s %8s\n", label, "not reached");
}

// The same bytes written with fwrite, as the baseline of the export.
double plainFwriteMs(const std::vector<char>& bytes, const std::string& path, bool sync)
{
    QElapsedTimer timer;
    timer.start();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return -1;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fflush(file);
#ifdef __linux__
    if (sync)
        fsync(fileno(file));
#else
    (void)sync;
#endif
    std::fclose(file);
    return timer.nsecsElapsed() / 1e6;
}

std::vector<char> fileBytes(const QString& path)
{
    std::ifstream in(path.toStdString(), std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

double bareDocumentClearMs(const QString& text)
{
    QTextDocument document;
    document.setDocumentLayout(new QPlainTextDocumentLayout(&document));
    document.setUndoRedoEnabled(false);
    document.setPlainText(text);
    QElapsedTimer timer;
    timer.start();
    document.clear();
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const std::vector<Scenario> paced = {
        { "5,000/s for 4 s", 20'000, 5'000 },
        { "20,000/s for 4 s", 80'000, 20'000 },
        { "100,000/s for 5 s", 500'000, 100'000 },
    };
    const Scenario oneSender { "1,000,000 unpaced, 1 sender", 1'000'000, 0, 1 };
    const Scenario fourSenders { "1,000,000 unpaced, 4 senders", 250'000, 0, 4 };

    Monitor monitor;
    std::printf("Listing (busy %%: CPU time of the UI thread, or of the plain socket's receiving thread, over wall "
                "time)\n");
    printHeader();
    for (const Scenario& scenario : paced) {
        printRow(scenario, "window", monitor.run(scenario), true);
        printRow(scenario, "plain socket", plainSocket(scenario), false);
    }
    const Result four = monitor.run(fourSenders);
    const Result fourPlain = plainSocket(fourSenders);
    printRow(fourSenders, "window", four, true);
    printRow(fourSenders, "plain socket", fourPlain, false);
    const Result plainOne = plainSocket(oneSender);
    const Result one = monitor.run(oneSender);
    printRow(oneSender, "window", one, true);
    printRow(oneSender, "plain socket", plainOne, false);
    std::printf("  listed / plain socket: 1 sender %.3f, 4 senders %.3f\n",
        plainOne.listed ? double(one.listed) / plainOne.listed : 0.0,
        fourPlain.listed ? double(four.listed) / fourPlain.listed : 0.0);

    std::printf("\nListing cost per 10,000 lines (1,000,000 unpaced, 1 sender):\n");
    printCost("at the start (10k-60k)", one.startCost);
    printCost("near 1,000,000 lines (900k-950k)", one.lateCost);
    if (one.startCost && one.lateCost)
        std::printf("  ratio near 1,000,000 / start: %.2f (target <= 1.5)\n", *one.lateCost / *one.startCost);

    // The list now holds the 1,000,000 lines of the last run.
    QTemporaryDir folder;
    const QString exported = folder.filePath(QStringLiteral("list.txt"));
    const int lines = monitor.memo().document()->blockCount() - 1;
    const Monitor::Export run = monitor.exportTo(exported);
    const std::vector<char> bytes = fileBytes(exported);
    const std::string plainPath = folder.filePath(QStringLiteral("plain.txt")).toStdString();
    const double fwriteMs = plainFwriteMs(bytes, plainPath, false);
    const double fwriteSyncMs = plainFwriteMs(bytes, plainPath, true);
    const double megabytes = static_cast<double>(bytes.size()) / 1e6;
    std::printf("\nExport of %d lines (%.1f MB)       %10s %12s %16s\n", lines, megabytes, "time ms", "stall ms",
        "peak extra MB");
    std::printf("  %-36s %10.0f %12.1f %10.1f (%.2f x file)\n", "导出成文件 (fsync, rename)", run.ms,
        run.longestStallMs, run.peakExtraBytes / 1e6, run.peakExtraBytes / static_cast<double>(bytes.size()));
    std::printf("  %-36s %10.0f %12s %16s\n", "plain fwrite of the same bytes", fwriteMs, "-", "-");
    std::printf("  %-36s %10.0f %12s %16s\n", "plain fwrite + fsync", fwriteSyncMs, "-", "-");
    std::printf("  time / plain fwrite: %.2f (target <= 4), / fwrite + fsync: %.2f\n", run.ms / fwriteMs,
        run.ms / fwriteSyncMs);

    const QString text = QString::fromLocal8Bit(bytes.data(), static_cast<qsizetype>(bytes.size()))
                             .replace(QLatin1String("\r\n"), QLatin1String("\n"));
    const double clearMs = monitor.clear();
    std::printf("\nClearing %d lines                          %10s\n", lines, "time ms");
    std::printf("  %-40s %10.0f\n", "清零 in the window", clearMs);
    std::printf("  %-40s %10.0f\n", "clear() of a bare document", bareDocumentClearMs(text));
    return 0;
}
