// Measures what the record lines of 1,000 checks cost the thread that gives them, the window's: through
// RecordWriter, through ConfigRecord::append on that thread as the window wrote them before, and, for reference,
// a plain loop of append and fsync of the same bytes on that thread. The lines are given from a QCoreApplication
// event loop, one per event, in bursts (the checks of one pass of 全部下载 end in the same tick) or all in one,
// while a stall probe watches the loop; the loop runs until the last line is on the disk. A second table gives
// what one append costs as the record grows, since the repair reads the whole file. The record lives in the
// system's temporary folder unless a folder is given: it must be on a disk, where fsync waits for it.
#include "bench/FileSync.h"
#include "bench/StallProbe.h"
#include "core/files/CsvLine.h"
#include "core/record/ConfigRecord.h"
#include "core/record/RecordColumns.h"
#include "core/record/RecordWriter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <thread>
#include <vector>

namespace
{

constexpr int Lines = 1'000;
// The machine is shared: each figure is the median of this many runs.
constexpr int Runs = 3;
// The stall probe: a timer of this period whose longest gap is the longest time the event loop was away.
constexpr int StallProbeMilliseconds = 1;

const QByteArray ByteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");

// A check's line as the plan page writes it: a type 1 device's settings and its 41 bytes.
QStringList CheckLine(int number)
{
    const QString device = QString::number(2 + number % 250);
    const core::DeviceSettings settings { protocol::DeviceType::OrdinaryTerminal, QStringLiteral("192.168.1.200"),
        QStringLiteral("8000"), QStringLiteral("10.0.%1.%2").arg(number / 250).arg(device), QStringLiteral("10.0.0.1"),
        QStringLiteral("10.0.0.254"), QStringLiteral("8000"), QStringLiteral("8001"), QStringLiteral("8002"), device,
        QStringLiteral("234.0.0.1"), QStringLiteral("234.0.0.2"), QStringLiteral("255.255.0.0"),
        QStringLiteral("10.0.0.2"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("234.0.0.3"),
        QStringLiteral("234.0.0.4") };
    protocol::TerminalConfigBuffer command {};
    command.fill(static_cast<std::uint8_t>(number));
    return core::ConfigRecordLine(
        core::ConfigRecordFields(settings, command), QStringLiteral("已应答"), QStringLiteral("00-1A-2B-3C-4D-5E"));
}

enum class Way { PlainFsync, ConfigRecordOnTheLoop, RecordWriter };

struct WayName {
    Way way;
    const char* name;
};

const WayName Ways[] = {
    { Way::PlainFsync, "plain append+fsync, loop's thread" },
    { Way::ConfigRecordOnTheLoop, "ConfigRecord::append, loop's thread" },
    { Way::RecordWriter, "RecordWriter::append" },
};

struct Result {
    double totalMs = 0;
    double stallMs = 0;
};

// One run: every line given from the loop, perEvent at a time, to a new record.
Result Run(Way way, int perEvent, const QString& path)
{
    QFile::remove(path);
    const QStringList header = core::ConfigRecordHeader();
    const core::ConfigRecord record(path, header);
    std::optional<core::RecordWriter> writer;
    std::FILE* plain = nullptr;
    if (way == Way::RecordWriter)
        writer.emplace(header);
    if (way == Way::PlainFsync) {
        plain = std::fopen(QFile::encodeName(path).constData(), "ab");
        if (!plain)
            std::abort();
        const QByteArray start = ByteOrderMark + core::CsvLine(header);
        std::fwrite(start.constData(), 1, static_cast<std::size_t>(start.size()), plain);
    }
    const auto give = [&](const QStringList& line) {
        switch (way) {
        case Way::PlainFsync: {
            const QByteArray bytes = core::CsvLine(line);
            std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), plain);
            bench::SyncToDisk(plain);
            break;
        }
        case Way::ConfigRecordOnTheLoop:
            record.append(line);
            break;
        case Way::RecordWriter:
            writer->append(path, line);
            break;
        }
    };

    QEventLoop loop;
    QTimer feeder;
    feeder.setInterval(0);
    std::thread drained;
    int given = 0;
    QObject::connect(&feeder, &QTimer::timeout, &loop, [&] {
        for (int i = 0; i < perEvent && given < Lines; ++i)
            give(CheckLine(given++));
        if (given < Lines)
            return;
        feeder.stop();
        if (!writer) {
            loop.quit();
            return;
        }
        // The loop goes on while the writer writes, as the window's does; another thread waits for its end.
        drained = std::thread([&] {
            writer->drain();
            QMetaObject::invokeMethod(
                &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
        });
    });
    bench::StallProbe stalls(StallProbeMilliseconds);
    QElapsedTimer total;
    total.start();
    stalls.start();
    feeder.start();
    loop.exec();
    Result result;
    result.stallMs = stalls.stop();
    result.totalMs = static_cast<double>(total.nsecsElapsed()) / 1e6;
    if (drained.joinable())
        drained.join();
    if (plain)
        std::fclose(plain);
    return result;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void PrintLinesTable(const QString& path)
{
    std::printf("%d check lines given from the event loop, median of %d runs.\n\n", Lines, Runs);
    std::printf("| %-36s | %15s | %9s | %10s | %17s |\n", "way", "lines per event", "total ms", "ms a line",
        "longest stall ms");
    std::printf("|%s|%s|%s|%s|%s|\n", "--------------------------------------", "-----------------", "-----------",
        "------------", "-------------------");
    for (const int perEvent : { 1, 50, Lines }) {
        for (const WayName& way : Ways) {
            std::vector<double> totals;
            std::vector<double> stalls;
            for (int run = 0; run < Runs; ++run) {
                const Result result = Run(way.way, perEvent, path);
                totals.push_back(result.totalMs);
                stalls.push_back(result.stallMs);
            }
            const double total = Median(totals);
            std::printf("| %-36s | %15d | %9.0f | %10.2f | %17.1f |\n", way.name, perEvent, total, total / Lines,
                Median(stalls));
            std::fflush(stdout);
        }
    }
}

// One append to a record of the given length, by the record and by a plain append and fsync.
void PrintGrowthTable(const QString& path)
{
    std::printf("\nOne append to a record that holds many lines, median of 5.\n\n");
    std::printf(
        "| %-15s | %9s | %20s | %22s |\n", "lines in record", "MB", "ConfigRecord::append", "plain append+fsync");
    std::printf(
        "|%s|%s|%s|%s|\n", "-----------------", "-----------", "----------------------", "------------------------");
    const QStringList header = core::ConfigRecordHeader();
    const QStringList line = CheckLine(0);
    const QByteArray lineBytes = core::CsvLine(line);
    for (const int lines : { 1'000, 10'000, 100'000 }) {
        QByteArray bytes = ByteOrderMark + core::CsvLine(header);
        for (int i = 0; i < lines; ++i)
            bytes += core::CsvLine(CheckLine(i));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return;
        file.close();
        const core::ConfigRecord record(path, header);
        std::vector<double> recordMs;
        std::vector<double> plainMs;
        for (int run = 0; run < 5; ++run) {
            QElapsedTimer timer;
            timer.start();
            record.append(line);
            recordMs.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
            timer.start();
            std::FILE* plain = std::fopen(QFile::encodeName(path).constData(), "ab");
            if (!plain)
                std::abort();
            std::fwrite(lineBytes.constData(), 1, static_cast<std::size_t>(lineBytes.size()), plain);
            bench::SyncToDisk(plain);
            std::fclose(plain);
            plainMs.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        }
        std::printf("| %15d | %9.1f | %17.2f ms | %19.2f ms |\n", lines, static_cast<double>(bytes.size()) / 1e6,
            Median(recordMs), Median(plainMs));
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    std::optional<QTemporaryDir> dir;
    if (argc > 1)
        dir.emplace(QString::fromLocal8Bit(argv[1]) + QStringLiteral("/record_lines-XXXXXX"));
    else
        dir.emplace();
    if (!dir->isValid()) {
        std::fprintf(stderr, "no temporary folder: %s\n", qPrintable(dir->errorString()));
        return 1;
    }
    const QString path = dir->filePath(QStringLiteral("配置记录.csv"));
    PrintLinesTable(path);
    PrintGrowthTable(path);
    return 0;
}
