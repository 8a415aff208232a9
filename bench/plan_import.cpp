// Measures 导入清单 of a site plan of 50,000 rows, in UTF-8 and in GBK, in the real window, and one edit of a cell
// there, each next to its reference: the file's bytes read and parsed plainly, the whole load as it runs off the
// window's thread, and the window idle. The press and the edit go the installer's way (the button clicked, the
// cell's editor opened with F2 and closed with Enter), and a short timer's longest gap meanwhile is the longest
// time the window could not answer.
#include "bench/StallProbe.h"
#include "core/files/CsvReader.h"
#include "core/plan/PlanLoad.h"
#include "core/plan/PlanTable.h"
#include "core/text/GbkText.h"
#include "tests/support/DrivenWindow.h"
#include "tests/support/FakeEchoProbe.h"
#include "tests/support/StrictDialogs.h"
#include "ui/PageIndex.h"
#include "ui/ProgressBox.h"
#include "ui/SystemInterfaces.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

namespace
{

constexpr int Rows = 50'000;
// The machine is shared: each figure is the median of this many runs.
constexpr int Runs = 5;
// The stall probe: a timer of this period whose longest gap is the longest time the event loop was away.
constexpr int StallProbeMilliseconds = 2;
// After an edit the window paints the changed cells: the stall probe watches this long.
constexpr int AfterEditMilliseconds = 50;

// A MAC of its own for each row: 02-00-00 and the number in the last three pairs.
QString MacOf(int number)
{
    return QStringLiteral("02-00-00-%1-%2-%3")
        .arg(number >> 16 & 0xFF, 2, 16, QLatin1Char('0'))
        .arg(number >> 8 & 0xFF, 2, 16, QLatin1Char('0'))
        .arg(number & 0xFF, 2, 16, QLatin1Char('0'))
        .toUpper();
}

// A plan as an installer fills it in: every column of the template, each row's box by its 设备MAC, a note in
// Chinese, one in ten quoted.
QString PlanOf(int rows)
{
    QString text
        = QStringLiteral("设备类型,当前设备IP,当前设备命令端口,更新后设备IP,服务器IP,网关地址,命令端口,数据端口,"
                         "服务器端口,设备地址,数据广播IP,组播IP,子网掩码,寻呼服务器IP,一键报警主机一地址,"
                         "一键报警主机二地址,收音组播IP,线路组播IP,设备MAC,备注\r\n");
    for (int row = 0; row < rows; ++row) {
        const int address = row + 1;
        text += QStringLiteral("普通终端,192.168.1.200,7500,10.%1.%2.%3,10.0.0.248,10.0.0.1,7500,7510,7520,%4,"
                               "255.255.255.255,224.0.1.48,255.255.255.0,10.0.0.248,0,0,0.0.0.0,0.0.0.0,%5,")
                    .arg(address / 62500)
                    .arg(address / 250 % 250)
                    .arg(address % 250 + 1)
                    .arg(address)
                    .arg(MacOf(address));
        text += row % 10 == 0 ? QStringLiteral("\"三楼,东侧\"\r\n") : QStringLiteral("教学楼%1号\r\n").arg(row);
    }
    return text;
}

struct Cost {
    double ms = 0;
    double stallMs = 0;
};

// The run of median time, with its stall; the stalls' median beside it.
Cost Median(const std::function<Cost()>& step)
{
    std::vector<Cost> costs;
    for (int run = 0; run < Runs; ++run)
        costs.push_back(step());
    std::vector<double> times;
    std::vector<double> stalls;
    for (const Cost& cost : costs) {
        times.push_back(cost.ms);
        stalls.push_back(cost.stallMs);
    }
    std::sort(times.begin(), times.end());
    std::sort(stalls.begin(), stalls.end());
    return { times[times.size() / 2], stalls[stalls.size() / 2] };
}

double ElapsedMs(const QElapsedTimer& timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// The real window, unlocked, on its plan page. The open dialog answers with the plan's file and the real progress
// box shows; any other box means that the bench went wrong.
class Window final
{
public:
    explicit Window(const QString& planPath)
    {
        m_dialogs.openAnswer = planPath;
        m_dialogs.makeProgress = [this](const QString& text, int steps) {
            return std::make_unique<gui::ProgressBox>(text, steps, &m_window.form());
        };
        m_window.connectOn();
        m_window.showPage(gui::PlanPageIndex);
        WindowDriver::processEventsUntil([] { return false; }, 500);
    }

    Cost idle(int milliseconds)
    {
        m_stalls.start();
        WindowDriver::processEventsUntil([] { return false; }, milliseconds);
        return { static_cast<double>(milliseconds), m_stalls.stop() };
    }

    Cost import()
    {
        QElapsedTimer timer;
        timer.start();
        m_stalls.start();
        m_window.click("btnImportPlan");
        const Cost cost { ElapsedMs(timer), m_stalls.stop() };
        if (view().model()->rowCount() != Rows) {
            std::fprintf(stderr, "imported %d rows\n", view().model()->rowCount());
            std::exit(1);
        }
        return cost;
    }

    // One cell edited as the installer edits it: selected, F2, its text typed in, Enter. The time is Enter's, which
    // stores the text and tests what it can change; the stall takes in the painting after it too.
    Cost edit(int row, int column, const QString& text)
    {
        // Enter in a cell's editor hands the focus on, as everywhere in the window, and the editor stores its text
        // as it loses the focus: that needs the window active, which a progress box that came and went left not.
        m_window.form().activateWindow();
        if (!QTest::qWaitForWindowActive(&m_window.form()))
            std::exit(1);
        QTableView& table = view();
        const QModelIndex cell = table.model()->index(row, column);
        table.setCurrentIndex(cell);
        table.scrollTo(cell);
        QTest::keyClick(&table, Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(table.indexWidget(cell));
        if (!editor) {
            std::fprintf(stderr, "no editor\n");
            std::exit(1);
        }
        editor->setText(text);
        WindowDriver::processEventsUntil([] { return false; }, AfterEditMilliseconds);

        m_stalls.start();
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(editor, Qt::Key_Return);
        const double ms = ElapsedMs(timer);
        WindowDriver::processEventsUntil([] { return false; }, AfterEditMilliseconds);
        const Cost cost { ms, m_stalls.stop() };
        if (cell.data().toString() != text) {
            std::fprintf(stderr, "edit not taken: %s\n", qPrintable(cell.data().toString()));
            std::exit(1);
        }
        return cost;
    }

private:
    QTableView& view() const { return *m_window.control<QTableView>("tvPlan"); }

    StrictDialogs m_dialogs;
    gui::SystemInterfaces m_interfaces;
    FakeEchoProbe m_probe;
    DrivenWindow m_window { m_dialogs, m_interfaces, m_probe };
    bench::StallProbe m_stalls { StallProbeMilliseconds };
};

void PrintRow(const char* step, double ms, const char* stall, const char* goal)
{
    std::printf("| %-52s | %9.2f | %9s | %6s |\n", step, ms, stall, goal);
}

void PrintRow(const char* step, const Cost& cost, const char* goal)
{
    char stall[32];
    std::snprintf(stall, sizeof stall, "%.2f", cost.stallMs);
    PrintRow(step, cost.ms, stall, goal);
}

} // namespace

int main(int argc, char* argv[])
{
    DefaultToOffscreenPlatform();
    QApplication app(argc, argv);
    QTemporaryDir dir;

    std::printf("导入清单 of a plan of %d rows on the %s platform; each figure the median of %d runs.\n\n", Rows,
        qPrintable(QGuiApplication::platformName()), Runs);
    for (const bool gbk : { false, true }) {
        const QString text = PlanOf(Rows);
        const QByteArray bytes = gbk ? core::ToGbk(text) : (QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8());
        const QString path = dir.filePath(gbk ? QStringLiteral("清单-gbk.csv") : QStringLiteral("清单-utf8.csv"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return 1;
        file.close();

        const Cost read = Median([&] {
            QElapsedTimer timer;
            timer.start();
            QFile plan(path);
            if (!plan.open(QIODevice::ReadOnly) || plan.readAll().size() != bytes.size())
                std::exit(1);
            return Cost { ElapsedMs(timer), 0 };
        });
        const Cost parse = Median([&] {
            QElapsedTimer timer;
            timer.start();
            if (!std::holds_alternative<core::CsvTable>(core::ReadCsv(bytes)))
                std::exit(1);
            return Cost { ElapsedMs(timer), 0 };
        });
        const Cost load = Median([&] {
            QElapsedTimer timer;
            timer.start();
            core::PlanLoadControl control;
            if (!std::holds_alternative<core::LoadedPlan>(core::LoadPlan(path, {}, control)))
                std::exit(1);
            return Cost { ElapsedMs(timer), 0 };
        });

        Window window(path);
        const Cost import = Median([&] { return window.import(); });
        const Cost idle = Median([&] { return window.idle(static_cast<int>(import.ms)); });
        int edits = 0;
        const Cost editAddress = Median([&] {
            ++edits;
            return window.edit(Rows / 2 + edits, core::PlanTypeColumn + 9, QString::number(edits));
        });
        // A new address moves the row from one address's rows to another's.
        const Cost editNewIp = Median([&] {
            ++edits;
            return window.edit(Rows / 2 + edits, core::PlanTypeColumn + 3, QStringLiteral("10.200.0.%1").arg(edits));
        });
        // A 设备MAC no other row names, as a box swapped on site gets.
        const Cost editMac = Median([&] {
            ++edits;
            return window.edit(Rows / 2 + edits, core::PlanDeviceMacColumn, MacOf(Rows + edits));
        });

        std::printf("%s, %lld bytes:\n\n", gbk ? "GBK" : "UTF-8", static_cast<long long>(bytes.size()));
        std::printf("| %-52s | %9s | %9s | %6s |\n", "step", "ms", "stall ms", "goal");
        std::printf("|%s|%s|%s|%s|\n", "------------------------------------------------------", "-----------",
            "-----------", "--------");
        PrintRow("reference: the file's bytes read", read.ms, "", "");
        PrintRow("reference: core::ReadCsv of the bytes (plain parse)", parse.ms, "", "");
        PrintRow("reference: core::LoadPlan (read, map, test) alone", load.ms, "", "");
        PrintRow("reference: the window idle, as long as an import", idle, "");
        PrintRow("导入清单 pressed: file to filled table", import, "< 50");
        PrintRow("one cell edited (设备地址): F2, text, Enter", editAddress, "< 5");
        PrintRow("one cell edited (更新后设备IP): F2, text, Enter", editNewIp, "< 5");
        PrintRow("one cell edited (设备MAC): F2, text, Enter", editMac, "< 5");
        std::printf("\n");
    }
    return 0;
}
