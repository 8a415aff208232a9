#pragma once

#include "core/plan/PlanRow.h"
#include "core/text/Text.h"
#include "ui/PendingDownload.h"
#include "ui/find/FoundDevice.h"

#include <QHash>
#include <QString>

#include <vector>

namespace gui
{

// The plan's rows by the box each names (设备MAC) and by the address its 更新后设备IP stands for, so that a sweep
// of thousands of boxes against a plan of thousands of rows looks at none but the rows that concern a box.
class PlanIdentities
{
public:
    PlanIdentities() = default;
    explicit PlanIdentities(const std::vector<core::PlanRow>& rows);

    // What the tool knows of the box, as its 状态 shows it and the list's export writes it, several joined by "；":
    // "本机", "出厂地址", "本次已配置", "清单第 %1 行" (the row names its MAC, or the row's new address is the box's
    // and the row names no MAC), "与清单不符（应为 …）" (the row's new address is the box's, the row names another MAC)
    // and "MAC 有变化".
    core::Text status(const FoundDevice& device, const ConfiguredBoxes& configured) const;

private:
    struct Row {
        int number = 0;
        QString deviceMac;
    };
    QHash<QString, std::vector<int>> m_byMac;
    QHash<QString, std::vector<Row>> m_byNewAddress;
};

} // namespace gui
