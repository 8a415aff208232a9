#include "core/plan/PlanRow.h"
#include "tests/support/LoopbackPeer.h"
#include "tests/support/PlannedSiteWindow.h"
#include "ui/ProgressBox.h"
#include "ui/plan/PlanPage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

// Saves two pictures of the real window's site plan page: one while 全部下载 sends a plan of new terminals at one
// factory address, plugged in one after another, and one once the run and its checks have ended. The terminals
// are this program: their current address is 127.0.0.1, where a loopback socket takes the commands, and a fake
// probe answers for the boxes at that address and, once sent, at their new ones. Nothing leaves the machine.
// Usage: plan_run_shot during.png after.png
namespace
{

using namespace std::chrono_literals;

// The rows' boxes, by the last byte of their MACs.
struct SiteRow {
    const char* type;
    const char* newAddress;
    int deviceAddress;
    int box;
    const char* note;
};

// Plugged in in the plan's order. One row has a typo and is never sent; the box of the row before last never
// answers at its new address.
const std::vector<SiteRow> Site { { "普通终端", "192.168.1.11", 11, 0x4B, "一楼大厅" },
    { "普通终端", "192.168.1.12", 12, 0x4C, "一楼走廊" }, { "普通终端", "192.168.1.13", 13, 0x4D, "二楼会议室" },
    { "网络功放", "192.168.1.14", 14, 0x4E, "二楼走廊" }, { "寻呼主机", "192.168.1.15", 15, 0x4F, "值班室" },
    { "普通终端", "192.168.1.16", 16, 0x50, "三楼东" }, { "普通终端", "192.168.1.1.7", 17, 0x51, "三楼西" },
    { "普通终端", "192.168.1.18", 18, 0x52, "四楼东" }, { "普通终端", "192.168.1.19", 19, 0x53, "四楼西" },
    { "一键报警", "192.168.1.20", 20, 0x54, "门卫" }, { "普通终端", "192.168.1.21", 21, 0x55, "操场" },
    { "普通终端", "192.168.1.22", 22, 0x56, "食堂" }, { "普通终端", "192.168.1.23", 23, 0x57, "体育馆" },
    { "普通终端", "192.168.1.24", 24, 0x58, "图书馆" }, { "普通终端", "192.168.1.25", 25, 0x59, "实验楼" } };
constexpr int SilentRow = 13;
// The picture during the run shows the row of this box just sent, below the rows the table first shows.
constexpr int RowSentInPicture = 12;

// Between two boxes the installer unplugs one and plugs in the next; a box answers at its new address once it
// has restarted.
constexpr std::chrono::milliseconds BetweenBoxes = 800ms;
constexpr std::chrono::milliseconds Restart = 1500ms;
constexpr std::chrono::milliseconds Watch = 50ms;

net::MacAddress MacOfBox(int box)
{
    return { 0x02, 0x1A, 0x2B, 0x3C, 0x4D, static_cast<std::uint8_t>(box) };
}

net::Ipv4Address NewAddressOf(const SiteRow& row)
{
    return 0xC0A80100 + static_cast<net::Ipv4Address>(row.deviceAddress);
}

QByteArray PlanCsv(std::uint16_t port)
{
    QByteArray csv = "设备类型,当前设备IP,当前设备命令端口,更新后设备IP,设备地址,设备MAC,备注\r\n";
    for (const SiteRow& row : Site) {
        const QString mac = QStringLiteral("02-1A-2B-3C-4D-%1").arg(row.box, 2, 16, QLatin1Char('0')).toUpper();
        csv += QStringLiteral("%1,127.0.0.1,%2,%3,%4,%5,%6\r\n")
                   .arg(QString::fromUtf8(row.type))
                   .arg(port)
                   .arg(QString::fromUtf8(row.newAddress))
                   .arg(row.deviceAddress)
                   .arg(mac, QString::fromUtf8(row.note))
                   .toUtf8();
    }
    return csv;
}

// The terminals' command port where it is free, so that the table shows the usual one.
std::unique_ptr<LoopbackPeer> Terminals()
{
    try {
        return std::make_unique<LoopbackPeer>(7500);
    } catch (const std::runtime_error&) {
        return std::make_unique<LoopbackPeer>();
    }
}

// The window as the screen shows it, its frame and any box over it included.
bool SaveScreenOf(const QWidget& window, const char* path)
{
    const QRect frame = window.frameGeometry();
    const QPixmap picture = window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    if (picture.save(QString::fromLocal8Bit(path)))
        return true;
    std::fprintf(stderr, "cannot write %s\n", path);
    return false;
}

class PlanRunShot final
{
public:
    PlanRunShot(const char* during, const char* after)
        : m_during(during)
        , m_after(after)
    {
        m_site.dialogs().makeProgress = [this](const QString& text, int steps) {
            return std::make_unique<gui::ProgressBox>(text, steps, &form());
        };
        // Wide enough for the new addresses beside the results' columns.
        form().resize(960, form().height());
        m_watch.callOnTimeout([this] { watch(); });
        m_watch.start(Watch);
        QTimer::singleShot(500ms, &form(), [this] { m_site.window().click("btnDownloadAll"); });
    }

    int status() const { return m_status; }

private:
    TfrmMain& form() { return m_site.window().form(); }
    const gui::PlanPage& page() { return form().sitePlanPage(); }
    const core::PlanRow& planRow(int row) { return page().rows()[static_cast<std::size_t>(row)]; }
    bool sent(int row) { return planRow(row).download == core::RowDownload::Sent; }

    // Plays the installer and the boxes, and takes the pictures when their moments come.
    void watch()
    {
        FakeEchoProbe& probe = m_site.probe();
        if (m_plugged && sent(*m_plugged)) {
            probe.answers.erase(net::LoopbackAddress);
            const int row = *m_plugged;
            if (row != SilentRow) {
                QTimer::singleShot(Restart, &form(), [&probe, row] {
                    probe.answers[NewAddressOf(Site[row])] = FakeEchoProbe::answer(MacOfBox(Site[row].box));
                });
            }
            if (row == RowSentInPicture)
                QTimer::singleShot(300ms, &form(), [this] { m_status |= SaveScreenOf(form(), m_during) ? 0 : 1; });
            m_plugged.reset();
            m_unplugged.start();
        }
        if (!m_plugged && (!m_unplugged.isValid() || m_unplugged.elapsed() >= BetweenBoxes.count()))
            plugNext();
        const QLabel* summary = form().findChild<QLabel*>(QStringLiteral("LbRun"));
        if (summary->isVisible() && summary->text().contains(QStringLiteral("已应答")) && !m_ending) {
            m_ending = true;
            QTimer::singleShot(500ms, &form(), [this] {
                m_status |= SaveScreenOf(form(), m_after) ? 0 : 1;
                form().close();
            });
        }
    }

    void plugNext()
    {
        for (int row = 0; row < static_cast<int>(Site.size()); ++row) {
            if (row > m_lastPlugged && core::IsPending(planRow(row))) {
                m_plugged = row;
                m_lastPlugged = row;
                m_site.probe().answers[net::LoopbackAddress] = FakeEchoProbe::answer(MacOfBox(Site[row].box));
                return;
            }
        }
    }

    const char* m_during;
    const char* m_after;
    std::unique_ptr<LoopbackPeer> m_terminals = Terminals();
    PlannedSiteWindow m_site { PlanCsv(m_terminals->port()) };
    QTimer m_watch;
    std::optional<int> m_plugged;
    int m_lastPlugged = -1;
    QElapsedTimer m_unplugged;
    bool m_ending = false;
    int m_status = 0;
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: plan_run_shot during.png after.png\n");
        return 2;
    }
    PlanRunShot shot(argv[1], argv[2]);
    QCoreApplication::exec();
    return shot.status();
}
