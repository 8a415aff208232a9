// Measures the tool's start-up to its first paint beside a minimal Qt Widgets program: each is started anew, in
// turns, with the first-paint plugin loaded into it (the programs themselves are not changed), and the table gives
// the medians of the time from the start to the first paint, of the CPU time by then and of the most memory held.
// Offscreen, and on the X server of DISPLAY when there is one.

#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

namespace
{

// Runs of each program on each platform; the median counts.
constexpr int Runs = 21;

struct Start {
    double ms = 0;
    // On a busy machine the time waits for the processor too; the CPU time does not.
    double cpuMs = 0;
    double peakMiB = 0;
};

struct Program {
    const char* name;
    QString path;
};

// One start of the program on the platform, to its first paint.
std::optional<Start> StartOnce(const Program& program, const QString& platform)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    environment.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("first-paint"));
    environment.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(FIRST_PAINT_PLUGIN_PATH));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    const auto started = std::chrono::steady_clock::now();
    process.start(program.path, {});
    if (!process.waitForFinished(30'000))
        return std::nullopt;
    const QList<QByteArray> report = process.readAllStandardOutput().trimmed().split(' ');
    if (report.size() != 4 || report[0] != "first-paint")
        return std::nullopt;
    const auto painted = std::chrono::steady_clock::time_point(std::chrono::nanoseconds(report[1].toLongLong()));
    return Start { std::chrono::duration<double, std::milli>(painted - started).count(), report[2].toDouble(),
        report[3].toDouble() / 1024 };
}

double median(std::vector<double> values)
{
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

void table(const QString& platform, const Program& tool, const Program& minimal)
{
    std::vector<double> toolMs, toolCpu, toolMiB, minimalMs, minimalCpu, minimalMiB;
    for (int i = 0; i < Runs; ++i)
        for (const Program* program : { &minimal, &tool }) {
            const std::optional<Start> start = StartOnce(*program, platform);
            if (!start) {
                std::printf("%s on \"%s\": no first paint reported\n", program->name, qPrintable(platform));
                return;
            }
            (program == &tool ? toolMs : minimalMs).push_back(start->ms);
            (program == &tool ? toolCpu : minimalCpu).push_back(start->cpuMs);
            (program == &tool ? toolMiB : minimalMiB).push_back(start->peakMiB);
        }
    std::printf(
        "Start-up to the first paint on the platform \"%s\", the median of %d starts\n", qPrintable(platform), Runs);
    std::printf("  %-24s %10s %10s %12s\n", "", "ms", "CPU ms", "peak MiB");
    std::printf(
        "  %-24s %10.1f %10.1f %12.1f\n", minimal.name, median(minimalMs), median(minimalCpu), median(minimalMiB));
    std::printf("  %-24s %10.1f %10.1f %12.1f\n", tool.name, median(toolMs), median(toolCpu), median(toolMiB));
    std::printf("  tool / minimal: %.2f x the time (target at most 1.5), %.2f x the CPU time, %.2f x the memory\n\n",
        median(toolMs) / median(minimalMs), median(toolCpu) / median(minimalCpu), median(toolMiB) / median(minimalMiB));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const Program tool { "terminal-config-tool", QStringLiteral(TOOL_PATH) };
    const Program minimal { "minimal QWidget window", QStringLiteral(MINIMAL_WINDOW_PATH) };
    table(QStringLiteral("offscreen"), tool, minimal);
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        std::printf(
            "On the platform \"xcb\": not measured, DISPLAY is not set (xvfb-run -a build-release/bench/startup)\n");
    else
        table(QStringLiteral("xcb"), tool, minimal);
    return 0;
}
