#pragma once

#include "core/device/DeviceSettings.h"
#include "core/plan/PlanRow.h"
#include "core/plan/RowsByKey.h"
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

// Tests the row's own texts: its RuleFault, the address its 更新后设备IP stands for and the box its 设备MAC names.
void TestRow(PlanRow& row);

// Sets every row's fault from what TestRow found: its own rule fault, else "更新后设备IP与第 %1 行相同" when another
// row's 更新后设备IP stands for the same address, else "设备MAC与第 %1 行相同" when another row's 设备MAC names the
// same box (an empty one names none); each names that other row by its number from 1 (the first such row). Returns the
// rows by those keys, for RetestRow.
PlanKeys FindDuplicates(std::vector<PlanRow>& rows);

// TestRow of every row, then FindDuplicates.
PlanKeys FindFaults(std::vector<PlanRow>& rows);

// Tests the row at index again after an edit of its settings, and sets the fault of each row the edit can change
// as FindFaults would set it: the row itself, and the rows of its old and new address and of its old and new box
// whose duplicate it was or is now named as. keys follows the row. Returns the rows whose fault was set, the edited
// one first.
std::vector<int> RetestRow(std::vector<PlanRow>& rows, PlanKeys& keys, int index);

} // namespace core
