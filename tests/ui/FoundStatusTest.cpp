/*
 * Checks the status text shown for a found device, as a table of cases with no window and no
 * network. Each case becomes a plan, a device and a map of configured boxes, from which
 * PlanIdentities works out the status. The written result must equal the expected text exactly, so
 * the order of the parts and the "；" between them count too.
 */
#include "ui/find/FoundStatus.h"
#include "core/plan/PlanFaults.h"
#include "tests/support/QStringPrinting.h"
#include "tests/support/RowNames.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace
{

using rows::PrintTo;
using rows::rowName;

// The plan texts in the cases spell this MAC as 02-1A-2B-3C-4D-5E, so the two must change
// together.
constexpr net::MacAddress Box { 0x02, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E };
constexpr net::MacAddress Other { 0x02, 0x1A, 0x2B, 0x3C, 0x4D, 0x99 };

struct PlanLine {
    const char* newIp;
    // Empty when the row names no MAC.
    const char* deviceMac;
};

// The flags come last and are filled by position, so a case that sets macChanged must also spell
// out the two before it.
struct StatusCase {
    const char* name;
    const char* address;
    std::optional<net::MacAddress> mac;
    std::vector<PlanLine> plan;
    const char* status;
    bool ownAddress = false;
    bool configured = false;
    bool macChanged = false;
};

class FoundStatus : public testing::TestWithParam<StatusCase>
{
};

net::Ipv4Address addressOf(const char* text)
{
    // Octets are read as decimal even with leading zeros, and any that fail to parse stay 0.
    unsigned a = 0, b = 0, c = 0, d = 0;
    std::sscanf(text, "%u.%u.%u.%u", &a, &b, &c, &d);
    return net::AddressOfOctets({ std::uint8_t(a), std::uint8_t(b), std::uint8_t(c), std::uint8_t(d) });
}

TEST_P(FoundStatus, JoinsWhatTheToolKnowsOfTheBox)
{
    std::vector<core::PlanRow> plan;
    for (const PlanLine& line : GetParam().plan) {
        core::PlanRow row;
        row.settings.edtUpip = QString::fromUtf8(line.newIp);
        row.settings.deviceMac = QString::fromUtf8(line.deviceMac);
        plan.push_back(row);
    }
    core::FindFaults(plan);
    gui::FoundDevice device;
    device.address = addressOf(GetParam().address);
    device.mac = GetParam().mac;
    device.ownAddress = GetParam().ownAddress;
    device.macChanged = GetParam().macChanged;
    gui::ConfiguredBoxes configured;
    if (GetParam().configured)
        configured[Box] = addressOf("192.168.1.50");
    EXPECT_EQ(gui::PlanIdentities(plan).status(device, configured).written(), QString::fromUtf8(GetParam().status));
}

// Plan rows are counted from 1 in the expected texts. In SeveralJoined, row 1 matches by address,
// row 2 by MAC, and row 3 has the address but another MAC.
INSTANTIATE_TEST_SUITE_P(Boxes, FoundStatus,
    testing::Values(StatusCase { "NothingKnown", "192.168.1.20", Box, { { "192.168.1.30", "" } }, "" },
        StatusCase { "ThePcItself", "192.168.1.10", std::nullopt, {}, "本机", true },
        StatusCase { "FactoryAddress", "192.168.1.200", Box, {}, "出厂地址" },
        StatusCase { "ConfiguredByThisWindow", "192.168.1.50", Box, {}, "本次已配置", false, true },
        StatusCase { "RowNamesItsMacElsewhere", "192.168.1.20", Box,
            { { "192.168.1.30", "" }, { "192.168.1.31", "02-1A-2B-3C-4D-5E" } }, "清单第 2 行" },
        StatusCase { "RowOfItsAddressNamesNoMac", "192.168.1.20", Box, { { "192.168.001.020", "" } }, "清单第 1 行" },
        StatusCase { "RowOfItsAddressNamesItsMac", "192.168.1.20", Box, { { "192.168.1.20", "02-1A-2B-3C-4D-5E" } },
            "清单第 1 行" },
        StatusCase { "RowOfItsAddressNamesAnotherMac", "192.168.1.20", Box, { { "192.168.1.20", "02-1A-2B-3C-4D-99" } },
            "与清单不符（应为 02-1A-2B-3C-4D-99）" },
        StatusCase { "ThroughAGatewayNoMacToCompare", "172.16.5.5", std::nullopt,
            { { "172.16.5.5", "02-1A-2B-3C-4D-99" } }, "" },
        StatusCase { "AnotherMacThanLastSeen", "192.168.1.20", Other, {}, "MAC 有变化", false, false, true },
        StatusCase { "SeveralJoined", "192.168.1.200", Box,
            { { "192.168.1.200", "" }, { "192.168.1.21", "02-1A-2B-3C-4D-5E" },
                { "192.168.1.200", "02-00-00-00-00-01" } },
            "出厂地址；本次已配置；清单第 1 行；清单第 2 行；与清单不符（应为 02-00-00-00-00-01）；MAC 有变化", false,
            true, true }),
    rowName);

} // namespace
