#include "core/plan/PlanFaults.h"

#include "core/device/FieldFaults.h"
#include "core/device/TypeFields.h"
#include "core/plan/AddressKey.h"
#include "core/record/RecordColumns.h"
#include "protocol/TerminalConfigCommand.h"
#include "protocol/TextToInt.h"

#include <QHash>

#include <algorithm>

namespace core
{

namespace
{

const QString RuleFaultPrefix = QStringLiteral("不合规则：");

// A text that does not convert, by the plan's column that holds it and its whole text: the conversion's own
// message names only the failing part, in English.
QString NotANumber(const DeviceSettings& settings, QString DeviceSettings::*text)
{
    const auto column = std::ranges::find(SettingsColumns(), text, &SettingsColumn::text);
    return QStringLiteral("%1：'%2' 不是数字").arg(column->caption, settings.*text);
}

} // namespace

std::optional<QString> RuleFault(const DeviceSettings& settings)
{
    const protocol::TerminalConfigFields fields = CommandFields(settings);
    const HostFieldCaptions captions = HostCaptions(settings.deviceType);
    if (const auto fault = FirstFieldFault(settings.edtCurrIP, fields, captions.ym, captions.callServer))
        return RuleFaultPrefix + fault->message;
    try {
        protocol::BuildTerminalConfigCommand(fields);
    } catch (const protocol::FieldConversionError& error) {
        return RuleFaultPrefix + NotANumber(settings, SettingsText(error.field()));
    }
    try {
        protocol::TextToInt(settings.edtCurrPort.toStdString());
    } catch (const protocol::ConversionError&) {
        return RuleFaultPrefix + NotANumber(settings, &DeviceSettings::edtCurrPort);
    }
    return std::nullopt;
}

void TestRow(PlanRow& row)
{
    row.ruleFault = RuleFault(row.settings).value_or(QString());
    row.newIpKey = AddressKey(row.settings.edtUpip);
}

void FindDuplicates(std::vector<PlanRow>& rows)
{
    QHash<QString, std::vector<int>> rowsOfNewIp;
    rowsOfNewIp.reserve(static_cast<qsizetype>(rows.size()));
    for (int index = 0; index < static_cast<int>(rows.size()); ++index)
        rowsOfNewIp[rows[static_cast<std::size_t>(index)].newIpKey].push_back(index);

    for (int index = 0; index < static_cast<int>(rows.size()); ++index) {
        PlanRow& row = rows[static_cast<std::size_t>(index)];
        if (!row.ruleFault.isEmpty()) {
            row.fault = row.ruleFault;
            continue;
        }
        const std::vector<int>& same = rowsOfNewIp[row.newIpKey];
        const int other = same.front() != index ? same.front() : same.size() > 1 ? same[1] : -1;
        row.fault = other < 0 ? QString() : QStringLiteral("更新后设备IP与第 %1 行相同").arg(other + 1);
    }
}

void FindFaults(std::vector<PlanRow>& rows)
{
    for (PlanRow& row : rows)
        TestRow(row);
    FindDuplicates(rows);
}

} // namespace core
