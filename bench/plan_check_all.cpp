// Measures 全部核对 of the real window on a plan of 500 rows whose addresses all answer, inside two network
// namespaces made for the run: the time from the press to the last row's answer, and the longest stall of the event
// loop meanwhile, next to the same window idle and to a plan whose addresses nobody holds (each then waits out its
// quick test). Every echo stays inside the namespaces; it needs root and iproute2.
#include "bench/StallProbe.h"
#include "core/plan/PlanTable.h"
#include "net/SystemEchoProbe.h"
#include "tests/support/DrivenWindow.h"
#include "tests/support/FakeLocalInterfaces.h"
#include "tests/support/NamespaceRig.h"
#include "tests/support/StrictDialogs.h"
#include "ui/PageIndex.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace
{

constexpr int Rows = 500;
// The stall probe: a timer of this period whose longest gap is the longest time the event loop was away.
constexpr int StallProbeMilliseconds = 2;

// The device side's addresses: 10.77.1.1 on, 250 to a third octet, outside the tool side's subnet, reached over
// its default route.
std::string DeviceAddress(int row)
{
    return "10.77." + std::to_string(1 + row / 250) + "." + std::to_string(1 + row % 250);
}

struct Result {
    int answered = 0;
    double lastAnswerSeconds = 0;
    double stallMs = 0;
};

// The real window in the rig's tool namespace, with the system's probe made there, on its plan page.
class Bench final
{
public:
    explicit Bench(const QString& planPath)
    {
        m_dialogs.openAnswer = planPath;
        m_window.connectOn();
        m_window.showPage(gui::PlanPageIndex);
        m_window.click("btnImportPlan");
        WindowDriver::processEventsUntil([] { return false; }, 500);
    }

    Result idle(int milliseconds)
    {
        m_stalls.start();
        WindowDriver::processEventsUntil([] { return false; }, milliseconds);
        return { 0, 0, m_stalls.stop() };
    }

    Result checkAll()
    {
        const QAbstractItemModel& plan = *m_window.control<QTableView>("tvPlan")->model();
        Result result;
        QElapsedTimer wall;
        wall.start();
        m_stalls.start();
        m_window.click("btnCheckAll");
        const auto done = [&] {
            for (int row = 0; row < plan.rowCount(); ++row)
                if (plan.index(row, core::PlanCheckColumn).data().toString().startsWith(QStringLiteral("正在核对")))
                    return false;
            return true;
        };
        // The loop sleeps between events; the check of done() is the bench's own work, once per wake-up.
        WindowDriver::processEventsUntil(done, 60000);
        result.lastAnswerSeconds = static_cast<double>(wall.nsecsElapsed()) / 1e9;
        result.stallMs = m_stalls.stop();
        for (int row = 0; row < plan.rowCount(); ++row)
            result.answered += plan.index(row, core::PlanCheckColumn).data().toString() == QStringLiteral("已应答");
        return result;
    }

    void reimport() { m_window.click("btnImportPlan"); }

private:
    // Answers the open dialog with the plan's file; any other box means that the bench went wrong.
    StrictDialogs m_dialogs;
    // The tool side of the rig.
    FakeLocalInterfaces m_interfaces { { { 0xC0A8010A, 0xFFFFFF00, true } } };
    net::SystemEchoProbe m_probe;
    DrivenWindow m_window { m_dialogs, m_interfaces, m_probe };
    bench::StallProbe m_stalls { StallProbeMilliseconds };
};

void PrintRow(const char* scenario, const Result& result)
{
    std::printf("| %-34s | %5d | %8d | %16.2f | %16.2f |\n", scenario, Rows, result.answered, result.lastAnswerSeconds,
        result.stallMs);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    DefaultToOffscreenPlatform();
    QApplication app(argc, argv);

    std::string whyNot;
    const std::unique_ptr<NamespaceRig> rig = NamespaceRig::create(whyNot);
    if (!rig) {
        std::fprintf(stderr, "cannot make the namespaces: %s\n", whyNot.c_str());
        return 1;
    }
    QTemporaryDir dir;
    const std::string batch = dir.filePath(QStringLiteral("addresses")).toStdString();
    {
        std::ofstream commands(batch);
        for (int row = 0; row < Rows; ++row)
            commands << "addr add " << DeviceAddress(row) << "/16 dev " << rig->deviceLink() << "\n";
    }
    if (!NamespaceRig::run("ip -n " + rig->deviceNamespace() + " -batch " + batch)) {
        std::fprintf(stderr, "cannot give the device side its addresses\n");
        return 1;
    }

    const QString planPath = dir.filePath(QStringLiteral("清单.csv"));
    const auto writePlan = [&](bool held) {
        QFile plan(planPath);
        if (!plan.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::exit(1);
        plan.write("设备类型,当前设备IP,更新后设备IP,设备地址\r\n");
        for (int row = 0; row < Rows; ++row) {
            // Addresses nobody holds: the next /16 up.
            const std::string address = held ? DeviceAddress(row) : "10.78" + DeviceAddress(row).substr(5);
            plan.write(("普通终端,192.168.1.200," + address + "," + std::to_string(row + 1) + "\r\n").c_str());
        }
    };

    writePlan(true);
    Bench bench(planPath);
    std::printf("全部核对 of %d rows inside namespaces, 64 addresses asked at once.\n\n", Rows);
    std::printf(
        "| %-34s | %5s | %8s | %16s | %14s |\n", "scenario", "rows", "answered", "last answer s", "longest stall ms");
    std::printf("|%s|%s|%s|%s|%s|\n", "------------------------------------", "-------", "----------",
        "------------------", "------------------");
    PrintRow("idle window, 3 s", bench.idle(3000));
    PrintRow("every address answers", bench.checkAll());
    PrintRow("every address answers, again", bench.checkAll());
    writePlan(false);
    bench.reimport();
    PrintRow("nobody holds the addresses", bench.checkAll());
    PrintRow("nobody holds the addresses, again", bench.checkAll());
    return 0;
}
