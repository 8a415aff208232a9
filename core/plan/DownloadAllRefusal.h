#pragma once

#include "core/plan/PlanRow.h"

#include <QString>

#include <optional>
#include <vector>

namespace core
{

// Why 全部下载 may not send the rows at these indexes one after another, or nothing. An address holds one device
// at a time: two of them with one 当前设备IP would all answer to the first command, and a row whose 更新后设备IP is
// another's 当前设备IP would put a second device on that address.
std::optional<QString> DownloadAllRefusal(const std::vector<PlanRow>& rows, const std::vector<int>& toSend);

} // namespace core
