// Writes the Log value into IPSet.Ini files of growing length and prints what each write costs, beside a plain
// write of the same bytes to a new file, synced to the disk as the tool's write is. The cost must grow with the
// file's length, not with its square, and stay within a few plain writes.

#include "bench/FileSync.h"
#include "core/files/IniFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace
{

// The machine is shared: each cost is the median of this many writes.
constexpr int Runs = 5;

struct Shape {
    const char* name;
    QByteArray line; // repeated ahead of the key
    QByteArray header; // the section those lines stand in
};

const Shape Shapes[] = {
    { "UpdateLog lines without '='", QByteArrayLiteral("a\r\n"), QByteArrayLiteral("[UpdateLog]\r\n") },
    { "keys of another section", QByteArrayLiteral("Key=value\r\n"), QByteArrayLiteral("[Other]\r\n") },
    { "keys of UpdateLog", QByteArrayLiteral("Key=value\r\n"), QByteArrayLiteral("[UpdateLog]\r\n") },
};

QByteArray IniFileOf(const Shape& shape, int lines)
{
    QByteArray bytes = shape.header;
    bytes.reserve(bytes.size() + lines * shape.line.size() + 32);
    for (int i = 0; i < lines; ++i)
        bytes += shape.line;
    if (shape.header != QByteArrayLiteral("[UpdateLog]\r\n"))
        bytes += QByteArrayLiteral("[UpdateLog]\r\n");
    return bytes + QByteArrayLiteral("Log=old\r\n");
}

double MedianMs(const std::function<bool()>& run)
{
    std::vector<double> costs;
    for (int i = 0; i < Runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        if (!run())
            return -1;
        costs.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(costs.begin(), costs.end());
    return costs[costs.size() / 2];
}

bool WriteLog(const QString& path)
{
    core::IniFile(path).WriteString(QStringLiteral("UpdateLog"), QStringLiteral("Log"), QStringLiteral("  new"));
    return true;
}

// The reference: the file's new bytes written to a new file and synced, with nothing read, searched or checked.
bool PlainWrite(const QString& path, const QByteArray& bytes)
{
    QFile::remove(path);
    std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), file)
        == static_cast<std::size_t>(bytes.size());
    bench::SyncToDisk(file);
    return std::fclose(file) == 0 && written;
}

} // namespace

int main()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("IPSet.Ini"));
    const QString plainPath = dir.filePath(QStringLiteral("plain"));
    std::printf("| %-27s | %9s | %10s | %9s | %14s | %7s | %11s |\n", "lines ahead of Log", "lines", "bytes",
        "write ms", "plain write ms", "× plain", "ns per line");
    std::printf("|%s|%s|%s|%s|%s|%s|%s|\n", "-----------------------------", "-----------", "------------",
        "-----------", "----------------", "---------", "-------------");
    for (const Shape& shape : Shapes) {
        for (const int lines : { 1'000, 10'000, 100'000, 800'000 }) {
            const QByteArray bytes = IniFileOf(shape, lines);
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
                return 1;
            file.close();
            const double ms = MedianMs([&] { return WriteLog(path); });
            const double plainMs = MedianMs([&] { return PlainWrite(plainPath, bytes); });
            if (ms < 0 || plainMs < 0)
                return 1;
            std::printf("| %-27s | %9d | %10lld | %9.1f | %14.1f | %7.1f | %11.0f |\n", shape.name, lines,
                static_cast<long long>(bytes.size()), ms, plainMs, ms / plainMs, ms * 1e6 / lines);
        }
    }
    return 0;
}
