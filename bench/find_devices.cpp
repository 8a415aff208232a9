// Measures NetworkSweep, the search of the page that finds devices, inside network namespaces made for the run, next
// to a plain sweep with the same number of addresses in flight, the same echoes and the same window: a /24 where
// every address answers, a /24 where none does, a /22 with 100 boxes; the longest stall of the event loop that
// receives the results; the neighbour table's fullest moment; the memory a sweep takes as its range grows. Every
// echo and ARP request stays inside the namespaces; it needs root and iproute2 (Linux).
#include "bench/NeighbourStates.h"
#include "bench/PlainSweep.h"
#include "bench/StallProbe.h"
#include "net/HostAddress.h"
#include "net/NetworkSweep.h"
#include "tests/support/SweepRig.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

// Every allocation through operator new is counted, so that the memory a sweep holds shows to the byte, whatever
// the pages the heap happens to have.
namespace
{

std::atomic<std::size_t> HeapBytes = 0;
std::atomic<std::size_t> PeakHeapBytes = 0;

void CountAllocation(void* block)
{
    const std::size_t now = HeapBytes += malloc_usable_size(block);
    for (std::size_t peak = PeakHeapBytes; now > peak && !PeakHeapBytes.compare_exchange_weak(peak, now);)
        ;
}

} // namespace

void* operator new(std::size_t size)
{
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr)
        throw std::bad_alloc();
    CountAllocation(block);
    return block;
}

void operator delete(void* block) noexcept
{
    if (block != nullptr)
        HeapBytes -= malloc_usable_size(block);
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    operator delete(block);
}

namespace
{

// The stall probe: a timer of this period whose longest gap is the longest time the event loop was away.
constexpr int StallProbeMilliseconds = 2;
constexpr int Runs = 7;

net::Ipv4Address address(const std::string& text)
{
    return *net::parseDottedQuad(text);
}

std::string text(net::Ipv4Address address)
{
    return net::dottedText(address);
}

// The tool side: 10.200.0.1/16, its default route through the box's 10.200.0.254, which forwards nothing.
const net::LocalIpv4Address ToolSide { address("10.200.0.1"), 0xFFFF0000, true };

// The one box holds every address that answers: all of 10.200.1.0/24 and every tenth or so of 10.200.4.0/22.
std::vector<std::string> BoxAddresses()
{
    std::vector<std::string> addresses = { "10.200.0.254/16" };
    for (int last = 1; last <= 254; ++last)
        addresses.push_back("10.200.1." + std::to_string(last) + "/16");
    for (int box = 0; box < 100; ++box)
        addresses.push_back(text(address("10.200.4.0") + static_cast<net::Ipv4Address>(box * 1024 / 100 + 5)) + "/16");
    return addresses;
}

struct Figures {
    double seconds = 0;
    int answered = 0;
    int withMac = 0;
    double stallMs = 0;
    int peakResolving = 0;
    int peakPinned = 0;
    long tableFulls = 0;
    double peakExtraBytes = 0;
};

void ForgetNeighbours(const SweepRig& rig)
{
    std::system(("ip -n " + rig.toolNamespace() + " neigh flush all > /dev/null 2>&1").c_str());
}

Figures SweepOnce(const SweepRig& rig, bench::NeighbourStates& states, const net::SweepRange& range)
{
    ForgetNeighbours(rig);
    Figures figures;
    net::NetworkSweep sweep;
    QObject receiver;
    QObject::connect(&sweep, &net::NetworkSweep::found, &receiver, [&](const net::SweepFinding& finding) {
        figures.answered += finding.roundTrip.has_value();
        figures.withMac += finding.mac.has_value();
    });
    QEventLoop loop;
    QObject::connect(&sweep, &net::NetworkSweep::finished, &receiver, [&](const std::string& reason) {
        if (!reason.empty()) {
            std::fprintf(stderr, "the sweep could not send: %s\n", reason.c_str());
            std::exit(1);
        }
        loop.quit();
    });
    bench::StallProbe stalls(StallProbeMilliseconds);
    const long fullsBefore = bench::TableFulls();
    const std::size_t heapBefore = HeapBytes;
    PeakHeapBytes = heapBefore;
    states.reset();
    stalls.start();
    QElapsedTimer wall;
    wall.start();
    sweep.start(range, { &ToolSide, 1 });
    // The loop sleeps until an event comes: the wake-ups are the sweep's own.
    loop.exec();
    figures.seconds = static_cast<double>(wall.nsecsElapsed()) / 1e9;
    figures.stallMs = stalls.stop();
    figures.peakExtraBytes = static_cast<double>(PeakHeapBytes - heapBefore);
    figures.peakResolving = states.peakResolving();
    figures.peakPinned = states.peakPinned();
    figures.tableFulls = bench::TableFulls() - fullsBefore;
    return figures;
}

Figures PlainOnce(const SweepRig& rig, bench::NeighbourStates& states, const net::SweepRange& range)
{
    ForgetNeighbours(rig);
    const net::SweepTiming timing;
    std::vector<std::uint32_t> addresses;
    for (net::Ipv4Address swept = range.first; swept <= range.last; ++swept)
        addresses.push_back(swept);
    const long fullsBefore = bench::TableFulls();
    states.reset();
    const bench::PlainSweepResult result = bench::PlainSweep(addresses, timing.atOnce, timing.echoes, timing.window);
    Figures figures;
    figures.seconds = result.seconds;
    figures.answered = result.answered;
    figures.withMac = result.withMac;
    figures.peakResolving = states.peakResolving();
    figures.peakPinned = states.peakPinned();
    figures.tableFulls = bench::TableFulls() - fullsBefore;
    return figures;
}

// The run of median time; the worst stall and the fullest table of all runs.
template <typename Measure> Figures Median(Measure measure)
{
    std::vector<Figures> runs;
    for (int run = 0; run < Runs; ++run)
        runs.push_back(measure());
    std::sort(runs.begin(), runs.end(), [](const Figures& a, const Figures& b) { return a.seconds < b.seconds; });
    Figures median = runs[Runs / 2];
    for (const Figures& run : runs) {
        median.stallMs = std::max(median.stallMs, run.stallMs);
        median.peakResolving = std::max(median.peakResolving, run.peakResolving);
        median.peakPinned = std::max(median.peakPinned, run.peakPinned);
        median.tableFulls = std::max(median.tableFulls, run.tableFulls);
    }
    return median;
}

void PrintComparison(const char* range, const Figures& sweep, const Figures& plain)
{
    std::printf(
        "| %-34s | %7.3f | %7.3f | %5.2f | %4d / %4d | %4d / %4d | %6.1f | %4d / %4d | %4d / %4d | %3ld / %3ld |\n",
        range, sweep.seconds, plain.seconds, sweep.seconds / plain.seconds, sweep.answered, sweep.withMac,
        plain.answered, plain.withMac, sweep.stallMs, sweep.peakResolving, sweep.peakPinned, plain.peakResolving,
        plain.peakPinned, sweep.tableFulls, plain.tableFulls);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    std::string whyNot;
    SweepRig::Box box;
    box.addresses = BoxAddresses();
    const std::unique_ptr<SweepRig> rig = SweepRig::create("10.200.0.1/16", "10.200.0.254", { box }, whyNot);
    if (!rig) {
        std::fprintf(stderr, "cannot make the namespaces: %s\n", whyNot.c_str());
        return 1;
    }
    bench::NeighbourStates states;
    const net::SweepTiming timing;

    std::printf("NetworkSweep next to a plain sweep (one raw socket, %d addresses in flight, %d echoes in a %lld ms "
                "window, then one read of the neighbour table), inside namespaces; median of %d runs, each from an "
                "empty neighbour table.\n\n",
        timing.atOnce, timing.echoes, static_cast<long long>(timing.window.count()), Runs);
    std::printf("| %-34s | %7s | %7s | %5s | %11s | %11s | %6s | %11s | %11s | %9s |\n", "range", "sweep s", "plain s",
        "×", "sweep ans/MAC", "plain ans/MAC", "stall", "sweep res/pin", "plain res/pin", "fulls");
    std::printf("|---|---|---|---|---|---|---|---|---|---|\n");
    {
        bench::StallProbe idle(StallProbeMilliseconds);
        QEventLoop loop;
        QTimer::singleShot(2000, &loop, &QEventLoop::quit);
        idle.start();
        loop.exec();
        std::printf("| %-34s | | | | | | %6.1f | | | |\n", "the event loop idle, 2 s", idle.stop());
    }
    const struct {
        const char* name;
        net::SweepRange range;
    } cases[] = {
        { "/24, every address answers", { address("10.200.1.1"), address("10.200.1.254") } },
        { "/24, no address answers", { address("10.200.2.1"), address("10.200.2.254") } },
        { "/22, 100 answer", { address("10.200.4.0"), address("10.200.7.255") } },
    };
    for (const auto& sweepCase : cases) {
        const Figures sweep = Median([&] { return SweepOnce(*rig, states, sweepCase.range); });
        const Figures plain = Median([&] { return PlainOnce(*rig, states, sweepCase.range); });
        PrintComparison(sweepCase.name, sweep, plain);
    }

    std::printf("\nThe heap a sweep takes at its most, through the gateway where nothing answers:\n\n");
    std::printf("| %-12s | %7s | %16s | %24s |\n", "addresses", "sweep s", "peak heap kB", "bytes per address added");
    std::printf("|---|---|---|---|\n");
    double previousBytes = 0;
    int previousSize = 0;
    for (const int size : { 256, 1024, 4096 }) {
        const net::SweepRange range { address("10.201.0.0"),
            address("10.201.0.0") + static_cast<net::Ipv4Address>(size - 1) };
        const Figures figures = SweepOnce(*rig, states, range);
        std::printf("| %-12d | %7.3f | %16.1f | %24.1f |\n", size, figures.seconds, figures.peakExtraBytes / 1024,
            (figures.peakExtraBytes - previousBytes) / (size - previousSize));
        previousBytes = figures.peakExtraBytes;
        previousSize = size;
        std::fflush(stdout);
    }
    return 0;
}
