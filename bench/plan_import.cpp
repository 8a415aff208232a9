// Measures what a site plan of 5,000 rows costs, step by step, next to reading the same file's bytes: reading
// the CSV, mapping its columns into settings, testing every row, 导入清单 of the real window from the file to the
// filled table, and one edit of a cell, which tests its own row again and looks for duplicates across every row.
// Both run on the UI thread, so their times are also the stalls the installer sees.
#include "core/files/CsvReader.h"
#include "core/plan/PlanFaults.h"
#include "core/plan/PlanImport.h"
#include "core/plan/PlanTable.h"
#include "core/text/GbkText.h"
#include "tests/support/DrivenWindow.h"
#include "tests/support/FakeEchoProbe.h"
#include "tests/support/StrictDialogs.h"
#include "ui/PageIndex.h"
#include "ui/SystemInterfaces.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <variant>
#include <vector>

namespace
{

constexpr int Rows = 5'000;
// The machine is shared: each cost is the median of this many runs.
constexpr int Runs = 5;

// A plan as an installer fills it in: every column of the template, a note in Chinese, one in ten quoted.
QString PlanOf(int rows)
{
    QString text
        = QStringLiteral("设备类型,当前设备IP,当前设备命令端口,更新后设备IP,服务器IP,网关地址,命令端口,数据端口,"
                         "服务器端口,设备地址,数据广播IP,组播IP,子网掩码,寻呼服务器IP,一键报警主机一地址,"
                         "一键报警主机二地址,收音组播IP,线路组播IP,备注\r\n");
    for (int row = 0; row < rows; ++row) {
        const int address = row + 1;
        text += QStringLiteral("普通终端,192.168.1.200,7500,10.%1.%2.%3,10.0.0.248,10.0.0.1,7500,7510,7520,%4,"
                               "255.255.255.255,224.0.1.48,255.255.255.0,10.0.0.248,0,0,0.0.0.0,0.0.0.0,")
                    .arg(address / 62500)
                    .arg(address / 250 % 250)
                    .arg(address % 250 + 1)
                    .arg(address);
        text += row % 10 == 0 ? QStringLiteral("\"三楼,东侧\"\r\n") : QStringLiteral("教学楼%1号\r\n").arg(row);
    }
    return text;
}

double MedianMs(const std::function<void()>& step)
{
    std::vector<double> costs;
    for (int run = 0; run < Runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        step();
        costs.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(costs.begin(), costs.end());
    return costs[costs.size() / 2];
}

// The real window, unlocked, on its plan page.
class Window final
{
public:
    explicit Window(const QString& planPath)
    {
        m_dialogs.openAnswer = planPath;
        m_window.connectOn();
        m_window.showPage(gui::PlanPageIndex);
        WindowDriver::processEventsUntil([] { return false; }, 500);
    }

    int import()
    {
        m_window.click("btnImportPlan");
        return m_window.control<QTableView>("tvPlan")->model()->rowCount();
    }

    // One cell edited as the installer edits it.
    void edit(int row, const QString& text)
    {
        QAbstractItemModel* model = m_window.control<QTableView>("tvPlan")->model();
        model->setData(model->index(row, core::PlanTypeColumn + 9), text);
    }

private:
    // Answers the open dialog with the plan's file; any other box means that the bench went wrong.
    StrictDialogs m_dialogs;
    gui::SystemInterfaces m_interfaces;
    FakeEchoProbe m_probe;
    DrivenWindow m_window { m_dialogs, m_interfaces, m_probe };
};

void PrintRow(const char* step, const QByteArray& bytes, double ms, double baselineMs)
{
    std::printf("| %-36s | %9lld | %9.2f | %8.1f |\n", step, static_cast<long long>(bytes.size()), ms, ms / baselineMs);
}

} // namespace

int main(int argc, char* argv[])
{
    DefaultToOffscreenPlatform();
    QApplication app(argc, argv);
    QTemporaryDir dir;

    std::printf(
        "A plan of %d rows; each figure the median of %d runs, and its multiple of reading the bytes.\n\n", Rows, Runs);
    std::printf("| %-36s | %9s | %9s | %8s |\n", "step", "bytes", "ms", "x read");
    std::printf(
        "|%s|%s|%s|%s|\n", "--------------------------------------", "-----------", "-----------", "----------");
    for (const bool gbk : { false, true }) {
        const QString text = PlanOf(Rows);
        const QByteArray bytes = gbk ? core::ToGbk(text) : (QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8());
        const QString path = dir.filePath(gbk ? QStringLiteral("清单-gbk.csv") : QStringLiteral("清单-utf8.csv"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return 1;
        file.close();

        const double readMs = MedianMs([&] {
            QFile plan(path);
            if (!plan.open(QIODevice::ReadOnly) || plan.readAll().size() != bytes.size())
                std::exit(1);
        });
        core::DeviceSettings page;
        std::vector<core::PlanRow> rows;
        const double csvMs = MedianMs([&] {
            if (!std::holds_alternative<core::CsvTable>(core::ReadCsv(bytes)))
                std::exit(1);
        });
        const double mapMs = MedianMs([&] {
            auto plan = core::ReadPlanFile(path, page);
            if (!std::holds_alternative<std::vector<core::DeviceSettings>>(plan))
                std::exit(1);
            rows.clear();
            for (core::DeviceSettings& settings : std::get<std::vector<core::DeviceSettings>>(plan)) {
                core::PlanRow row;
                row.settings = std::move(settings);
                rows.push_back(std::move(row));
            }
        });
        const double testMs = MedianMs([&] { core::FindFaults(rows); });

        Window window(path);
        const double importMs = MedianMs([&] {
            if (window.import() != Rows)
                std::exit(1);
        });
        int edits = 0;
        const double editMs = MedianMs([&] {
            ++edits;
            window.edit(edits % Rows, QString::number(edits));
        });

        const char* encoding = gbk ? "GBK" : "UTF-8";
        std::printf("| %-36s | %9s | %9s | %8s |\n", encoding, "", "", "");
        PrintRow("read the file's bytes", bytes, readMs, readMs);
        PrintRow("core::ReadCsv of the bytes", bytes, csvMs, readMs);
        PrintRow("core::ReadPlanFile (read, map)", bytes, mapMs, readMs);
        PrintRow("core::FindFaults (test every row)", bytes, testMs, readMs);
        PrintRow("the import button: file to table", bytes, importMs, readMs);
        PrintRow("one cell edited: its row, duplicates", bytes, editMs, readMs);
    }
    return 0;
}
