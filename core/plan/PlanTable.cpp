#include "core/plan/PlanTable.h"

#include "core/device/DeviceTypeNames.h"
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
        return DeviceTypeName(row.settings.deviceType);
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

std::vector<QStringList> PlanReport(const std::vector<PlanRow>& rows)
{
    std::vector<QStringList> lines { PlanColumns() << QStringLiteral("核对时间") };
    lines.reserve(rows.size() + 1);
    for (int index = 0; index < static_cast<int>(rows.size()); ++index) {
        const PlanRow& row = rows[static_cast<std::size_t>(index)];
        QStringList line;
        for (int column = 0; column < PlanColumnCount; ++column)
            line << PlanCellText(row, index, column);
        line << row.answeredAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<QStringList> PlanTemplate(const DeviceSettings& example)
{
    return { DeviceColumns() << DeviceMacColumn, DeviceTexts(example) << example.deviceMac };
}

} // namespace core
