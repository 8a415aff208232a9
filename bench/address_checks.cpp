// Measures what running many address checks at once costs the UI thread: the longest stall of the real window's
// event loop while 50 checks run beside it, next to the same window idle. The checks ask the system's probe about
// 127.0.0.1 only, and the fake probe, which sends nothing, to tell the probe's share from the checks' own. The
// window's own list of checks would let only one check of an address run, so these are made one by one.
#include "bench/StallProbe.h"
#include "net/AddressCheck.h"
#include "net/SystemCheckClock.h"
#include "net/SystemEchoProbe.h"
#include "tests/support/DrivenWindow.h"
#include "tests/support/FakeEchoProbe.h"
#include "tests/support/StrictDialogs.h"
#include "ui/PageIndex.h"
#include "ui/SystemInterfaces.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>

#ifdef __linux__
#include <ctime>
#endif

namespace
{

using namespace std::chrono_literals;

constexpr int Checks = 50;
// Echoes from 2 s on, one a second, for ten seconds: the pace of the real checks, over a shorter span.
constexpr net::CheckTiming Timing { .firstEcho = 2s, .echoEvery = 1s, .giveUpAfter = 12s };
// The stall probe: a timer of this period whose longest gap is the longest time the event loop was away.
constexpr int StallProbeMilliseconds = 5;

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

// Hands each probe on to the probe of the scenario and counts what goes through; "silencing" turns answers into
// silence, so that every check goes on echoing for its whole span, as checks of devices that are still off do.
class CountingProbe final : public net::EchoProbe
{
public:
    void use(net::EchoProbe* probe, bool silencing)
    {
        m_probe = probe;
        m_silencing = silencing;
        echoes = 0;
        outcomes = 0;
    }

    void probe(
        net::Ipv4Address address, int count, std::chrono::milliseconds within, QObject* receiver, Done done) override
    {
        echoes += count;
        m_probe->probe(address, count, within, receiver, [this, done](const net::EchoOutcome& outcome) {
            ++outcomes;
            net::EchoOutcome passed = outcome;
            if (m_silencing && passed.kind == net::EchoOutcome::Kind::Answered)
                passed.kind = net::EchoOutcome::Kind::Silent;
            done(passed);
        });
    }

    int echoes = 0;
    int outcomes = 0;

private:
    net::EchoProbe* m_probe = nullptr;
    bool m_silencing = false;
};

struct Result {
    int echoes = 0;
    int outcomes = 0;
    int finished = 0;
    double seconds = 0;
    double stallMs = 0;
    double cpuMs = 0;
};

// The real window, unlocked as the operator does it, on its device page.
class Bench final
{
public:
    Bench()
    {
        m_window.connectOn();
        m_window.showPage(gui::DevicePageIndex);
        // The first paint and the first look at the interfaces are behind us before anything is measured.
        WindowDriver::processEventsUntil([] { return false; }, 1000);
    }

    // checks 0: the window left alone for the span of one check.
    Result run(net::EchoProbe* probe, bool silencing, int checks)
    {
        m_counting.use(probe, silencing);
        Result result;
        const double cpuStart = threadCpuMilliseconds();
        QElapsedTimer wall;
        wall.start();
        m_stalls.start();
        QObject running;
        for (int i = 0; i < checks; ++i) {
            auto* check
                = new net::AddressCheck(m_counting, m_clock, net::LoopbackAddress, std::nullopt, Timing, &running);
            QObject::connect(check, &net::AddressCheck::finished, check, [&result] { ++result.finished; });
        }
        // A loop that sleeps between events, so the thread's CPU time is the work alone.
        QEventLoop loop;
        QTimer::singleShot(Timing.giveUpAfter + 500ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        const QList<net::AddressCheck*> started = running.findChildren<net::AddressCheck*>();
        for (net::AddressCheck* check : started)
            QObject::connect(check, &net::AddressCheck::finished, &loop, [&] {
                if (result.finished == checks)
                    loop.quit();
            });
        loop.exec();
        result.stallMs = m_stalls.stop();
        result.seconds = static_cast<double>(wall.elapsed()) / 1e3;
        result.cpuMs = threadCpuMilliseconds() - cpuStart;
        result.echoes = m_counting.echoes;
        result.outcomes = m_counting.outcomes;
        return result;
    }

private:
    // The window asks nothing of the operator here; a box would mean that the bench went wrong.
    StrictDialogs m_dialogs;
    gui::SystemInterfaces m_interfaces;
    CountingProbe m_counting;
    net::SystemCheckClock m_clock;
    DrivenWindow m_window { m_dialogs, m_interfaces, m_counting };
    bench::StallProbe m_stalls { StallProbeMilliseconds };
};

void printRow(const char* scenario, const char* probe, int checks, const Result& result)
{
    std::printf("| %-26s | %-6s | %6d | %6d | %8d | %8d | %5.1f | %11.2f | %10.1f |\n", scenario, probe, checks,
        result.echoes, result.outcomes, result.finished, result.seconds, result.stallMs, result.cpuMs);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    DefaultToOffscreenPlatform();
    QApplication app(argc, argv);
    net::SystemEchoProbe system;
    FakeEchoProbe fake;
    Bench bench;

    std::printf("%d checks at once: first echo %lld s after the send, one a second, given up after %lld s.\n\n", Checks,
        static_cast<long long>(Timing.firstEcho.count() / 1000),
        static_cast<long long>(Timing.giveUpAfter.count() / 1000));
    std::printf("| %-26s | %-6s | %6s | %6s | %8s | %8s | %5s | %11s | %10s |\n", "scenario", "probe", "checks",
        "echoes", "outcomes", "finished", "s", "stall ms", "UI CPU ms");
    std::printf("|%s|%s|%s|%s|%s|%s|%s|%s|%s|\n", "----------------------------", "--------", "--------", "--------",
        "----------", "----------", "-------", "-------------", "------------");
    printRow("idle window", "-", 0, bench.run(nullptr, false, 0));
    printRow("all answer at the first", "system", Checks, bench.run(&system, false, Checks));
    printRow("none answer, to the end", "system", Checks, bench.run(&system, true, Checks));
    printRow("none answer, to the end", "fake", Checks, bench.run(&fake, true, Checks));
    printRow("idle window, again", "-", 0, bench.run(nullptr, false, 0));
    return 0;
}
