#pragma once

#include "core/device/DeviceSettings.h"
#include "core/monitor/FramePacer.h"
#include "net/AddressChecks.h"
#include "net/EchoProbe.h"
#include "net/SubnetRule.h"
#include "net/UdpEndpoint.h"
#include "protocol/DeviceType.h"
#include "protocol/TerminalConfigCommand.h"
#include "ui/PlanModel.h"

#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

class QMenu;

namespace gui
{
class Dialogs;
class LocalInterfaces;
} // namespace gui

namespace Ui
{
class TfrmMain;
}

// The tool's one window. Every piece of its logic is one handler below, entered through a guard
// that shows an uncaught error in the default error display.
class TfrmMain : public QWidget
{
    Q_OBJECT

public:
    // executablePath decides ExeDirectory; tests pass a folder of their own. echoProbe asks whether an address
    // answers, before and after a download; tests hand in one that sends nothing.
    TfrmMain(gui::Dialogs& dialogs, const gui::LocalInterfaces& localInterfaces, net::EchoProbe& echoProbe,
        const QString& executablePath, QWidget* parent = nullptr);
    ~TfrmMain() override;

    protocol::DeviceType currentDeviceType() const { return CurrentDeviceType; }
    int displayByteCount() const { return DisplayByteCount; }
    int receivedCount() const { return ReceivedCount; }
    const QString& exeDirectory() const { return ExeDirectory; }
    const net::UdpEndpoint& udpServer() const { return UDPServer; }
    // The checks after the downloads; tests shorten their timing here.
    net::AddressChecks& addressChecks() { return checks; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Start-up and the top bar.
    void FormShow();
    bool FormKeyPress(QWidget* focused, int key);
    void SpeedButton8Click();
    void BitBtn1Click();
    void BitBtn2Click();
    void Label4DblClick();
    void Label3DblClick();
    void tryExeFolder();

    // Device parameters page.
    void connectDevicePage();
    // The page's texts and type, as a download would send them.
    core::DeviceSettings devicePageSettings() const;
    void cmbTypeChange();
    void SpeedButton1Click();
    void addressInUseAnswered();
    struct PendingDownload;
    PendingDownload prepareDownload(
        const core::DeviceSettings& settings, const protocol::TerminalConfigBuffer& command) const;
    bool sendCommand(const PendingDownload& download);
    QString recordSent(const PendingDownload& download);
    QString appendToRecord(const QString& recordPath, const QStringList& line);
    void sendDownload();
    void abandonDownload();
    void startCheck(
        net::Ipv4Address sentTo, net::Ipv4Address address, const QStringList& recordFields, const QString& recordPath);
    void checkFinished(const net::AddressCheck& check, const QStringList& recordFields, const QString& recordPath,
        const net::CheckResult& result);
    void PageControl1Change();
    void lookAtLocalInterfaces();
    void updateReachHint();

    // Site plan page.
    void connectPlanPage();
    void btnImportPlanClick();
    void btnSaveTemplateClick();
    void btnDownloadRowClick();
    void planRowInUseAnswered();
    void sendPlanRow();
    void btnDownloadAllClick();
    void btnCheckAllClick();
    void askNextPlanRows();
    void planRowAsked(std::uint64_t plan, int row, const net::EchoOutcome& outcome);
    void btnExportReportClick();
    bool sendPlanCommand(int row, const PendingDownload& download);
    void planCheckFinished(std::uint64_t plan, int row, const QStringList& recordFields, const QString& recordPath,
        const net::CheckResult& result);
    void abandonPlanDownload();
    void fitPlanColumns();
    void updateLbAnswered();
    void selectPendingRowFrom(int first);

    // Server address page.
    void connectServerPage();
    void sbUpdateIPClick();
    bool logFileWritable();

    // Test page.
    void connectTestPage();
    void Button12Click();
    void UDPServerUDPRead(const net::ReceivedDatagram& datagram);
    void appendReceivedLines();
    void Button1Click();
    void N1Click();
    void N2Click();

    // Runs a handler, after listing the lines received so far so that no handler sees a half-updated list;
    // an error it does not catch goes to the default error display.
    void guarded(void (TfrmMain::*handler)());

    std::unique_ptr<Ui::TfrmMain> ui;
    gui::Dialogs& dialogs;
    const gui::LocalInterfaces& localInterfaces;
    net::EchoProbe& echoProbe;
    const QString executablePath;
    net::UdpEndpoint UDPServer;
    net::AddressChecks checks;
    QMenu* PopupMenu1 = nullptr;

    // Window-wide values.
    protocol::DeviceType CurrentDeviceType = protocol::DeviceType::OrdinaryTerminal;
    int DisplayByteCount = 0;
    int ReceivedCount = 0;
    QString ExeDirectory;
    // Whether this run has tried to write beside the program.
    bool exeFolderTried = false;

    // The site plan on the plan page; the tool keeps none between runs.
    gui::PlanModel planModel;

    // What edtGroupIP held before the zone switch type put its "0" there.
    QString groupIpBeforeZoneSwitch;
    // The file name SaveDialog1 offers next.
    QString SaveDialog1FileName = QStringLiteral("123");
    // The PC's addresses as last looked at, and the timer that looks again while the device page is on view.
    std::vector<net::LocalIpv4Address> localAddresses;
    QTimer localInterfacesTimer;
    // Lines received since Memo1 last took them, added to it in one edit once per frame.
    QStringList pendingLines;
    core::FramePacer memoFrames;
    // The export reads Memo1: lines received meanwhile wait until it is done.
    bool exportReadsMemo = false;

    // A download whose command is built and whose destination is taken, while the tool asks whether its new
    // address is in use; what it sends after the wait is what it holds.
    struct PendingDownload {
        protocol::TerminalConfigBuffer command {};
        QString host;
        int port = 0;
        net::Ipv4Address sentTo = 0;
        net::Ipv4Address newAddress = 0;
        bool singleDevice = false;
        QStringList recordFields;
        QString recordPath;
        net::EchoOutcome inUse;

        // Whether the new address is asked before the send: only a device's address that is not the one the
        // command goes to.
        bool asksInUse() const { return newAddress != sentTo && singleDevice; }
    };
    std::optional<PendingDownload> pendingDownload;
    // Tells the answer of the wait that is still on from that of one that was ended.
    quint64 downloadWaits = 0;
    // The check LbVerify follows.
    QPointer<net::AddressCheck> latestCheck;

    // The plan row whose download waits while its new address is asked, with the texts it was built from.
    struct PlanRowDownload {
        std::uint64_t plan = 0;
        int row = 0;
        core::DeviceSettings settings;
        PendingDownload download;
    };
    std::optional<PlanRowDownload> planRowDownload;
    quint64 planRowWaits = 0;
    // 全部下载 is sending: the page takes no other press meanwhile.
    bool planRunSends = false;
    // 全部核对: the rows still to ask, and how many are being asked.
    std::deque<int> planRowsToAsk;
    int planRowsAsked = 0;
};
