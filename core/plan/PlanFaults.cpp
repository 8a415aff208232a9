#include "core/plan/PlanFaults.h"

#include "core/plan/DeviceMac.h"

#include "core/device/FieldFaults.h"
#include "core/device/TypeFields.h"
#include "core/plan/AddressKey.h"
#include "core/plan/PlanTable.h"
#include "protocol/TerminalConfigCommand.h"
#include "protocol/TextToInt.h"

#include <algorithm>
#include <cstddef>

namespace core
{

namespace
{

Text RuleFaultOf(const Text& message)
{
    return Text::translate("PlanFaults", "不合规则：") + message;
}

// A text that does not convert, by the plan's column that holds it and its whole text: the conversion's own
// message names only the failing part, in English.
Text NotANumber(const DeviceSettings& settings, QString DeviceSettings::*text)
{
    return Text::translate("PlanFaults", "%1：'%2' 不是数字")
        .arg(PlanColumnName(PlanColumnOf(text)))
        .arg(settings.*text);
}

// A row names the first other row of its key: the first of them, or the second where it is the first itself; -1
// where it has none. So only a change among a key's first two rows changes what the others name.
constexpr std::size_t RowsNamed = 2;

int OtherRow(const std::vector<int>& sameKey, int index)
{
    if (sameKey.empty())
        return -1;
    return sameKey.front() != index ? sameKey.front() : sameKey.size() > 1 ? sameKey[1] : -1;
}

Text FaultOf(const PlanRow& row, int index, const PlanKeys& keys)
{
    if (!row.ruleFault.isEmpty())
        return row.ruleFault;
    if (const int other = OtherRow(keys.newAddress.rowsOf(row.newIpKey), index); other >= 0)
        return Text::translate("PlanFaults", "更新后设备IP与第 %1 行相同").arg(other + 1);
    if (const int other = OtherRow(keys.deviceMac.rowsOf(row.macKey), index); other >= 0)
        return Text::translate("PlanFaults", "设备MAC与第 %1 行相同").arg(other + 1);
    return {};
}

bool IsNamed(const std::vector<int>& sameKey, int index)
{
    const auto end = sameKey.begin() + static_cast<std::ptrdiff_t>(std::min(sameKey.size(), RowsNamed));
    return std::find(sameKey.begin(), end, index) != end;
}

} // namespace

std::optional<Text> RuleFault(const DeviceSettings& settings)
{
    const protocol::TerminalConfigFields fields = CommandFields(settings);
    const HostFieldCaptions captions = HostCaptions(settings.deviceType);
    if (const auto fault = FirstFieldFault(settings.edtCurrIP, fields, captions.ym, captions.callServer))
        return RuleFaultOf(fault->message);
    try {
        protocol::BuildTerminalConfigCommand(fields);
    } catch (const protocol::FieldConversionError& error) {
        return RuleFaultOf(NotANumber(settings, SettingsText(error.field())));
    }
    try {
        protocol::TextToInt(settings.edtCurrPort.toStdString());
    } catch (const protocol::ConversionError&) {
        return RuleFaultOf(NotANumber(settings, &DeviceSettings::edtCurrPort));
    }
    // A row that names a box no MAC could match would wait for it in vain.
    if (!settings.deviceMac.isEmpty() && NormalizedMac(settings.deviceMac).isEmpty())
        return Text::translate("PlanFaults", "MAC 格式不对：") + Text::plain(settings.deviceMac);
    return std::nullopt;
}

void TestRow(PlanRow& row)
{
    row.ruleFault = RuleFault(row.settings).value_or(Text());
    row.newIpKey = AddressKey(row.settings.edtUpip);
    row.macKey = NormalizedMac(row.settings.deviceMac);
}

PlanKeys FindDuplicates(std::vector<PlanRow>& rows)
{
    PlanKeys keys(rows);
    for (int index = 0; index < static_cast<int>(rows.size()); ++index) {
        PlanRow& row = rows[static_cast<std::size_t>(index)];
        row.fault = FaultOf(row, index, keys);
    }
    return keys;
}

PlanKeys FindFaults(std::vector<PlanRow>& rows)
{
    for (PlanRow& row : rows)
        TestRow(row);
    return FindDuplicates(rows);
}

std::vector<int> RetestRow(std::vector<PlanRow>& rows, PlanKeys& keys, int index)
{
    PlanRow& edited = rows[static_cast<std::size_t>(index)];
    const QString oldIpKey = edited.newIpKey;
    const QString oldMacKey = edited.macKey;
    const bool wasNamedByAddress = IsNamed(keys.newAddress.rowsOf(oldIpKey), index);
    const bool wasNamedByMac = IsNamed(keys.deviceMac.rowsOf(oldMacKey), index);
    TestRow(edited);
    keys.newAddress.move(index, oldIpKey, edited.newIpKey);
    keys.deviceMac.move(index, oldMacKey, edited.macKey);

    edited.fault = FaultOf(edited, index, keys);
    std::vector<int> retested { index };
    const auto retestOthers = [&](const std::vector<int>& others) {
        for (const int other : others) {
            if (other == index)
                continue;
            PlanRow& row = rows[static_cast<std::size_t>(other)];
            row.fault = FaultOf(row, other, keys);
            retested.push_back(other);
        }
    };
    // The rows of the key the row left, and of the one it joined, where it is or was among those they name.
    const auto retestKey = [&](const RowsByKey& byKey, const QString& from, const QString& to, bool wasNamed) {
        if (from == to)
            return;
        if (wasNamed)
            retestOthers(byKey.rowsOf(from));
        if (IsNamed(byKey.rowsOf(to), index))
            retestOthers(byKey.rowsOf(to));
    };
    retestKey(keys.newAddress, oldIpKey, edited.newIpKey, wasNamedByAddress);
    retestKey(keys.deviceMac, oldMacKey, edited.macKey, wasNamedByMac);
    return retested;
}

} // namespace core
