/*
 * Ties each plan column's position to its names and to the row's field, and builds the cell texts,
 * the report and the blank template on that. Columns between the type and 设备MAC reach their
 * DeviceSettings member through SettingsColumns(), so both lists must keep one order. The report
 * keeps the plan's positions and appends the check time and the file's own cells. The template
 * puts a header and an example above one note per type, worked out from the fields that type
 * shows.
 */
#include "core/plan/PlanTable.h"

#include "core/device/DeviceTypeNames.h"
#include "core/device/TypeFields.h"
#include "core/plan/DeviceMac.h"
#include "core/record/RecordColumns.h"

#include <array>

namespace core
{

namespace
{

struct ColumnName {
    Text name;
    const char* english;
};

// In the order of PlanColumns(); the names of the device's columns are DeviceColumns()'s, so that a record reads as
// a plan. The English names are the translation's too (a test compares them).
const std::array<ColumnName, PlanColumnCount>& ColumnNames()
{
    // Built once, at the first call. Too many entries do not compile, but a missing one does: the
    // last column would then have an empty name and a null english.
    static const std::array<ColumnName, PlanColumnCount> names = { {
        { Text::translate("PlanColumns", "序号"), "No." },
        { Text::translate("PlanColumns", "设备类型"), "Device type" },
        { Text::translate("PlanColumns", "当前设备IP"), "Current device IP" },
        { Text::translate("PlanColumns", "当前设备命令端口"), "Current command port" },
        { Text::translate("PlanColumns", "更新后设备IP"), "New device IP" },
        { Text::translate("PlanColumns", "服务器IP"), "Server IP" },
        { Text::translate("PlanColumns", "网关地址"), "Gateway" },
        { Text::translate("PlanColumns", "命令端口"), "Command port" },
        { Text::translate("PlanColumns", "数据端口"), "Data port" },
        { Text::translate("PlanColumns", "服务器端口"), "Server port" },
        { Text::translate("PlanColumns", "设备地址"), "Device address" },
        { Text::translate("PlanColumns", "数据广播IP"), "Data broadcast IP" },
        { Text::translate("PlanColumns", "组播IP"), "Multicast IP" },
        { Text::translate("PlanColumns", "子网掩码"), "Subnet mask" },
        { Text::translate("PlanColumns", "寻呼服务器IP"), "Paging server IP" },
        { Text::translate("PlanColumns", "一键报警主机一地址"), "Alarm host 1 address" },
        { Text::translate("PlanColumns", "一键报警主机二地址"), "Alarm host 2 address" },
        { Text::translate("PlanColumns", "收音组播IP"), "Radio multicast IP" },
        { Text::translate("PlanColumns", "线路组播IP"), "Line multicast IP" },
        { Text::translate("PlanColumns", "设备MAC"), "Device MAC" },
        { Text::translate("PlanColumns", "下载"), "Download" },
        { Text::translate("PlanColumns", "核对"), "Check" },
        { Text::translate("PlanColumns", "MAC"), "MAC" },
    } };
    return names;
}

} // namespace

QStringList PlanColumns()
{
    QStringList columns;
    for (const ColumnName& column : ColumnNames())
        columns << column.name.written();
    return columns;
}

Text PlanColumnName(int column)
{
    // The number is not checked; it must lie from 0 to PlanColumnCount - 1.
    return ColumnNames()[static_cast<std::size_t>(column)].name;
}

QString PlanColumnEnglishName(int column)
{
    return QString::fromUtf8(ColumnNames()[static_cast<std::size_t>(column)].english);
}

QString DeviceSettings::*PlanSettingsText(int column)
{
    if (column == PlanDeviceMacColumn)
        return &DeviceSettings::deviceMac;
    // The column right after the type is entry 0, so 更新后设备IP, three after the type, is entry 2.
    // The number and type columns, and those past 设备MAC, have no entry and must not be asked for.
    return SettingsColumns()[static_cast<std::size_t>(column - PlanTypeColumn - 1)].text;
}

int PlanColumnOf(QString DeviceSettings::*text)
{
    // Searches by asking PlanSettingsText for each column, so the two directions cannot disagree.
    // A member without a column gives -1.
    for (int column = PlanTypeColumn + 1; column <= PlanDeviceMacColumn; ++column) {
        if (PlanSettingsText(column) == text)
            return column;
    }
    return -1;
}

Text PlanCellText(const PlanRow& row, int index, int column)
{
    switch (column) {
    case PlanNumberColumn:
        // Counted from 1, as the duplicate faults number the rows they name.
        return Text::plain(QString::number(index + 1));
    case PlanTypeColumn:
        return DeviceTypeName(row.settings.deviceType);
    case PlanDownloadColumn:
        return DownloadText(row);
    case PlanCheckColumn:
        return row.check.text;
    case PlanMacColumn:
        return Text::plain(row.mac);
    default:
        // Only settings columns may get here. A new column of another kind needs its own case, or
        // PlanSettingsText would index past its list.
        return Text::plain(row.settings.*PlanSettingsText(column));
    }
}

QStringList ReportColumns()
{
    // Appended last, so a plan column's number also indexes the report's columns, as TakeResults
    // relies on.
    return PlanColumns() << QStringLiteral("核对时间");
}

namespace
{

// The box the row is for, so that the report imports bound to it; a 设备MAC that names no box stays as written, and
// stays the row's fault.
QString ReportDeviceMac(const PlanRow& row)
{
    // RowIdentity would not do here: for a text that names no box it falls back to the identity,
    // and the faulty text would be lost from the report.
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
        // written() gives the Chinese text whatever language the window uses. The import compares
        // with those words, such as 已发送, to restore a row's state.
        for (int column = 0; column < PlanColumnCount; ++column)
            line << (column == PlanDeviceMacColumn ? ReportDeviceMac(row) : PlanCellText(row, index, column).written());
        // A device that never answered has an invalid time, which Qt turns into an empty string,
        // so the cells after it keep their places.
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
// A further type needs this raised; otherwise TypeDependent does not count it and the template has
// no note for it.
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
    // A column all 13 types show is common and needs no note; one shown by 12 is dependent. One
    // shown by none counts as dependent too, but TypeComment skips it through FieldShown.
    return shown != LastType - FirstType + 1;
}

// The caption the type shows for a column's field.
QString CaptionOf(protocol::DeviceType type, const SettingsColumn& column)
{
    for (const TypeCaption& caption : TypeCaptions())
        if (caption.type == type && caption.field == column.text)
            return caption.caption;
    // Reached only when TypeCaptions() has no entry for this type and field. The group caption
    // loses its last character here, so it must not be empty.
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
    // The example's texts must follow the header's order; the empty string at the end fills the 备注
    // cell.
    std::vector<QStringList> lines { DeviceColumns() << DeviceMacColumn << QStringLiteral("备注"),
        DeviceTexts(example) << example.deviceMac << QString() };
    // These lines begin with "#", so ReadPlan drops them and a filled-in template imports with its
    // notes still in it.
    for (int type = FirstType; type <= LastType; ++type)
        lines.push_back(TypeComment(TypeOf(type)));
    return lines;
}

} // namespace core
