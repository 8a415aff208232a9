#pragma once

#include "core/device/DeviceSettings.h"
#include "core/monitor/FramePacer.h"
#include "net/AddressChecks.h"
#include "net/EchoProbe.h"
#include "net/SubnetRule.h"
#include "net/UdpEndpoint.h"
#include "protocol/DeviceType.h"
#include "ui/DownloadSender.h"
#include "ui/widgets/StatusLabel.h"

#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <vector>

class QMenu;

namespace gui
{
class Dialogs;
class FindDevicesPage;
class LocalInterfaces;
class PlanPage;
} // namespace gui

namespace Ui
{
class TfrmMain;
}

// The tool's one window: the frame, the top bar and the form's own pages; the pages of ours are widgets of their
// own inside it. The handlers of the operator's presses are entered through a guard that lists what was received
// and shows an uncaught error in the default error display. These are not, and throw nothing: the close and
// event-filter overrides (they run Qt's own steps, and the filter must not list lines before the press it lets
// through), the read handler UDPServerUDPRead (it is the listing), and the probe's callbacks, which only hand
// their answer to a guarded handler.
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
    net::AddressChecks& addressChecks() { return downloads.checks(); }
    // The download pipeline; tests shorten its waits here.
    gui::DownloadSender& downloadSender() { return downloads; }
    // The site plan and find-devices pages, made when first needed (their tab comes to the front, the other page
    // reads or adds to the plan, a test asks) rather than at start, which neither shows.
    gui::PlanPage& sitePlanPage();
    gui::FindDevicesPage& findDevicesPage();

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
    void makePageInFront(int index);

    // Device parameters page.
    void connectDevicePage();
    // The page's texts and type, as a download would send them.
    core::DeviceSettings devicePageSettings() const;
    void cmbTypeChange();
    void SpeedButton1Click();
    void addressInUseAnswered();
    void sendDownload(const gui::Download& download);
    void abandonDownload();
    void checkEnded(const net::AddressCheck& check, const net::CheckResult& result);
    void checkRecordFailed(const QString& reason);
    void showVerify(const QString& text, gui::StatusLabel::Tone tone);
    void PageControl1Change();
    void lookAtLocalInterfaces();
    void updateReachHint();

    // Server address page.
    void connectServerPage();
    void sbUpdateIPClick();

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
    gui::DownloadSender downloads;
    QMenu* PopupMenu1 = nullptr;

    // Window-wide values.
    protocol::DeviceType CurrentDeviceType = protocol::DeviceType::OrdinaryTerminal;
    int DisplayByteCount = 0;
    int ReceivedCount = 0;
    QString ExeDirectory;
    // Whether this run has tried to write beside the program.
    bool exeFolderTried = false;

    // The site plan page, a page of ours inside the form's TabSheet5, once made.
    gui::PlanPage* planPage = nullptr;
    // The find-devices page, inside TabSheet6, once made.
    gui::FindDevicesPage* findPage = nullptr;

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

    // The device page's download while the tool asks whether its new address is in use.
    std::unique_ptr<gui::PendingDownload> pendingDownload;
    // The check LbVerify follows, what it says of the latest download, and why the record was not written.
    QPointer<net::AddressCheck> latestCheck;
    QString verifyText;
    QString recordFailure;
    // Whether this run has shown the record's failure in a box.
    bool recordFailureNoticed = false;
};
