// Measures the test page's receive monitor in the real window, each figure next to its baseline in the same run:
// the busy share of the UI thread and of the endpoint's receiving thread while listing paced floods (next to a plain
// socket's receiving thread), offscreen and on the X server of DISPLAY; unpaced floods from one and from four
// senders (next to a plain socket); and clearing the list (next to clearing a bare document). The export of the
// list is bench/list_export's, on the path the operator's press takes.

#include "bench/LoadAverage.h"
#include "bench/LoopbackFlood.h"
#include "bench/PlainReceiver.h"
#include "bench/ProcessMeters.h"
#include "bench/StallProbe.h"
#include "tests/support/DrivenWindow.h"
#include "tests/support/FakeEchoProbe.h"
#include "tests/support/StrictDialogs.h"
#include "ui/PageIndex.h"
#include "ui/SystemInterfaces.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace
{

using bench::LoopbackFlood;
using Clock = std::chrono::steady_clock;

// A listing cost is given per this many lines, measured over a span of CostSpanLines.
constexpr int LinesPerCost = 10'000;
constexpr int CostSpanLines = 50'000;
// Receiving is over when nothing has arrived for this long after the senders stopped.
constexpr auto QuietAfterSender = std::chrono::milliseconds(300);
// The stall probe: a timer of this period whose longest gap is the longest time the event loop was away.
constexpr int StallProbeMilliseconds = 5;
// Given to the bench run on another platform: it prints the paced listing table only.
constexpr const char* PacedOnlyArgument = "--paced-only";
// Prints the unpaced floods, the export and the clearing only, on the platform of this run.
constexpr const char* UnpacedOnlyArgument = "--unpaced-only";
// The four senders' flood depends most on the load of the shared machine: it runs this many times, and the median
// of its ratio to the plain socket counts.
constexpr int UnpacedRuns = 5;

struct Scenario {
    const char* name;
    LoopbackFlood::Plan plan;
};

double cpuOrZero(const std::optional<bench::ThreadId>& thread)
{
    return thread ? bench::ThreadCpuMilliseconds(*thread).value_or(0) : 0;
}

struct Result {
    int sent = 0;
    int listed = 0;
    int memoLines = 0;
    bool inOrder = true;
    // CPU time over wall time: of the UI thread (the plain socket: of its receiving thread), and of the endpoint's
    // receiving thread.
    double busyShare = -1;
    double receiverShare = -1;
    double longestStallMs = 0;
    double bytesPerLine = -1;
    double offeredPerSecond = 0;
    // From the senders' last datagram to the last line listed: how far listing lagged behind.
    double catchUpMs = 0;
    // UI thread CPU ms per 10,000 lines from 10k lines on, and from 900k lines on.
    std::optional<double> startCost, lateCost;
};

// The real window, unlocked as the operator does it, on its test page with receiving switched on and the
// lines showing the data only ("仅显示数据" is checked from the start).
class Monitor
{
public:
    Monitor()
        : m_uiThread(bench::CurrentThread())
    {
        const std::vector<bench::ThreadId> before = bench::ProcessThreads();
        m_window.connectOn();
        const std::vector<bench::ThreadId> started = bench::ThreadsStarted(before, bench::ProcessThreads());
        if (started.size() == 1)
            m_receivingThread = started.front();
        m_window.showTestPage();
        m_window.showPage(gui::TestPageIndex);
        m_window.click("ChOK");
        m_memo = m_window.control<QPlainTextEdit>("Memo1");
        QObject::connect(&form().udpServer(), &net::UdpEndpoint::drainFinished, &form(), [this] { afterDrain(); });
    }

    std::uint16_t port() const { return form().udpServer().localPort(); }
    QPlainTextEdit& memo() { return *m_memo; }

    Result run(const Scenario& scenario)
    {
        clear();
        Result result;
        m_samples.clear();
        const std::optional<double> residentBefore = bench::ResidentBytes();
        m_recording = true;
        m_stalls.start();
        const double cpuStart = cpuOrZero(m_uiThread);
        const double receiverStart = cpuOrZero(m_receivingThread);
        const auto wallStart = Clock::now();
        {
            const LoopbackFlood flood(port(), scenario.plan);
            const Quiet quiet = waitUntilQuiet([&] { return flood.done(); });
            const double wallMs = std::chrono::duration<double, std::milli>(quiet.lastLine - wallStart).count();
            result.catchUpMs = quiet.catchUpMs;
            result.busyShare = (quiet.cpuAtLastLine - cpuStart) / wallMs;
            result.receiverShare = m_receivingThread ? (quiet.receiverAtLastLine - receiverStart) / wallMs : -1;
            result.sent = flood.sent();
            result.offeredPerSecond = flood.offeredPerSecond();
        }
        result.longestStallMs = m_stalls.stop();
        m_recording = false;
        result.listed = form().receivedCount();
        result.memoLines = memoLines();
        result.inOrder = linesInOrder();
        if (residentBefore && result.listed > 0)
            result.bytesPerLine = (bench::ResidentBytes().value_or(0) - *residentBefore) / result.listed;
        result.startCost = cost(LinesPerCost);
        result.lateCost = cost(900'000);
        return result;
    }

    // "清零", timed.
    double clear()
    {
        QElapsedTimer timer;
        timer.start();
        m_window.click("Button1");
        const double ms = timer.nsecsElapsed() / 1e6;
        QCoreApplication::processEvents();
        return ms;
    }

    // The lines Memo1 lists: its lines share blocks, ended by line separators, and the empty last block holds none.
    int memoLines() const { return linesBeforeBlocks().back(); }

private:
    TfrmMain& form() const { return m_window.form(); }

    void afterDrain()
    {
        if (m_recording)
            m_samples.push_back({ form().receivedCount(), cpuOrZero(m_uiThread) });
    }

    // For each block of Memo1, how many lines come before it, and last the lines of all of them.
    std::vector<int> linesBeforeBlocks() const
    {
        std::vector<int> before { 0 };
        for (QTextBlock block = m_memo->document()->begin(); block.isValid(); block = block.next()) {
            const bool emptyLast = !block.next().isValid() && block.length() == 1;
            before.push_back(before.back() + (emptyLast ? 0 : 1 + block.text().count(QChar::LineSeparator)));
        }
        return before;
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
        if (b == m_samples.end() || !m_uiThread)
            return std::nullopt;
        return (b->cpuMs - a->cpuMs) * LinesPerCost / (b->lines - a->lines);
    }

    struct Quiet {
        double catchUpMs = 0;
        Clock::time_point lastLine;
        double cpuAtLastLine = 0;
        double receiverAtLastLine = 0;
    };

    // Runs the event loop until the senders have stopped and listing has gone quiet.
    template <typename SendersDone> Quiet waitUntilQuiet(SendersDone sendersDone)
    {
        QEventLoop loop;
        QTimer poll;
        QString lastCount;
        Quiet quiet;
        quiet.lastLine = Clock::now();
        quiet.cpuAtLastLine = cpuOrZero(m_uiThread);
        quiet.receiverAtLastLine = cpuOrZero(m_receivingThread);
        std::optional<Clock::time_point> sendersStopped;
        QLabel* count = m_window.control<QLabel>("LbNum");
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (count->text() != lastCount) {
                lastCount = count->text();
                quiet.lastLine = Clock::now();
                quiet.cpuAtLastLine = cpuOrZero(m_uiThread);
                quiet.receiverAtLastLine = cpuOrZero(m_receivingThread);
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

    // Every line starts with its sender's number and four bytes of its sequence number; each sender's lines must
    // come rising.
    bool linesInOrder() const
    {
        std::map<int, long long> previous;
        for (QTextBlock block = m_memo->document()->begin(); block.isValid(); block = block.next())
            for (const QString& line : block.text().split(QChar::LineSeparator)) {
                if (line.isEmpty())
                    continue;
                const QStringList values = line.section(QLatin1Char(','), 0, 4).split(QLatin1Char(','));
                long long sequence = 0;
                for (int i = 1; i <= 4; ++i)
                    sequence = sequence * 256 + values[i].toInt();
                const auto [last, first] = previous.try_emplace(values[0].toInt(), sequence);
                if (!first && sequence <= last->second)
                    return false;
                last->second = sequence;
            }
        return true;
    }

    // No box may show.
    StrictDialogs m_dialogs;
    gui::SystemInterfaces m_interfaces;
    // The bench downloads nothing; a probe that sends nothing all the same.
    FakeEchoProbe m_probe;
    DrivenWindow m_window { m_dialogs, m_interfaces, m_probe };
    QPlainTextEdit* m_memo = nullptr;
    std::optional<bench::ThreadId> m_uiThread;
    std::optional<bench::ThreadId> m_receivingThread;
    bench::StallProbe m_stalls { StallProbeMilliseconds };
    bool m_recording = false;
    struct Sample {
        int lines; // counted after a drain
        double cpuMs;
    };
    std::vector<Sample> m_samples;
};

// The baseline: the same senders against a socket that only counts, on a receiving thread of its own that sleeps
// in the system until datagrams are there, as the endpoint's does.
Result plainSocket(const Scenario& scenario)
{
    bench::PlainReceiver plain;
    Result result;
    const auto wallStart = Clock::now();
    auto lastChange = wallStart;
    double cpuAtLastChange = 0;
    {
        const LoopbackFlood flood(plain.port(), scenario.plan);
        int last = -1;
        while (!flood.done() || Clock::now() - lastChange < QuietAfterSender) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (plain.received() != last) {
                last = plain.received();
                lastChange = Clock::now();
                cpuAtLastChange = plain.cpuMilliseconds().value_or(0);
            }
        }
        result.sent = flood.sent();
        result.offeredPerSecond = flood.offeredPerSecond();
    }
    result.listed = plain.received();
    result.memoLines = plain.received();
    result.busyShare = cpuAtLastChange / std::chrono::duration<double, std::milli>(lastChange - wallStart).count();
    return result;
}

// One run of an unpaced flood, the window and then the plain socket.
struct UnpacedRun {
    Result window;
    Result plain;
    double ratio() const { return plain.listed > 0 ? double(window.listed) / plain.listed : 0.0; }
};

void printHeader()
{
    std::printf("%-30s %-12s %10s %8s %8s %8s %6s %6s %7s %7s %8s %7s %7s\n", "scenario", "receiver", "offered/s",
        "sent", "listed", "memo", "lost", "order", "busy %", "recv %", "stall ms", "B/line", "lag ms");
}

void printRow(const Scenario& scenario, const char* receiver, const Result& r, bool window)
{
    std::printf("%-30s %-12s %10.0f %8d %8d %8d %6d %6s %7.1f", scenario.name, receiver, r.offeredPerSecond, r.sent,
        r.listed, r.memoLines, r.sent - r.listed, window ? (r.inOrder ? "yes" : "NO") : "-", r.busyShare * 100);
    if (window)
        std::printf(" %7.1f %8.1f %7.0f %7.0f\n", r.receiverShare * 100, r.longestStallMs, r.bytesPerLine, r.catchUpMs);
    else
        std::printf(" %7s %8s %7s %7s\n", "-", "-", "-", "-");
}

void printCost(const char* label, const std::optional<double>& ms)
{
    if (ms)
        std::printf("  %-44s %8.1f ms UI-thread CPU\n", label, *ms);
    else
        std::printf("  %-44s %8s\n", label, "not reached");
}

// The listing of paced floods on this process's platform, the window next to the plain socket.
void pacedTable(Monitor& monitor)
{
    const Scenario paced[] = {
        { "5,000/s for 4 s", { 1, 20'000, 5'000 } },
        { "20,000/s for 4 s", { 1, 80'000, 20'000 } },
        { "100,000/s for 5 s", { 1, 500'000, 100'000 } },
    };
    std::printf("Listing on the platform \"%s\" (busy %%: CPU time of the UI thread, or of the plain socket's "
                "receiving thread, over wall time; recv %%: of the endpoint's receiving thread)\n",
        qPrintable(QGuiApplication::platformName()));
    printHeader();
    for (const Scenario& scenario : paced) {
        printRow(scenario, "window", monitor.run(scenario), true);
        printRow(scenario, "plain socket", plainSocket(scenario), false);
    }
    std::printf("  targets: the window's busy %% at most 10 at 5,000/s under X, at most 50 at 100,000/s\n\n");
    std::fflush(stdout);
}

// The same table on the X server of DISPLAY, from this bench run anew on the xcb platform.
void pacedTableOnX()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::printf("Listing on the platform \"xcb\": not measured, DISPLAY is not set (e.g. Xvfb :99 -screen 0 "
                    "1280x1024x24 & and DISPLAY=:99)\n\n");
        return;
    }
    QProcess run;
    run.setProcessChannelMode(QProcess::ForwardedChannels);
    run.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("-platform"), QStringLiteral("xcb"), QString::fromLatin1(PacedOnlyArgument) });
    run.waitForFinished(-1);
    if (run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0)
        std::printf("Listing on the platform \"xcb\": the run failed\n\n");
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
    const auto lastArgumentIs
        = [&](const char* argument) { return argc > 1 && std::strcmp(argv[argc - 1], argument) == 0; };
    const bool pacedOnly = lastArgumentIs(PacedOnlyArgument);
    const bool unpacedOnly = lastArgumentIs(UnpacedOnlyArgument);
    if (!pacedOnly)
        DefaultToOffscreenPlatform();
    QApplication app(argc, argv);

    Monitor monitor;
    if (!unpacedOnly)
        pacedTable(monitor);
    if (pacedOnly)
        return 0;
    if (!unpacedOnly)
        pacedTableOnX();

    const Scenario oneSender { "1,000,000 unpaced, 1 sender", { 1, 1'000'000 } };
    const Scenario fourSenders { "1,000,000 unpaced, 4 senders", { 4, 250'000 } };
    std::printf("Unpaced floods on the platform \"%s\", load average %s; 4 senders: %d runs, the window and the plain "
                "socket in turn, the median by ratio\n",
        qPrintable(QGuiApplication::platformName()), bench::LoadAverage().c_str(), UnpacedRuns);
    printHeader();
    std::vector<UnpacedRun> fourRuns;
    for (int i = 0; i < UnpacedRuns; ++i) {
        UnpacedRun run;
        run.window = monitor.run(fourSenders);
        run.plain = plainSocket(fourSenders);
        printRow(fourSenders, "window", run.window, true);
        printRow(fourSenders, "plain socket", run.plain, false);
        std::printf("  run %d: listed / plain socket %.3f\n", i + 1, run.ratio());
        fourRuns.push_back(run);
    }
    std::nth_element(fourRuns.begin(), fourRuns.begin() + UnpacedRuns / 2, fourRuns.end(),
        [](const UnpacedRun& a, const UnpacedRun& b) { return a.ratio() < b.ratio(); });
    const UnpacedRun& four = fourRuns[UnpacedRuns / 2];
    const Result plainOne = plainSocket(oneSender);
    const Result one = monitor.run(oneSender);
    printRow(oneSender, "window", one, true);
    printRow(oneSender, "plain socket", plainOne, false);
    std::printf("  listed / plain socket: 1 sender %.3f (target 1.000); 4 senders, the median run: window %d, plain "
                "socket %d of %d sent, %.3f (target >= 0.99)\n",
        plainOne.listed ? double(one.listed) / plainOne.listed : 0.0, four.window.listed, four.plain.listed,
        four.plain.sent, four.ratio());
    std::printf("  load average after the floods: %s\n", bench::LoadAverage().c_str());

    std::printf("\nListing cost per 10,000 lines (1,000,000 unpaced, 1 sender):\n");
    printCost("at the start (10k-60k)", one.startCost);
    printCost("near 1,000,000 lines (900k-950k)", one.lateCost);
    if (one.startCost && one.lateCost)
        std::printf("  ratio near 1,000,000 / start: %.2f (target <= 1.5)\n", *one.lateCost / *one.startCost);

    // The list now holds the 1,000,000 lines of the last run.
    const int lines = monitor.memoLines();
    const QString text = monitor.memo().toPlainText();
    const double clearMs = monitor.clear();
    std::printf("\nClearing %d lines                          %10s\n", lines, "time ms");
    std::printf("  %-40s %10.0f\n", "清零 in the window", clearMs);
    std::printf("  %-40s %10.0f\n", "clear() of a bare document", bareDocumentClearMs(text));
    return 0;
}
