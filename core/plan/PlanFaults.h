#pragma once

#include "core/device/DeviceSettings.h"
#include "core/plan/NewAddressRows.h"
#include "core/plan/PlanRow.h"
#include "core/text/Text.h"

#include <optional>
#include <vector>

namespace core
{

// What the device page's download would stop at for these settings, as a plan row shows it ("不合规则：" and the
// message): its field tests for the type in their order, then the command's build, then the conversion of
// 当前设备命令端口. A text that does not convert is named by its column and its text ("设备地址：'２０' 不是数字").
// Nothing when the command can be sent.
std::optional<Text> RuleFault(const DeviceSettings& settings);

// Tests the row's own texts: its RuleFault and the address its 更新后设备IP stands for.
void TestRow(PlanRow& row);

// Sets every row's fault from what TestRow found: its own rule fault, else "更新后设备IP与第 %1 行相同" when another
// row's 更新后设备IP stands for the same address, naming that row by its number from 1 (the first such row).
// Returns the rows by their new address, for RetestRow.
NewAddressRows FindDuplicates(std::vector<PlanRow>& rows);

// TestRow of every row, then FindDuplicates.
NewAddressRows FindFaults(std::vector<PlanRow>& rows);

// Tests the row at index again after an edit of its settings, and sets the fault of each row the edit can change
// as FindFaults would set it: the row itself, and the rows of its old and new address whose duplicate it was or
// is now named as. byNewAddress follows the row. Returns the rows whose fault was set, the edited one first.
std::vector<int> RetestRow(std::vector<PlanRow>& rows, NewAddressRows& byNewAddress, int index);

} // namespace core
