/*
 * Checks the rows in two passes over their address keys; the first must record every current
 * address before the second looks up the new ones, since a clash may lie with a later row.
 */
#include "core/plan/DownloadAllRefusal.h"

#include "core/plan/AddressKey.h"

#include <QCoreApplication>
#include <QHash>

namespace core
{

std::optional<QString> DownloadAllRefusal(const std::vector<PlanRow>& rows, const std::vector<int>& toSend)
{
    QHash<QString, int> rowOfCurrentIp;
    for (const int index : toSend) {
        const QString current = AddressKey(rows[static_cast<std::size_t>(index)].settings.edtCurrIP);
        if (rowOfCurrentIp.contains(current))
            return QCoreApplication::translate("DownloadAllRefusal", "清单中有多行的当前设备IP相同，请逐行下载！");
        rowOfCurrentIp.insert(current, index);
    }
    for (const int index : toSend) {
        // Index 0 is a real row, so -1 stands for no match; a row keeping its own address finds
        // itself and passes.
        const int other = rowOfCurrentIp.value(AddressKey(rows[static_cast<std::size_t>(index)].settings.edtUpip), -1);
        if (other >= 0 && other != index)
            return QCoreApplication::translate(
                "DownloadAllRefusal", "清单中第 %1 行的更新后设备IP是第 %2 行的当前设备IP，请逐行下载！")
                .arg(index + 1)
                .arg(other + 1);
    }
    return std::nullopt;
}

} // namespace core
