#include "ui/Unit1.h"

#include "core/files/IniFile.h"
#include "core/text/GbkText.h"
#include "protocol/AddressEncoding.h"
#include "protocol/ServerAddressCommand.h"
#include "ui/Dialogs.h"
#include "ui/TextToInt.h"
#include "ui/ToolFilesFolder.h"
#include "ui_Unit1.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>

#include <array>
#include <exception>
#include <stdexcept>

namespace
{

using OctetFields = std::array<const QLineEdit*, 4>;

// Four octet fields and the first words of their notices, which say which group is at fault.
struct OctetGroup {
    OctetFields fields;
    QString noticePrefix;
};

// The server page's fields, in the order they are checked.
struct ServerFields {
    OctetGroup address;
    OctetGroup mask;
    OctetGroup gateway;
    QString netName;
};

ServerFields ServerFieldsOf(const Ui::TfrmMain& form)
{
    return {
        { { form.edtIp1, form.edtIp2, form.edtIp3, form.edtIp4 }, TfrmMain::tr("无效IP设置，") },
        { { form.MarkIP1, form.MarkIP2, form.MarkIP3, form.MarkIP4 }, TfrmMain::tr("无效子网掩码设置，") },
        { { form.GateWayIP1, form.GateWayIP2, form.GateWayIP3, form.GateWayIP4 },
            TfrmMain::tr("无效默认网关IP设置，") },
        form.cmbNetName->currentText(),
    };
}

// Empty, out of range, all zero, all 255, in this order: the notice of the first check that fails, or an
// empty text when the group passes. Every empty check of the group runs before any conversion, and a
// field after one out of range is not converted.
QString OctetFault(const OctetGroup& group)
{
    for (const QLineEdit* field : group.fields) {
        if (field->text().isEmpty())
            return TfrmMain::tr("%1IP段不允许为空！").arg(group.noticePrefix);
    }
    bool allZero = true;
    bool all255 = true;
    for (const QLineEdit* field : group.fields) {
        const int value = gui::TextToInt(field->text());
        if (value > 255)
            return TfrmMain::tr("%1IP段不允许大于255！").arg(group.noticePrefix);
        if (value < 0)
            return TfrmMain::tr("%1IP段不允许小于0！").arg(group.noticePrefix);
        allZero = allZero && value == 0;
        all255 = all255 && value == 255;
    }
    if (allZero)
        return TfrmMain::tr("%1IP段不允许全为0！").arg(group.noticePrefix);
    if (all255)
        return TfrmMain::tr("%1IP段不允许全为255！").arg(group.noticePrefix);
    return {};
}

// The notice of the first field at fault, or an empty text when the page passes.
QString ServerFieldsFault(const ServerFields& fields)
{
    for (const OctetGroup* group : { &fields.address, &fields.mask, &fields.gateway }) {
        if (QString fault = OctetFault(*group); !fault.isEmpty())
            return fault;
    }
    if (fields.netName.isEmpty())
        return TfrmMain::tr("连接名称不允许为空！");
    // IPSet.Ini is GBK: a name it cannot hold would be logged as something else than was typed.
    if (!core::CanEncodeAsGbk(fields.netName))
        return TfrmMain::tr("连接名称含有无法记录的字符！");
    // A line break would start new lines of the INI file, even a section and a second Log key.
    if (fields.netName.contains(QLatin1Char('\r')) || fields.netName.contains(QLatin1Char('\n')))
        return TfrmMain::tr("连接名称不允许包含换行！");
    return {};
}

// The group as the operator typed it, each field trimmed: "010" stays "010".
QString OctetText(const OctetGroup& group)
{
    QStringList parts;
    for (const QLineEdit* field : group.fields)
        parts << QString::fromStdString(protocol::TrimControl(field->text().toStdString()));
    return parts.join(QLatin1Char('.'));
}

protocol::Octets OctetValues(const OctetGroup& group)
{
    protocol::Octets octets {};
    for (std::size_t i = 0; i < group.fields.size(); ++i)
        octets[i] = protocol::LowByte(gui::TextToInt(group.fields[i]->text()));
    return octets;
}

// The texts that show and log a change of the server's address, all from the fields as typed.
class ServerChangeTexts
{
public:
    explicit ServerChangeTexts(const ServerFields& fields)
        : address(OctetText(fields.address))
        , mask(OctetText(fields.mask))
        , gateway(OctetText(fields.gateway))
        , netName(fields.netName)
    {
    }

    // The second confirmation and the completion notice end with it.
    QString addresses() const { return TfrmMain::tr("IP=%1 子网掩码=%2 默认网关=%3").arg(address, mask, gateway); }

    // LbMess, a line for each value.
    QString status() const
    {
        return TfrmMain::tr(
            "服务器网络配置:\n\n  服务器IP = %1\n\n  子网掩码 = %2\n\n  默认网关 = %3\n\n 网络连接 = %4")
            .arg(address, mask, gateway, netName);
    }

    // IPSet.Ini's log, in Chinese in either language.
    QString log() const
    {
        return QStringLiteral("  服务器IP=") + address + QStringLiteral("  子网掩码=") + mask
            + QStringLiteral("  默认网关=") + gateway + QStringLiteral(" 网络连接=") + netName;
    }

private:
    QString address;
    QString mask;
    QString gateway;
    QString netName;
};

// The system's reason inside a sentence of the page's own, which ends it: its own full stop, if any, goes.
QString WithoutFullStop(QString reason)
{
    if (reason.endsWith(QStringLiteral("。")) || reason.endsWith(QLatin1Char('.')))
        reason.chop(1);
    return reason;
}

// The server moves on the command alone, so all of its log's write but the last step is done before the command
// goes out, under IPSet.Ini's lock, which another copy of the tool writing the file would otherwise take: this
// change or its own would be lost. False, and said, when that cannot be done.
bool LogPrepared(core::IniFile& ini, const QString& log, gui::Dialogs& dialogs)
{
    switch (ini.prepareString(QStringLiteral("UpdateLog"), QStringLiteral("Log"), log)) {
    case core::IniFile::Preparation::Ready:
        return true;
    case core::IniFile::Preparation::Busy:
        dialogs.notice(
            TfrmMain::tr("%1 正被另一个程序使用，请稍后再试。服务器IP未更新。").arg(gui::ToolFileAsNamed(ini.path())));
        return false;
    case core::IniFile::Preparation::Failed:
        break;
    }
    dialogs.notice(TfrmMain::tr("%1 无法写入：%2。服务器IP未更新。")
                       .arg(gui::ToolFileAsNamed(ini.path()), WithoutFullStop(ini.failure())));
    return false;
}

void SayWhenAnEarlierWriteWasUndone(const core::IniFile& ini, gui::Dialogs& dialogs)
{
    if (ini.restoredUnfinishedWrite())
        dialogs.notice(TfrmMain::tr("上次写入 %1 未完成，已恢复原内容。")
                           .arg(QDir::toNativeSeparators(QFileInfo(ini.path()).absoluteFilePath())));
}

} // namespace

void TfrmMain::connectServerPage()
{
    connect(ui->sbUpdateIP, &QPushButton::clicked, this, [this] { guarded(&TfrmMain::sbUpdateIPClick); });
}

void TfrmMain::sbUpdateIPClick()
{
    const ServerFields fields = ServerFieldsOf(*ui);
    if (const QString fault = ServerFieldsFault(fields); !fault.isEmpty()) {
        dialogs.notice(fault);
        return;
    }
    if (!dialogs.confirm(tr("确实需要立即更新服务器IP吗？请谨慎使用该功能！")))
        return;
    const ServerChangeTexts texts(fields);
    if (!dialogs.confirm(tr("请再次确认，确实需要立即更新服务器IP吗？ %1").arg(texts.addresses())))
        return;

    const protocol::ServerAddressCommand command = protocol::BuildServerAddressCommand(
        OctetValues(fields.address), OctetValues(fields.mask), OctetValues(fields.gateway));
    core::IniFile ini(ExeDirectory + QStringLiteral("IPSet.Ini"));
    if (!LogPrepared(ini, texts.log(), dialogs))
        return;
    // A send that fails must not look like a moved server: say so and leave the page, and the log, as they were.
    try {
        const int port = gui::TextToInt(ui->edtServicePort->text());
        UDPServer.send(ui->edtIPCurr->text(), port, command.data(), command.size());
        ui->sbUpdateIP->setEnabled(false);
    } catch (const std::runtime_error&) { // a port text that is no integer, or a socket or name failure
        dialogs.notice(tr("更新服务器IP错误！"));
        SayWhenAnEarlierWriteWasUndone(ini, dialogs);
        return;
    }
    // The server has moved: its log goes in place at once, before a box can keep the operator, and the failure of
    // that last step is shown once the completion notice has been read.
    std::exception_ptr logFailure;
    try {
        ini.finishWrite();
    } catch (const std::runtime_error&) {
        logFailure = std::current_exception();
    }

    ui->LbMess->setText(texts.status());
    dialogs.notice(tr("更新服务器地址完成，请记住当前修改后的服务器IP，并且等候1分钟，然后关闭服务器主机重启系统，"
                      "同时也重新启动当前客户端软件！")
        + QLatin1Char('\r') + texts.addresses());
    if (logFailure)
        std::rethrow_exception(logFailure);
    SayWhenAnEarlierWriteWasUndone(ini, dialogs);
}
