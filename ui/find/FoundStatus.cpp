/*
 * Works out what a found box is to the plan. The constructor files each plan row under the MAC it
 * names, if it names one, and under its new address; status() then looks a box up in both and
 * joins what it finds into one text. The index is a copy of the plan as it was when built, so it
 * has to be built again after the plan changes.
 */
#include "ui/find/FoundStatus.h"

#include "core/plan/DeviceMac.h"

#include "core/plan/AddressKey.h"
#include "ui/CheckTexts.h"

#include <algorithm>

namespace gui
{

namespace
{

// The address a new box comes with from the factory.
constexpr net::Ipv4Address FactoryAddress = net::AddressOfOctets({ 192, 168, 1, 200 });

} // namespace

PlanIdentities::PlanIdentities(const std::vector<core::PlanRow>& rows)
{
    for (int index = 0; index < static_cast<int>(rows.size()); ++index) {
        const core::PlanRow& row = rows[static_cast<std::size_t>(index)];
        const QString box = core::NormalizedMac(row.settings.deviceMac);
        // Rows are numbered from 1, as the status names them. A row without a MAC is left out, so
        // an empty MAC finds nothing here.
        if (!box.isEmpty())
            m_byMac[box].push_back(index + 1);
        // Filed with its MAC even when that is empty: status() tells by it whether the row takes
        // whatever box is at the address.
        m_byNewAddress[row.newIpKey].push_back({ index + 1, box });
    }
}

core::Text PlanIdentities::status(const FoundDevice& device, const ConfiguredBoxes& configured) const
{
    std::vector<core::Text> parts;
    if (device.ownAddress)
        parts.push_back(core::Text::translate("FoundStatus", "本机"));
    if (device.address == FactoryAddress)
        parts.push_back(core::Text::translate("FoundStatus", "出厂地址"));
    if (device.mac && configured.contains(*device.mac))
        parts.push_back(core::Text::translate("FoundStatus", "本次已配置"));
    const QString mac = MacOf(device.mac);
    std::vector<int> planRows = mac.isEmpty() ? std::vector<int> {} : m_byMac.value(mac);
    QStringList otherMacs;
    // A row naming this very box is skipped, since the MAC lookup has found it. For box A, row 2
    // naming A, row 5 naming none and row 7 naming B, the last two with A's address, give rows 2
    // and 5 and a mismatch with B.
    for (const Row& row : m_byNewAddress.value(core::AddressKey(DottedText(device.address)))) {
        if (row.deviceMac.isEmpty())
            planRows.push_back(row.number);
        else if (!mac.isEmpty() && row.deviceMac != mac)
            otherMacs << row.deviceMac;
    }
    // The two lookups are put into one ascending order, so that row 5 is not named before row 2.
    std::sort(planRows.begin(), planRows.end());
    planRows.erase(std::unique(planRows.begin(), planRows.end()), planRows.end());
    for (const int number : planRows)
        parts.push_back(core::Text::translate("FoundStatus", "清单第 %1 行").arg(number));
    for (const QString& other : otherMacs)
        parts.push_back(core::Text::translate("FoundStatus", "与清单不符（应为 %1）").arg(other));
    if (device.macChanged)
        parts.push_back(core::Text::translate("FoundStatus", "MAC 有变化"));
    core::Text joined;
    for (const core::Text& part : parts) {
        if (!joined.isEmpty())
            joined += core::Text::translate("FoundStatus", "；");
        joined += part;
    }
    return joined;
}

} // namespace gui
