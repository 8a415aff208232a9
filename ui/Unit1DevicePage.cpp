#include "ui/Unit1.h"

#include "core/ConfigRecord.h"
#include "core/DeviceSettings.h"
#include "core/FieldFaults.h"
#include "core/RecordColumns.h"
#include "net/SubnetRule.h"
#include "protocol/TerminalConfigCommand.h"
#include "ui/CheckTexts.h"
#include "ui/Dialogs.h"
#include "ui/LocalInterfaces.h"
#include "ui/PageIndex.h"
#include "ui/TextToIntOfField.h"
#include "ui_Unit1.h"

#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QToolButton>

#include <chrono>
#include <stdexcept>

namespace
{

using enum protocol::DeviceType;

constexpr int LookAtInterfacesEveryMs = 2000;
// Whether the new address is in use: a few echoes, quick enough that the installer barely waits.
constexpr int InUseEchoes = 3;
constexpr std::chrono::milliseconds InUseWithin(1000);
constexpr int LastCountableOctet = 253;
constexpr int LastCountableDeviceAddress = 65534;

net::Ipv4Address NewAddressOf(const protocol::TerminalConfigBuffer& command)
{
    const std::uint8_t* newIp = command.data() + protocol::TerminalConfigNewIpOffset;
    return (net::Ipv4Address(newIp[0]) << 24) | (newIp[1] << 16) | (newIp[2] << 8) | newIp[3];
}

// Counts from what was sent, so the next press configures the next device whatever notation the
// fields held. False, with the fields untouched, when either value is at its end.
bool CountUpAddresses(Ui::TfrmMain& form, const protocol::TerminalConfigBuffer& command)
{
    const std::uint8_t* newIp = command.data() + protocol::TerminalConfigNewIpOffset;
    const int deviceAddress = command[protocol::TerminalConfigDeviceAddressOffset]
        | (command[protocol::TerminalConfigDeviceAddressOffset + 1] << 8);
    if (newIp[3] > LastCountableOctet || deviceAddress > LastCountableDeviceAddress)
        return false;
    form.edtUpip->setText(QStringLiteral("%1.%2.%3.%4").arg(newIp[0]).arg(newIp[1]).arg(newIp[2]).arg(newIp[3] + 1));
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
        ui->Lbl_GroupIP->setCaption(QStringLiteral("子网掩码："));
        ui->Lbl_GroupIP->show();
        ui->edtGroupIP->show();
        ui->Lbl_YM->setCaption(QStringLiteral("报警主机一IP："));
        ui->Lbl_CallServerIP->setCaption(QStringLiteral("报警主机二IP："));
        break;
    case PagingStation:
        ui->gb1->show();
        ui->Lbl_GroupIP->setCaption(QStringLiteral("组播IP："));
        ui->Lbl_GroupIP->show();
        ui->edtGroupIP->show();
        ui->Lbl_YM->setCaption(QStringLiteral("子网掩码："));
        ui->Lbl_CallServerIP->setCaption(QStringLiteral("寻呼服务器IP："));
        break;
    case ZoneSwitch:
        ui->Lbl_GroupIP->setCaption(QStringLiteral("从属功放设备编号："));
        ui->Lbl_GroupIP->show();
        ui->edtGroupIP->show();
        ui->edtGroupIP->setText(QStringLiteral("0"));
        break;
    case FireMatrix:
    case NetworkRadio:
    case NetworkCd:
        ui->Lbl_GroupIP->setCaption(QStringLiteral("组播IP："));
        ui->Lbl_GroupIP->show();
        ui->edtGroupIP->show();
        break;
    case Kr9OnDemandTerminal:
        ui->gb1->show();
        ui->gpKR->show();
        ui->Lbl_GroupIP->setCaption(QString());
        ui->Lbl_YM->setCaption(QStringLiteral("子网掩码："));
        ui->Lbl_CallServerIP->setCaption(QStringLiteral("点播服务器IP："));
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
    if (const auto fault
        = core::FirstFieldFault(ui->edtCurrIP->text(), fields, ui->Lbl_YM->text(), ui->Lbl_CallServerIP->text())) {
        dialogs.notice(fault->message);
        FieldEdit(*ui, fault->field)->setFocus();
        return;
    }

    PendingDownload download;
    download.command = protocol::BuildTerminalConfigCommand(fields);
    try {
        download.port = gui::TextToInt(ui->edtCurrPort->text());
        download.host = ui->edtCurrIP->text();
        download.sentTo = net::UdpEndpoint::resolve(download.host);
    } catch (const std::runtime_error&) { // a port text that is no integer, or a name that does not resolve
        dialogs.notice(QStringLiteral("下载配置参数错误！"));
        return;
    }
    download.newAddress = NewAddressOf(download.command);
    download.singleDevice = net::IsSingleDeviceAddress(download.newAddress, localAddresses);
    download.recordFields = core::ConfigRecordFields(settings, download.command);
    download.recordPath = ExeDirectory + QStringLiteral("配置记录.csv");
    pendingDownload = std::move(download);

    if (pendingDownload->newAddress == pendingDownload->sentTo || !pendingDownload->singleDevice) {
        sendDownload();
        return;
    }
    // The answer comes while the window goes on; only the wait it belongs to takes it.
    const quint64 wait = ++downloadWaits;
    echoProbe.probe(
        pendingDownload->newAddress, InUseEchoes, InUseWithin, this, [this, wait](const net::EchoOutcome& outcome) {
            if (!pendingDownload || wait != downloadWaits)
                return;
            pendingDownload->inUse = outcome;
            guarded(&TfrmMain::addressInUseAnswered);
        });
}

// In use when it answers, or when the neighbour table holds a MAC for it: a PC that drops echo still answers ARP.
// A probe that cannot run warns of nothing.
void TfrmMain::addressInUseAnswered()
{
    const net::EchoOutcome& inUse = pendingDownload->inUse;
    const bool taken
        = inUse.kind == net::EchoOutcome::Kind::Answered || (inUse.kind == net::EchoOutcome::Kind::Silent && inUse.mac);
    if (taken) {
        const QString address = gui::DottedText(pendingDownload->newAddress);
        const QString question = inUse.mac
            ? QStringLiteral("更新后设备IP %1 已有设备应答（MAC %2），下载后将发生地址冲突。仍要下载吗？")
                  .arg(address, QString::fromStdString(net::MacText(*inUse.mac)))
            : QStringLiteral("更新后设备IP %1 已有设备应答，下载后将发生地址冲突。仍要下载吗？").arg(address);
        if (!dialogs.confirm(question)) {
            pendingDownload.reset();
            ui->edtUpip->setFocus();
            return;
        }
    }
    sendDownload();
}

void TfrmMain::sendDownload()
{
    const PendingDownload download = std::move(*pendingDownload);
    pendingDownload.reset();
    try {
        UDPServer.send(download.host, download.port, download.command.data(), protocol::TerminalConfigCommandLength);
    } catch (const std::runtime_error&) { // a socket failure
        dialogs.notice(QStringLiteral("下载配置参数错误！"));
        return;
    }

    // Recorded before any box is up, so a line is kept however the run goes on.
    QString recordFailure;
    try {
        core::ConfigRecord(download.recordPath, core::ConfigRecordHeader())
            .append(core::ConfigRecordLine(download.recordFields, QStringLiteral("已发送"), QString()));
    } catch (const std::runtime_error& error) {
        recordFailure = QString::fromUtf8(error.what());
    }
    if (download.singleDevice) {
        startCheck(download.sentTo, download.newAddress, download.recordFields, download.recordPath);
    } else {
        latestCheck.clear();
        ui->LbVerify->setStatus(
            QStringLiteral("%1 不是单个设备的地址，未核对").arg(gui::DottedText(download.newAddress)),
            gui::StatusLabel::Tone::Usual);
    }
    dialogs.notice(QStringLiteral("下载配置参数完成！"));
    if (!recordFailure.isEmpty())
        dialogs.notice(QStringLiteral("配置记录写入失败：") + recordFailure);
    if (ui->chCountUp->isChecked() && !CountUpAddresses(*ui, download.command))
        dialogs.notice(QStringLiteral("地址已到上限，未自动加1！"));
}

// A download that waits for its answer ends with nothing sent, recorded or counted.
void TfrmMain::abandonDownload()
{
    pendingDownload.reset();
}

void TfrmMain::startCheck(
    net::Ipv4Address sentTo, net::Ipv4Address address, const QStringList& recordFields, const QString& recordPath)
{
    net::AddressCheck* check = checks.start(sentTo, address);
    latestCheck = check;
    connect(check, &net::AddressCheck::finished, this,
        [=, this](const net::CheckResult& result) { checkFinished(*check, recordFields, recordPath, result); });
    ui->LbVerify->setStatus(
        QStringLiteral("正在核对 %1 …").arg(gui::DottedText(address)), gui::StatusLabel::Tone::Usual);
}

// LbVerify follows the latest check; every check's end is one more line in the record.
void TfrmMain::checkFinished(const net::AddressCheck& check, const QStringList& recordFields, const QString& recordPath,
    const net::CheckResult& result)
{
    using Kind = net::CheckResult::Kind;
    if (latestCheck.data() == &check && result.kind != Kind::Superseded && result.kind != Kind::Cancelled) {
        ui->LbVerify->setStatus(gui::CheckStatusText(check.address(), result, check.timing().giveUpAfter),
            result.kind == Kind::Answered ? gui::StatusLabel::Tone::Good : gui::StatusLabel::Tone::Bad);
    }
    try {
        core::ConfigRecord(recordPath, core::ConfigRecordHeader())
            .append(core::ConfigRecordLine(recordFields, gui::CheckRecordText(result), gui::CheckRecordMac(result)));
    } catch (const std::runtime_error& error) {
        ui->LbVerify->setStatus(
            QStringLiteral("配置记录写入失败：") + QString::fromUtf8(error.what()), gui::StatusLabel::Tone::Bad);
    }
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
