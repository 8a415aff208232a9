// Reads site plans of growing length, in UTF-8 and in GBK, and prints what each read costs. The cost must
// grow with the plan's length, not with its square.

#include "core/files/CsvReader.h"
#include "core/text/GbkText.h"

#include <QElapsedTimer>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <variant>
#include <vector>

namespace
{

// The machine is shared: each cost is the median of this many reads.
constexpr int Runs = 5;

// A plan as an installer fills it in: names in Chinese, a quoted note with a comma in some rows.
QString PlanOf(int rows)
{
    QString text = QStringLiteral("名称,类型,IP,子网掩码,网关,服务器IP,备注\r\n");
    text.reserve(rows * 80);
    for (int row = 0; row < rows; ++row) {
        text += QStringLiteral("一楼大厅%1,普通终端,10.0.%2.%3,255.255.0.0,10.0.0.1,10.0.0.2,")
                    .arg(row)
                    .arg(row / 250)
                    .arg(row % 250 + 1);
        text += row % 10 == 0 ? QStringLiteral("\"东侧,靠门\"\r\n") : QStringLiteral("\r\n");
    }
    return text;
}

double MedianReadMs(const QByteArray& bytes)
{
    std::vector<double> costs;
    for (int run = 0; run < Runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        const auto result = core::ReadCsv(bytes);
        costs.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        if (!std::holds_alternative<core::CsvTable>(result))
            return -1;
    }
    std::sort(costs.begin(), costs.end());
    return costs[costs.size() / 2];
}

} // namespace

int main()
{
    std::printf("| %-8s | %9s | %10s | %9s | %10s |\n", "encoding", "rows", "bytes", "read ms", "ns per row");
    std::printf("|%s|%s|%s|%s|%s|\n", "----------", "-----------", "------------", "-----------", "------------");
    for (const bool gbk : { false, true }) {
        for (const int rows : { 500, 5'000, 50'000 }) {
            const QString plan = PlanOf(rows);
            const QByteArray bytes = gbk ? core::ToGbk(plan) : plan.toUtf8();
            const double ms = MedianReadMs(bytes);
            if (ms < 0)
                return 1;
            std::printf("| %-8s | %9d | %10lld | %9.2f | %10.0f |\n", gbk ? "GBK" : "UTF-8", rows,
                static_cast<long long>(bytes.size()), ms, ms * 1e6 / rows);
        }
    }
    return 0;
}
