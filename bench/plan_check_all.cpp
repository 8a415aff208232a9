// Measures 全部核对 of the real window, pressed as the installer presses it: the time from the press to the last
// row's answer, and the longest stall of the event loop meanwhile, next to the same window idle. First the window's
// own share, on a plan of 100,000 rows, each naming its box by its 设备MAC, whose echoes a fake probe answers at once
// with that MAC (it sends nothing); then a plan of 500 rows inside two network namespaces made for the run, whose
// addresses all answer, next to a plan whose addresses nobody holds (each then waits out its quick test). Every echo
// stays inside the namespaces; that part needs root and iproute2.
#include "bench/StallProbe.h"
#include "core/plan/PlanTable.h"
#include "net/MacAddress.h"
#include "net/SystemEchoProbe.h"
#include "tests/support/DrivenWindow.h"
#include "tests/support/FakeEchoProbe.h"
#include "tests/support/FakeLocalInterfaces.h"
#include "tests/support/NamespaceRig.h"
#include "tests/support/StrictDialogs.h"
#include "ui/PageIndex.h"
#include "ui/ProgressBox.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace
{

constexpr int ManyRows = 100'000;
constexpr int RigRows = 500;
// The stall probe: a timer of this period whose longest gap is the longest time the event loop was away.
constexpr int StallProbeMilliseconds = 2;

// The device side's addresses: 10.77.1.1 on, 250 to a third octet, outside the tool side's subnet, reached over
// its default route.
std::string DeviceAddress(int row)
{
    return "10.77." + std::to_string(1 + row / 250) + "." + std::to_string(1 + row % 250);
}

const QString Checking = QStringLiteral("正在核对 …");

struct Result {
    int answered = 0;
    double lastAnswerSeconds = 0;
    double stallMs = 0;
};

// The real window with the given probe, on its plan page, the plan imported. The tool side of the rig is the PC;
// the open dialog answers with the plan's file and the real progress box shows; any other box means that the bench
// went wrong.
class Bench final
{
public:
    Bench(const QString& planPath, net::EchoProbe& probe)
        : m_window(m_dialogs, m_interfaces, probe)
    {
        m_dialogs.openAnswer = planPath;
        m_dialogs.makeProgress = [this](const QString& text, int steps) {
            return std::make_unique<gui::ProgressBox>(text, steps, &m_window.form());
        };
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
        const auto running
            = [&](int row) { return plan.index(row, core::PlanCheckColumn).data().toString() == Checking; };
        Result result;
        QElapsedTimer wall;
        wall.start();
        m_stalls.start();
        m_window.click("btnCheckAll");
        // Rows end about in the order they were asked: the bench's own look at them, once per wake-up, goes on
        // from the first row still running and so costs little.
        int firstRunning = 0;
        const auto done = [&] {
            while (firstRunning < plan.rowCount() && !running(firstRunning))
                ++firstRunning;
            return firstRunning == plan.rowCount();
        };
        WindowDriver::processEventsUntil(done, 120000);
        result.lastAnswerSeconds = static_cast<double>(wall.nsecsElapsed()) / 1e9;
        result.stallMs = m_stalls.stop();
        for (int row = 0; row < plan.rowCount(); ++row)
            result.answered += plan.index(row, core::PlanCheckColumn).data().toString() == QStringLiteral("已应答");
        return result;
    }

    // The rows have been checked: the page asks before it drops their results.
    void reimport()
    {
        m_dialogs.acceptedQuestions = { QStringLiteral("导入新清单将清除当前清单的下载和核对结果。继续吗？") };
        m_window.click("btnImportPlan");
    }

private:
    StrictDialogs m_dialogs;
    FakeLocalInterfaces m_interfaces { { { 0xC0A8010A, 0xFFFFFF00, true } } };
    DrivenWindow m_window;
    bench::StallProbe m_stalls { StallProbeMilliseconds };
};

void PrintHeader()
{
    std::printf(
        "| %-34s | %7s | %8s | %16s | %16s |\n", "scenario", "rows", "answered", "last answer s", "longest stall ms");
    std::printf("|%s|%s|%s|%s|%s|\n", "------------------------------------", "---------", "----------",
        "------------------", "------------------");
}

void PrintRow(const char* scenario, int rows, const Result& result)
{
    std::printf("| %-34s | %7d | %8d | %16.2f | %16.2f |\n", scenario, rows, result.answered, result.lastAnswerSeconds,
        result.stallMs);
    std::fflush(stdout);
}

// A plan of one address per row, each a single device's; with mac, each row names its box by its 设备MAC.
void WritePlan(const QString& path, int rows, const std::function<std::string(int)>& address,
    const std::function<net::MacAddress(int)>& mac = {})
{
    QFile plan(path);
    if (!plan.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::exit(1);
    plan.write("设备类型,当前设备IP,更新后设备IP,设备地址,设备MAC\r\n");
    for (int row = 0; row < rows; ++row) {
        const std::string box = mac ? net::MacText(mac(row)) : std::string();
        plan.write(("普通终端,192.168.1.200," + address(row) + "," + std::to_string(row % 250 + 1) + "," + box + "\r\n")
                       .c_str());
    }
}

// 10.1.0.1 on, 250 to a third octet and 250 third octets to a second.
std::string ManyAddress(int row)
{
    return "10." + std::to_string(1 + row / 62'500) + "." + std::to_string(row / 250 % 250) + "."
        + std::to_string(1 + row % 250);
}

// 02-00-00 and the row's number in the last three pairs.
net::MacAddress ManyMac(int row)
{
    return { 0x02, 0, 0, static_cast<std::uint8_t>(row >> 16), static_cast<std::uint8_t>(row >> 8),
        static_cast<std::uint8_t>(row) };
}

net::Ipv4Address ManyIpv4Address(int row)
{
    return (net::Ipv4Address(10) << 24) | (net::Ipv4Address(1 + row / 62'500) << 16)
        | (net::Ipv4Address(row / 250 % 250) << 8) | net::Ipv4Address(1 + row % 250);
}

} // namespace

int main(int argc, char* argv[])
{
    DefaultToOffscreenPlatform();
    QApplication app(argc, argv);

    QTemporaryDir dir;
    const QString planPath = dir.filePath(QStringLiteral("清单.csv"));

    std::printf(
        "全部核对, 64 addresses asked at once, on the %s platform.\n\n", qPrintable(QGuiApplication::platformName()));
    std::printf("The window's own share: a fake probe answers each echo at once, with the MAC the row's 设备MAC "
                "names, and sends nothing.\n\n");
    PrintHeader();
    {
        FakeEchoProbe probe;
        for (int row = 0; row < ManyRows; ++row)
            probe.answers[ManyIpv4Address(row)] = FakeEchoProbe::answer(ManyMac(row));
        WritePlan(planPath, ManyRows, ManyAddress, ManyMac);
        Bench bench(planPath, probe);
        const Result answers = bench.checkAll();
        PrintRow("idle window, as long", ManyRows, bench.idle(static_cast<int>(answers.lastAnswerSeconds * 1000)));
        PrintRow("every address answers", ManyRows, answers);
        PrintRow("every address answers, again", ManyRows, bench.checkAll());
        probe.answers.clear();
        PrintRow("no address answers", ManyRows, bench.checkAll());
    }

    std::string whyNot;
    const std::unique_ptr<NamespaceRig> rig = NamespaceRig::create(whyNot);
    if (!rig) {
        std::printf("\nNo namespaces for the system's probe: %s\n", whyNot.c_str());
        return 0;
    }
    const std::string batch = dir.filePath(QStringLiteral("addresses")).toStdString();
    {
        std::ofstream commands(batch);
        for (int row = 0; row < RigRows; ++row)
            commands << "addr add " << DeviceAddress(row) << "/16 dev " << rig->deviceLink() << "\n";
    }
    if (!Namespaces::run("ip -n " + rig->deviceNamespace() + " -batch " + batch)) {
        std::fprintf(stderr, "cannot give the device side its addresses\n");
        return 1;
    }

    std::printf("\nThe system's probe inside two namespaces.\n\n");
    PrintHeader();
    WritePlan(planPath, RigRows, DeviceAddress);
    // Made in the rig's tool namespace, as the window's own would be there.
    net::SystemEchoProbe probe;
    Bench bench(planPath, probe);
    PrintRow("idle window, 3 s", RigRows, bench.idle(3000));
    PrintRow("every address answers", RigRows, bench.checkAll());
    PrintRow("every address answers, again", RigRows, bench.checkAll());
    // Addresses nobody holds: the next /16 up.
    WritePlan(planPath, RigRows, [](int row) { return "10.78" + DeviceAddress(row).substr(5); });
    bench.reimport();
    PrintRow("nobody holds the addresses", RigRows, bench.checkAll());
    PrintRow("nobody holds the addresses, again", RigRows, bench.checkAll());
    return 0;
}
