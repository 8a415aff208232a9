#include "core/plan/PlanTable.h"

#include "core/device/DeviceTypeNames.h"
#include "core/device/TypeFields.h"
#include "core/plan/DeviceMac.h"
#include "core/record/RecordColumns.h"

namespace core
{

QStringList PlanColumns()
{
    return QStringList { QStringLiteral("序号") } + DeviceColumns()
        + QStringList { DeviceMacColumn, QStringLiteral("下载"), QStringLiteral("核对"), QStringLiteral("MAC") };
}

QString DeviceSettings::*PlanSettingsText(int column)
{
    if (column == PlanDeviceMacColumn)
        return &DeviceSettings::deviceMac;
    return SettingsColumns()[static_cast<std::size_t>(column - PlanTypeColumn - 1)].text;
}

QString PlanCellText(const PlanRow& row, int index, int column)
{
    switch (column) {
    case PlanNumberColumn:
        return QString::number(index + 1);
    case PlanTypeColumn:
        return DeviceTypeName(row.settings.deviceType).written();
    case PlanDownloadColumn:
        return DownloadText(row);
    case PlanCheckColumn:
        return row.check.text;
    case PlanMacColumn:
        return row.mac;
    default:
        return row.settings.*PlanSettingsText(column);
    }
}

QStringList ReportColumns()
{
    return PlanColumns() << QStringLiteral("核对时间");
}

namespace
{

// The box the row is for, so that the report imports bound to it; a 设备MAC that names no box stays as written, and
// stays the row's fault.
QString ReportDeviceMac(const PlanRow& row)
{
    if (row.settings.deviceMac.isEmpty())
        return row.identity;
    const QString named = NormalizedMac(row.settings.deviceMac);
    return named.isEmpty() ? row.settings.deviceMac : named;
}

} // namespace

std::vector<QStringList> PlanReport(const std::vector<PlanRow>& rows, const QStringList& ownColumns)
{
    std::vector<QStringList> lines { ReportColumns() + ownColumns };
    lines.reserve(rows.size() + 1);
    for (int index = 0; index < static_cast<int>(rows.size()); ++index) {
        const PlanRow& row = rows[static_cast<std::size_t>(index)];
        QStringList line;
        for (int column = 0; column < PlanColumnCount; ++column)
            line << (column == PlanDeviceMacColumn ? ReportDeviceMac(row) : PlanCellText(row, index, column));
        line << row.answeredAt.toString(AnsweredAtFormat);
        // A row added in the table has none of the file's cells.
        for (int own = 0; own < ownColumns.size(); ++own)
            line << row.ownCells.value(own);
        lines.push_back(std::move(line));
    }
    return lines;
}

namespace
{

constexpr int FirstType = 1;
constexpr int LastType = 13;

protocol::DeviceType TypeOf(int number)
{
    return static_cast<protocol::DeviceType>(number);
}

// A column some types use and others hide.
bool TypeDependent(const SettingsColumn& column)
{
    int shown = 0;
    for (int type = FirstType; type <= LastType; ++type)
        shown += FieldShown(TypeOf(type), column.text) ? 1 : 0;
    return shown != LastType - FirstType + 1;
}

// The caption the type shows for a column's field.
QString CaptionOf(protocol::DeviceType type, const SettingsColumn& column)
{
    for (const TypeCaption& caption : TypeCaptions())
        if (caption.type == type && caption.field == column.text)
            return caption.caption;
    if (column.text == &DeviceSettings::edtGroupIP)
        return GroupCaption(type).written().chopped(1);
    return column.caption;
}

// "# 一键报警：子网掩码 填在“组播IP”列，…": which of the columns that depend on the type it uses, under which
// captions, so that the installer fills in a row as the device page shows that type.
QStringList TypeComment(protocol::DeviceType type)
{
    QStringList uses;
    for (const SettingsColumn& column : SettingsColumns()) {
        if (!TypeDependent(column) || !FieldShown(type, column.text))
            continue;
        const QString caption = CaptionOf(type, column);
        uses << (caption == column.caption ? QStringLiteral("“%1”列").arg(column.caption)
                                           : QStringLiteral("%1 填在“%2”列").arg(caption, column.caption));
    }
    if (uses.isEmpty())
        uses << QStringLiteral("只用各类型共有的列");
    return { QStringLiteral("# %1：%2").arg(DeviceTypeName(type).written(), uses.join(QStringLiteral("，"))) };
}

} // namespace

std::vector<QStringList> PlanTemplate(const DeviceSettings& example)
{
    std::vector<QStringList> lines { DeviceColumns() << DeviceMacColumn << QStringLiteral("备注"),
        DeviceTexts(example) << example.deviceMac << QString() };
    for (int type = FirstType; type <= LastType; ++type)
        lines.push_back(TypeComment(TypeOf(type)));
    return lines;
}

} // namespace core
