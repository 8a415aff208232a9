#pragma once

#include "core/device/DeviceSettings.h"
#include "core/plan/PlanRow.h"

#include <QString>

#include <optional>
#include <vector>

namespace core
{

// What the device page's download would stop at for these settings, as a plan row shows it ("不合规则：" and the
// message): its field tests for the type in their order, then the command's build, then the conversion of
// 当前设备命令端口. A text that does not convert is named by its column and its text ("设备地址：'２０' 不是数字").
// Nothing when the command can be sent.
std::optional<QString> RuleFault(const DeviceSettings& settings);

// Tests the row's own texts: its RuleFault and the address its 更新后设备IP stands for.
void TestRow(PlanRow& row);

// Sets every row's fault from what TestRow found: its own rule fault, else "更新后设备IP与第 %1 行相同" when another
// row's 更新后设备IP stands for the same address, naming that row by its number from 1 (the first such row).
void FindDuplicates(std::vector<PlanRow>& rows);

// TestRow of every row, then FindDuplicates.
void FindFaults(std::vector<PlanRow>& rows);

} // namespace core
