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

// A row names the first other row of its address: the first of them, or the second where it is the first itself.
// So only a change among an address's first two rows changes what the others name.
constexpr std::size_t RowsNamed = 2;

Text FaultOf(const PlanRow& row, int index, const std::vector<int>& sameAddress)
{
    if (!row.ruleFault.isEmpty())
        return row.ruleFault;
    const int other = sameAddress.front() != index ? sameAddress.front() : sameAddress.size() > 1 ? sameAddress[1] : -1;
    return other < 0 ? Text() : Text::translate("PlanFaults", "更新后设备IP与第 %1 行相同").arg(other + 1);
}

bool IsNamed(const std::vector<int>& sameAddress, int index)
{
    const auto end = sameAddress.begin() + static_cast<std::ptrdiff_t>(std::min(sameAddress.size(), RowsNamed));
    return std::find(sameAddress.begin(), end, index) != end;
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
}

NewAddressRows FindDuplicates(std::vector<PlanRow>& rows)
{
    NewAddressRows byNewAddress(rows);
    for (int index = 0; index < static_cast<int>(rows.size()); ++index) {
        PlanRow& row = rows[static_cast<std::size_t>(index)];
        row.fault = FaultOf(row, index, byNewAddress.rowsOf(row.newIpKey));
    }
    return byNewAddress;
}

NewAddressRows FindFaults(std::vector<PlanRow>& rows)
{
    for (PlanRow& row : rows)
        TestRow(row);
    return FindDuplicates(rows);
}

std::vector<int> RetestRow(std::vector<PlanRow>& rows, NewAddressRows& byNewAddress, int index)
{
    PlanRow& edited = rows[static_cast<std::size_t>(index)];
    const QString oldKey = edited.newIpKey;
    const bool wasNamed = IsNamed(byNewAddress.rowsOf(oldKey), index);
    TestRow(edited);
    byNewAddress.move(index, oldKey, edited.newIpKey);

    const std::vector<int>& sameAddress = byNewAddress.rowsOf(edited.newIpKey);
    edited.fault = FaultOf(edited, index, sameAddress);
    std::vector<int> retested { index };
    const auto retestOthers = [&](const std::vector<int>& others) {
        for (const int other : others) {
            if (other == index)
                continue;
            PlanRow& row = rows[static_cast<std::size_t>(other)];
            row.fault = FaultOf(row, other, others);
            retested.push_back(other);
        }
    };
    if (oldKey != edited.newIpKey) {
        if (wasNamed)
            retestOthers(byNewAddress.rowsOf(oldKey));
        if (IsNamed(sameAddress, index))
            retestOthers(sameAddress);
    }
    return retested;
}

} // namespace core
