#include "core/record/RecordColumns.h"

#include "core/device/DeviceTypeNames.h"

namespace core
{

const std::vector<SettingsColumn>& SettingsColumns()
{
    static const std::vector<SettingsColumn> columns = {
        { QStringLiteral("当前设备IP"), &DeviceSettings::edtCurrIP },
        { QStringLiteral("当前设备命令端口"), &DeviceSettings::edtCurrPort },
        { QStringLiteral("更新后设备IP"), &DeviceSettings::edtUpip },
        { QStringLiteral("服务器IP"), &DeviceSettings::ectServerIP },
        { QStringLiteral("网关地址"), &DeviceSettings::edtNetIP },
        { QStringLiteral("命令端口"), &DeviceSettings::edtOrder },
        { QStringLiteral("数据端口"), &DeviceSettings::edtData },
        { QStringLiteral("服务器端口"), &DeviceSettings::edtServerPort },
        { QStringLiteral("设备地址"), &DeviceSettings::edtAddress },
        { QStringLiteral("数据广播IP"), &DeviceSettings::edtGPIP },
        { QStringLiteral("组播IP"), &DeviceSettings::edtGroupIP },
        { QStringLiteral("子网掩码"), &DeviceSettings::edtYM },
        { QStringLiteral("寻呼服务器IP"), &DeviceSettings::edtCallIp },
        { QStringLiteral("一键报警主机一地址"), &DeviceSettings::edtID1 },
        { QStringLiteral("一键报警主机二地址"), &DeviceSettings::edtID2 },
        { QStringLiteral("收音组播IP"), &DeviceSettings::edtRadio },
        { QStringLiteral("线路组播IP"), &DeviceSettings::edtAux },
    };
    return columns;
}

QStringList DeviceColumns()
{
    QStringList columns { QStringLiteral("设备类型") };
    for (const SettingsColumn& column : SettingsColumns())
        columns << column.caption;
    return columns;
}

QStringList DeviceTexts(const DeviceSettings& settings)
{
    QStringList texts { DeviceTypeName(settings.deviceType).written() };
    for (const SettingsColumn& column : SettingsColumns())
        texts << settings.*column.text;
    return texts;
}

QStringList ConfigRecordHeader()
{
    return QStringList { QStringLiteral("时间") } + DeviceColumns()
        + QStringList { QStringLiteral("命令"), QStringLiteral("核对结果"), QStringLiteral("MAC") };
}

QStringList ConfigRecordFields(const DeviceSettings& settings, const protocol::TerminalConfigBuffer& command)
{
    const QByteArray sent(reinterpret_cast<const char*>(command.data()), protocol::TerminalConfigCommandLength);
    return DeviceTexts(settings) + QStringList { QString::fromLatin1(sent.toHex(' ').toUpper()) };
}

QStringList ConfigRecordLine(const QStringList& fields, const QString& result, const QString& mac)
{
    return QStringList { QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) } + fields
        + QStringList { result, mac };
}

} // namespace core
