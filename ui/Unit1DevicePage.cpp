#include "ui/Unit1.h"

#include "core/ConfigRecord.h"
#include "net/SubnetRule.h"
#include "protocol/TerminalConfigCommand.h"
#include "ui/Dialogs.h"
#include "ui/LocalInterfaces.h"
#include "ui/PageIndex.h"
#include "ui/TextToIntOfField.h"
#include "ui_Unit1.h"

#include <QByteArray>
#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>
#include <span>
#include <stdexcept>

namespace
{

using enum protocol::DeviceType;

constexpr int LookAtInterfacesEveryMs = 2000;
constexpr int LastCountableOctet = 253;
constexpr int LastCountableDeviceAddress = 65534;

constexpr protocol::DeviceType AllTypes[]
    = { OrdinaryTerminal, ChannelTerminal, OnDemandTerminal, OneKeyAlarm, PagingStation, ZoneSwitch, AudioMatrix,
          FireMatrix, PowerSequencer, NetworkRadio, NetworkCd, NetworkAmplifier, Kr9OnDemandTerminal };
constexpr protocol::DeviceType GroupAddressTypes[] = { PagingStation, FireMatrix, NetworkRadio, NetworkCd };
constexpr protocol::DeviceType HostAddressTypes[] = { OneKeyAlarm, PagingStation, Kr9OnDemandTerminal };
constexpr protocol::DeviceType OnDemandTypes[] = { Kr9OnDemandTerminal };

// One length test of an address field: the types it applies to and what it says when it fails.
struct AddressTest {
    QLineEdit* field;
    std::span<const protocol::DeviceType> types;
    QString whenEmpty;
    QString whenBadLength;

    bool appliesTo(protocol::DeviceType deviceType) const
    {
        return std::ranges::find(types, deviceType) != types.end();
    }

    // The message of the failed test, or an empty text when the field passes. Spaces count.
    QString fault() const
    {
        const qsizetype length = field->text().size();
        if (length == 0)
            return whenEmpty;
        if (length < 7 || length > 15)
            return whenBadLength;
        return {};
    }
};

std::string textOf(const QLineEdit* edit)
{
    return edit->text().toStdString();
}

protocol::TerminalConfigFields terminalConfigFields(const Ui::TfrmMain& form, protocol::DeviceType deviceType)
{
    return {
        .deviceType = deviceType,
        .edtUpip = textOf(form.edtUpip),
        .ectServerIP = textOf(form.ectServerIP),
        .edtNetIP = textOf(form.edtNetIP),
        .edtOrder = textOf(form.edtOrder),
        .edtData = textOf(form.edtData),
        .edtServerPort = textOf(form.edtServerPort),
        .edtAddress = textOf(form.edtAddress),
        .edtGPIP = textOf(form.edtGPIP),
        .edtGroupIP = textOf(form.edtGroupIP),
        .edtYM = textOf(form.edtYM),
        .edtCallIp = textOf(form.edtCallIp),
        .edtID1 = textOf(form.edtID1),
        .edtID2 = textOf(form.edtID2),
        .edtRadio = textOf(form.edtRadio),
        .edtAux = textOf(form.edtAux),
    };
}

// The record's columns: when, which type, where the command went, every field it was built from under
// the caption the field has for type 1, and the command itself.
QStringList RecordHeader()
{
    return { QStringLiteral("时间"), QStringLiteral("设备类型"), QStringLiteral("当前设备IP"),
        QStringLiteral("当前设备命令端口"), QStringLiteral("更新后设备IP"), QStringLiteral("服务器IP"),
        QStringLiteral("网关地址"), QStringLiteral("命令端口"), QStringLiteral("数据端口"),
        QStringLiteral("服务器端口"), QStringLiteral("设备地址"), QStringLiteral("数据广播IP"),
        QStringLiteral("组播IP"), QStringLiteral("子网掩码"), QStringLiteral("寻呼服务器IP"),
        QStringLiteral("一键报警主机一地址"), QStringLiteral("一键报警主机二地址"), QStringLiteral("收音组播IP"),
        QStringLiteral("线路组播IP"), QStringLiteral("命令") };
}

QStringList RecordValues(const Ui::TfrmMain& form, const protocol::TerminalConfigFields& fields,
    const protocol::TerminalConfigBuffer& command)
{
    const auto text = [](const std::string& value) { return QString::fromStdString(value); };
    const QByteArray sent(reinterpret_cast<const char*>(command.data()), protocol::TerminalConfigCommandLength);
    return { QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
        form.cmbType->itemText(static_cast<int>(fields.deviceType) - 1), form.edtCurrIP->text(),
        form.edtCurrPort->text(), text(fields.edtUpip), text(fields.ectServerIP), text(fields.edtNetIP),
        text(fields.edtOrder), text(fields.edtData), text(fields.edtServerPort), text(fields.edtAddress),
        text(fields.edtGPIP), text(fields.edtGroupIP), text(fields.edtYM), text(fields.edtCallIp), text(fields.edtID1),
        text(fields.edtID2), text(fields.edtRadio), text(fields.edtAux),
        QString::fromLatin1(sent.toHex(' ').toUpper()) };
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

void TfrmMain::SpeedButton1Click()
{
    const QString ymCaption = ui->Lbl_YM->text();
    const QString callServerCaption = ui->Lbl_CallServerIP->text();
    const AddressTest tests[] = {
        { ui->edtCurrIP, AllTypes, QStringLiteral("当前设备IP不能为空！"),
            QStringLiteral("不合规则的非法当前设备IP！") },
        { ui->edtUpip, AllTypes, QStringLiteral("更新后设备IP不能为空！"),
            QStringLiteral("不合规则的非法更新后设备IP！") },
        { ui->ectServerIP, AllTypes, QStringLiteral("服务器IP不能为空！"), QStringLiteral("不合规则的非法服务器IP！") },
        { ui->edtNetIP, AllTypes, QStringLiteral("网关地址不能为空！"), QStringLiteral("不合规则的非法网关地址！") },
        { ui->edtGPIP, AllTypes, QStringLiteral("数据广播IP不能为空！"), QStringLiteral("不合规则的非法数据广播IP！") },
        { ui->edtGroupIP, GroupAddressTypes, QStringLiteral("组播IP不能为空！"),
            QStringLiteral("不合规则的非法组播IP！") },
        { ui->edtYM, HostAddressTypes, ymCaption + QStringLiteral("不能为空！"),
            QStringLiteral("不合规则的非法") + ymCaption },
        { ui->edtCallIp, HostAddressTypes, callServerCaption + QStringLiteral("不能为空！"),
            QStringLiteral("不合规则的非法") + callServerCaption },
        { ui->edtRadio, OnDemandTypes, QStringLiteral("收音组播IP 不能为空！"),
            QStringLiteral("不合规则的非法的收音组播IP") },
        { ui->edtAux, OnDemandTypes, QStringLiteral("线路组播IP 不能为空！"),
            QStringLiteral("不合规则的非法的线路组播IP") },
    };
    for (const AddressTest& test : tests) {
        if (!test.appliesTo(CurrentDeviceType))
            continue;
        if (const QString fault = test.fault(); !fault.isEmpty()) {
            dialogs.notice(fault);
            test.field->setFocus();
            return;
        }
    }

    const protocol::TerminalConfigFields fields = terminalConfigFields(*ui, CurrentDeviceType);
    const protocol::TerminalConfigBuffer command = protocol::BuildTerminalConfigCommand(fields);

    try {
        const int port = gui::TextToInt(ui->edtCurrPort->text());
        UDPServer.send(ui->edtCurrIP->text(), port, command.data(), protocol::TerminalConfigCommandLength);
    } catch (const std::runtime_error&) { // a port text that is no integer, or a socket or name failure
        dialogs.notice(QStringLiteral("下载配置参数错误！"));
        return;
    }

    // Recorded before any box is up, so a line is kept however the run goes on.
    QString recordFailure;
    try {
        core::ConfigRecord(ExeDirectory + QStringLiteral("配置记录.csv"), RecordHeader())
            .append(RecordValues(*ui, fields, command));
    } catch (const std::runtime_error& error) {
        recordFailure = QString::fromUtf8(error.what());
    }
    dialogs.notice(QStringLiteral("下载配置参数完成！"));
    if (!recordFailure.isEmpty())
        dialogs.notice(QStringLiteral("配置记录写入失败：") + recordFailure);
    if (ui->chCountUp->isChecked() && !CountUpAddresses(*ui, command))
        dialogs.notice(QStringLiteral("地址已到上限，未自动加1！"));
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
