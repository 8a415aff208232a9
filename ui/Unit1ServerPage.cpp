#include "Unit1.h"

#include "AddressEncoding.h"
#include "Dialogs.h"
#include "IniFile.h"
#include "ServerAddressCommand.h"
#include "TextToIntOfField.h"
#include "ui_Unit1.h"

#include <QPushButton>

#include <array>
#include <stdexcept>

namespace
{

using OctetFields = std::array<const QLineEdit*, 4>;

// The notices of one group's checks, in the order the checks run.
struct OctetNotices {
    QString empty;
    QString tooLarge;
    QString belowZero;
    QString allZero;
    QString all255;
};

const OctetNotices AddressNotices = {
    QStringLiteral("无效IP设置，IP段不允许为空！"),
    QStringLiteral("无效IP设置，IP段不允许大于255！"),
    QStringLiteral("无效IP设置，IP段不允许小于0！"),
    QStringLiteral("无效IP设置，IP段不允许全为0！"),
    QStringLiteral("无效IP设置，IP段不允许全为255！"),
};

const OctetNotices MaskNotices = {
    QStringLiteral("无效子网掩码设置，IP段不允许为空！"),
    QStringLiteral("无效子网掩码设置，IP段不允许大于255！"),
    QStringLiteral("无效子网掩码设置，IP段不允许小于0！"),
    QStringLiteral("无效子网掩码设置，IP段不允许全为0！"),
    QStringLiteral("无效子网掩码设置，IP段不允许全为255！"),
};

const OctetNotices GatewayNotices = {
    QStringLiteral("无效默认网关IP设置，IP段不允许为空！"),
    QStringLiteral("无效默认网关IP设置，IP段不允许大于255！"),
    QStringLiteral("无效默认网关IP设置，IP段不允许小于0！"),
    QStringLiteral("无效默认网关IP设置，IP段不允许全为0！"),
    QStringLiteral("无效默认网关IP设置，IP段不允许全为255！"),
};

// Empty, out of range, all zero, all 255, in this order; the first that fails shows its notice.
// Every empty check of the group runs before any conversion, and a field after one out of range is
// not converted.
bool OctetsPass(const OctetFields& fields, const OctetNotices& notices, Dialogs& dialogs)
{
    for (const QLineEdit* field : fields) {
        if (field->text().isEmpty()) {
            dialogs.notice(notices.empty);
            return false;
        }
    }
    bool allZero = true;
    bool all255 = true;
    for (const QLineEdit* field : fields) {
        const int value = TextToInt(field->text());
        if (value > 255 || value < 0) {
            dialogs.notice(value > 255 ? notices.tooLarge : notices.belowZero);
            return false;
        }
        allZero = allZero && value == 0;
        all255 = all255 && value == 255;
    }
    if (allZero || all255) {
        dialogs.notice(allZero ? notices.allZero : notices.all255);
        return false;
    }
    return true;
}

// The group as the operator typed it, each field trimmed: "010" stays "010".
QString OctetText(const OctetFields& fields)
{
    QStringList parts;
    for (const QLineEdit* field : fields)
        parts << QString::fromStdString(TrimControl(field->text().toStdString()));
    return parts.join(QLatin1Char('.'));
}

Octets OctetValues(const OctetFields& fields)
{
    Octets octets {};
    for (std::size_t i = 0; i < fields.size(); ++i)
        octets[i] = LowByte(TextToInt(fields[i]->text()));
    return octets;
}

} // namespace

void TfrmMain::connectServerPage()
{
    connect(ui->sbUpdateIP, &QPushButton::clicked, this, [this] { guarded(&TfrmMain::sbUpdateIPClick); });
}

void TfrmMain::sbUpdateIPClick()
{
    const OctetFields addressFields = { ui->edtIp1, ui->edtIp2, ui->edtIp3, ui->edtIp4 };
    const OctetFields maskFields = { ui->MarkIP1, ui->MarkIP2, ui->MarkIP3, ui->MarkIP4 };
    const OctetFields gatewayFields = { ui->GateWayIP1, ui->GateWayIP2, ui->GateWayIP3, ui->GateWayIP4 };

    if (!OctetsPass(addressFields, AddressNotices, dialogs) || !OctetsPass(maskFields, MaskNotices, dialogs)
        || !OctetsPass(gatewayFields, GatewayNotices, dialogs))
        return;
    const QString netName = ui->cmbNetName->currentText();
    if (netName.isEmpty()) {
        dialogs.notice(QStringLiteral("连接名称不允许为空！"));
        return;
    }
    if (!dialogs.confirm(QStringLiteral("确实需要立即更新服务器IP吗？请谨慎使用该功能！")))
        return;

    const QString address = OctetText(addressFields);
    const QString mask = OctetText(maskFields);
    const QString gateway = OctetText(gatewayFields);
    if (!dialogs.confirm(QStringLiteral("请再次确认，确实需要立即更新服务器IP吗？ IP=") + address
            + QStringLiteral(" 子网掩码=") + mask + QStringLiteral(" 默认网关=") + gateway))
        return;

    const ServerAddressCommand command
        = BuildServerAddressCommand(OctetValues(addressFields), OctetValues(maskFields), OctetValues(gatewayFields));
    // A send that fails must not look like a moved server: say so and leave the page as it was.
    try {
        const int port = TextToInt(ui->edtServicePort->text());
        UDPServer.send(ui->edtIPCurr->text(), port, command.data(), command.size());
        ui->sbUpdateIP->setEnabled(false);
    } catch (const std::runtime_error&) { // a port text that is no integer, or a socket or name failure
        dialogs.notice(QStringLiteral("更新服务器IP错误！"));
        return;
    }

    const QString status = QStringLiteral("服务器网络配置:\r\r  服务器IP = ") + address
        + QStringLiteral("\r\r  子网掩码 = ") + mask + QStringLiteral("\r\r  默认网关 = ") + gateway
        + QStringLiteral("\r\r 网络连接 = ") + netName;
    ui->LbMess->setText(QString(status).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    const QString log = QStringLiteral("  服务器IP=") + address + QStringLiteral("  子网掩码=") + mask
        + QStringLiteral("  默认网关=") + gateway + QStringLiteral(" 网络连接=") + netName;
    dialogs.notice(
        QStringLiteral("更新服务器地址完成，请记住当前修改后的服务器IP，并且等候1分钟，然后关闭服务器主机重启系统，"
                       "同时也重新启动当前客户端软件！\rIP=")
        + address + QStringLiteral(" 子网掩码=") + mask + QStringLiteral(" 默认网关=") + gateway);

    IniFile ini(ExeDirectory + QStringLiteral("IPSet.Ini"));
    ini.WriteString(QStringLiteral("UpdateLog"), QStringLiteral("Log"), log);
}
