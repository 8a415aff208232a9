#include "ui/Unit1.h"

#include "core/device/DeviceSettings.h"
#include "core/device/FieldFaults.h"
#include "core/device/TypeFields.h"
#include "net/SubnetRule.h"
#include "protocol/TerminalConfigCommand.h"
#include "ui/CheckTexts.h"
#include "ui/Dialogs.h"
#include "ui/LocalInterfaces.h"
#include "ui/PageIndex.h"
#include "ui_Unit1.h"

#include <QComboBox>
#include <QLineEdit>
#include <QShortcut>
#include <QToolButton>

#include <stdexcept>

namespace
{

using enum protocol::DeviceType;

constexpr int LookAtInterfacesEveryMs = 2000;
const QKeySequence DownloadShortcut(Qt::Key_F5);
constexpr int LastCountableOctet = 253;
constexpr int LastCountableDeviceAddress = 65534;

// Counts from what was sent, so the next press configures the next device whatever notation the
// fields held. False, with the fields untouched, when either value is at its end.
bool CountUpAddresses(Ui::TfrmMain& form, const protocol::TerminalConfigBuffer& command)
{
    const protocol::Octets newIp = protocol::NewIpOctetsOf(command);
    const int deviceAddress = protocol::DeviceAddressOf(command);
    if (newIp[3] > LastCountableOctet || deviceAddress > LastCountableDeviceAddress)
        return false;
    form.edtUpip->setText(gui::DottedText(net::AddressOfOctets(newIp) + 1));
    form.edtAddress->setText(QString::number(deviceAddress + 1));
    return true;
}

QLineEdit* FieldEdit(const Ui::TfrmMain& form, core::DownloadField field)
{
    using enum core::DownloadField;
    switch (field) {
    case edtCurrIP:
        return form.edtCurrIP;
    case edtUpip:
        return form.edtUpip;
    case ectServerIP:
        return form.ectServerIP;
    case edtNetIP:
        return form.edtNetIP;
    case edtGPIP:
        return form.edtGPIP;
    case edtGroupIP:
        return form.edtGroupIP;
    case edtYM:
        return form.edtYM;
    case edtCallIp:
        return form.edtCallIp;
    case edtRadio:
        return form.edtRadio;
    case edtAux:
        return form.edtAux;
    }
    return form.edtCurrIP;
}

} // namespace

void TfrmMain::connectDevicePage()
{
    // activated, not currentIndexChanged: picking the item already shown runs the change again.
    connect(ui->cmbType, &QComboBox::activated, this, [this] { guarded(&TfrmMain::cmbTypeChange); });
    connect(ui->SpeedButton1, &QToolButton::clicked, this, [this] { guarded(&TfrmMain::SpeedButton1Click); });
    connect(ui->PageControl1, &QTabWidget::currentChanged, this, [this] { guarded(&TfrmMain::PageControl1Change); });
    connect(ui->edtCurrIP, &QLineEdit::textChanged, this, [this] { guarded(&TfrmMain::updateReachHint); });
    connect(&downloads, &gui::DownloadSender::recordFailed, this, &TfrmMain::checkRecordFailed);
    // The button never takes the focus, so the keyboard reaches it by a shortcut: F5 while it can be pressed.
    auto* downloadKey = new QShortcut(DownloadShortcut, this);
    connect(downloadKey, &QShortcut::activated, this, [this] {
        if (ui->SpeedButton1->isVisible() && ui->SpeedButton1->isEnabled())
            guarded(&TfrmMain::SpeedButton1Click);
    });
    ui->SpeedButton1->setToolTip(tr("快捷键：%1").arg(DownloadShortcut.toString(QKeySequence::NativeText)));
    localInterfacesTimer.setInterval(LookAtInterfacesEveryMs);
    connect(&localInterfacesTimer, &QTimer::timeout, this, [this] { guarded(&TfrmMain::lookAtLocalInterfaces); });
}

void TfrmMain::cmbTypeChange()
{
    abandonDownload();
    const protocol::DeviceType previousType = CurrentDeviceType;
    ui->SpeedButton1->show();
    ui->gb1->hide();
    ui->gb2->hide();
    ui->Lbl_GroupIP->hide();
    ui->edtGroupIP->hide();
    ui->gpKR->hide();
    ui->edtID1->setText(QStringLiteral("0"));
    ui->edtID2->setText(QStringLiteral("0"));
    CurrentDeviceType = protocol::DeviceTypeOfListIndex(ui->cmbType->currentIndex());
    // The captions the field faults name, so that a caption and its fault say the same in either language.
    const core::HostFieldCaptions hostCaptions = core::HostCaptions(CurrentDeviceType);
    const QString groupCaption = core::GroupCaption(CurrentDeviceType).shown();

    // The zone switch puts a number into edtGroupIP; the group address comes back when the type is left
    // again, since the hidden field is still converted for most other types.
    if (CurrentDeviceType == ZoneSwitch && previousType != ZoneSwitch)
        groupIpBeforeZoneSwitch = ui->edtGroupIP->text();
    else if (CurrentDeviceType != ZoneSwitch && previousType == ZoneSwitch)
        ui->edtGroupIP->setText(groupIpBeforeZoneSwitch);

    switch (CurrentDeviceType) {
    case OneKeyAlarm:
        ui->gb1->show();
        ui->gb2->show();
        ui->Lbl_GroupIP->setCaption(groupCaption);
        ui->Lbl_GroupIP->show();
        ui->edtGroupIP->show();
        ui->Lbl_YM->setCaption(hostCaptions.ym.shown());
        ui->Lbl_CallServerIP->setCaption(hostCaptions.callServer.shown());
        break;
    case PagingStation:
        ui->gb1->show();
        ui->Lbl_GroupIP->setCaption(groupCaption);
        ui->Lbl_GroupIP->show();
        ui->edtGroupIP->show();
        ui->Lbl_YM->setCaption(hostCaptions.ym.shown());
        ui->Lbl_CallServerIP->setCaption(hostCaptions.callServer.shown());
        break;
    case ZoneSwitch:
        ui->Lbl_GroupIP->setCaption(groupCaption);
        ui->Lbl_GroupIP->show();
        ui->edtGroupIP->show();
        ui->edtGroupIP->setText(QStringLiteral("0"));
        break;
    case FireMatrix:
    case NetworkRadio:
    case NetworkCd:
        ui->Lbl_GroupIP->setCaption(groupCaption);
        ui->Lbl_GroupIP->show();
        ui->edtGroupIP->show();
        break;
    case Kr9OnDemandTerminal:
        ui->gb1->show();
        ui->gpKR->show();
        ui->Lbl_GroupIP->setCaption(QString());
        ui->Lbl_YM->setCaption(hostCaptions.ym.shown());
        ui->Lbl_CallServerIP->setCaption(hostCaptions.callServer.shown());
        break;
    default: // the terminals, the audio matrix, the power sequencer and the amplifier
        ui->Lbl_GroupIP->setCaption(QString());
        break;
    }
}

core::DeviceSettings TfrmMain::devicePageSettings() const
{
    return {
        .deviceType = CurrentDeviceType,
        .edtCurrIP = ui->edtCurrIP->text(),
        .edtCurrPort = ui->edtCurrPort->text(),
        .edtUpip = ui->edtUpip->text(),
        .ectServerIP = ui->ectServerIP->text(),
        .edtNetIP = ui->edtNetIP->text(),
        .edtOrder = ui->edtOrder->text(),
        .edtData = ui->edtData->text(),
        .edtServerPort = ui->edtServerPort->text(),
        .edtAddress = ui->edtAddress->text(),
        .edtGPIP = ui->edtGPIP->text(),
        .edtGroupIP = ui->edtGroupIP->text(),
        .edtYM = ui->edtYM->text(),
        .edtCallIp = ui->edtCallIp->text(),
        .edtID1 = ui->edtID1->text(),
        .edtID2 = ui->edtID2->text(),
        .edtRadio = ui->edtRadio->text(),
        .edtAux = ui->edtAux->text(),
    };
}

// A press while an earlier download waits for its answer does nothing: that download goes on as it was built.
void TfrmMain::SpeedButton1Click()
{
    if (pendingDownload)
        return;
    const core::DeviceSettings settings = devicePageSettings();
    const protocol::TerminalConfigFields fields = core::CommandFields(settings);
    const core::HostFieldCaptions captions = core::HostCaptions(CurrentDeviceType);
    if (const auto fault = core::FirstFieldFault(ui->edtCurrIP->text(), fields, captions.ym, captions.callServer)) {
        dialogs.notice(fault->message.shown());
        FieldEdit(*ui, fault->field)->setFocus();
        return;
    }

    const protocol::TerminalConfigBuffer command = protocol::BuildTerminalConfigCommand(fields);
    gui::Download download;
    try {
        download = downloads.prepare(settings, command, localAddresses);
    } catch (const std::runtime_error& error) { // a port text that is no integer, or a name that does not resolve
        downloads.recordFailedDownload(settings, QString::fromUtf8(error.what()));
        dialogs.notice(tr("下载配置参数错误！"));
        return;
    }
    if (!download.asksAnything()) {
        sendDownload(download);
        return;
    }
    // The answers come while the window goes on.
    pendingDownload = downloads.ask(std::move(download));
    connect(pendingDownload.get(), &gui::PendingDownload::answered, this,
        [this] { guarded(&TfrmMain::addressInUseAnswered); });
    connect(pendingDownload.get(), &gui::PendingDownload::waiting, this,
        [this](const core::Text& text) { showVerify(text.shown(), gui::StatusLabel::Tone::Usual); });
    connect(pendingDownload.get(), &gui::PendingDownload::gaveUp, this, [this](const core::Text& text) {
        pendingDownload.reset();
        showVerify(text.shown(), gui::StatusLabel::Tone::Bad);
    });
}

// Asks before a download goes to an address where no box answers, or gives the device an address in use.
void TfrmMain::addressInUseAnswered()
{
    const std::unique_ptr<gui::PendingDownload> answered = std::move(pendingDownload);
    if (!downloads.mayGoAhead(answered->download())) {
        ui->edtUpip->setFocus();
        return;
    }
    sendDownload(answered->download());
}

void TfrmMain::sendDownload(const gui::Download& download)
{
    const gui::SentDownload sent = downloads.send(download,
        [this](const net::AddressCheck& check, const net::CheckResult& result) { checkEnded(check, result); });
    if (!sent.sent) {
        dialogs.notice(tr("下载配置参数错误！"));
        return;
    }
    latestCheck = sent.check;
    recordFailure = sent.recordFailure;
    if (sent.check) {
        showVerify(tr("正在核对 %1 …").arg(gui::DottedText(download.newAddress)), gui::StatusLabel::Tone::Usual);
    } else {
        showVerify(tr("%1 不是单个设备的地址，未核对").arg(gui::DottedText(download.newAddress)),
            gui::StatusLabel::Tone::Usual);
    }
    dialogs.notice(tr("下载配置参数完成！"));
    // A folder that takes no record fails every download alike: one box a run, then the line under the button.
    if (!recordFailure.isEmpty() && !recordFailureNoticed) {
        recordFailureNoticed = true;
        dialogs.notice(tr("配置记录写入失败：%1").arg(recordFailure));
    }
    if (ui->chCountUp->isChecked() && !CountUpAddresses(*ui, download.command))
        dialogs.notice(tr("地址已到上限，未自动加1！"));
}

// A download that waits for its answer ends with nothing sent, recorded or counted.
void TfrmMain::abandonDownload()
{
    pendingDownload.reset();
}

// LbVerify follows the latest check.
void TfrmMain::checkEnded(const net::AddressCheck& check, const net::CheckResult& result)
{
    using Kind = net::CheckResult::Kind;
    if (latestCheck.data() == &check && result.kind != Kind::Superseded && result.kind != Kind::Cancelled) {
        showVerify(gui::CheckStatusText(check.address(), result, check.timing().giveUpAfter),
            result.kind == Kind::Answered ? gui::StatusLabel::Tone::Good : gui::StatusLabel::Tone::Bad);
    }
}

// A check's line that the record could not take is said under the button, whichever page sent.
void TfrmMain::checkRecordFailed(const QString& reason)
{
    recordFailure = reason;
    showVerify(verifyText, gui::StatusLabel::Tone::Bad);
}

// LbVerify says what the latest download is doing and, while the record cannot be written, that too, after it.
void TfrmMain::showVerify(const QString& text, gui::StatusLabel::Tone tone)
{
    verifyText = text;
    if (recordFailure.isEmpty())
        ui->LbVerify->setStatus(text, tone);
    else
        ui->LbVerify->setStatus(tr("%1；配置记录写入失败：%2").arg(text, recordFailure), gui::StatusLabel::Tone::Bad);
}

// The device page looks at the PC's interfaces while it is on view, and only then.
void TfrmMain::PageControl1Change()
{
    if (ui->PageControl1->currentIndex() != gui::DevicePageIndex) {
        localInterfacesTimer.stop();
        return;
    }
    lookAtLocalInterfaces();
    localInterfacesTimer.start();
}

void TfrmMain::lookAtLocalInterfaces()
{
    localAddresses = localInterfaces.ipv4Addresses();
    updateReachHint();
}

// Typing compares with the addresses last looked at; only the timer and the page coming on view ask the
// system again.
void TfrmMain::updateReachHint()
{
    ui->LbReachHint->setVisible(net::OutsideLocalSubnets(ui->edtCurrIP->text().toStdString(), localAddresses));
}
