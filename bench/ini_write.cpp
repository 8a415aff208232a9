// Writes the Log value into IPSet.Ini files of growing length and prints what each write costs. The cost
// must grow with the file's length, not with its square.

#include "core/files/IniFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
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

double MedianWriteMs(const QString& path)
{
    std::vector<double> costs;
    for (int run = 0; run < Runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        core::IniFile(path).WriteString(QStringLiteral("UpdateLog"), QStringLiteral("Log"), QStringLiteral("  new"));
        costs.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(costs.begin(), costs.end());
    return costs[costs.size() / 2];
}

} // namespace

int main()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("IPSet.Ini"));
    std::printf(
        "| %-27s | %9s | %10s | %9s | %11s |\n", "lines ahead of Log", "lines", "bytes", "write ms", "ns per line");
    std::printf("|%s|%s|%s|%s|%s|\n", "-----------------------------", "-----------", "------------", "-----------",
        "-------------");
    for (const Shape& shape : Shapes) {
        for (const int lines : { 1'000, 10'000, 100'000, 800'000 }) {
            const QByteArray bytes = IniFileOf(shape, lines);
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
                return 1;
            file.close();
            const double ms = MedianWriteMs(path);
            std::printf("| %-27s | %9d | %10lld | %9.1f | %11.0f |\n", shape.name, lines,
                static_cast<long long>(bytes.size()), ms, ms * 1e6 / lines);
        }
    }
    return 0;
}
