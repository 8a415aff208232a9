/*
 * Derives a row's 下载 text, its failed mark, its box and its readiness to be sent from the row's
 * stored fields. Nothing is cached, so an answer follows a change of those fields at once.
 */
#include "core/plan/PlanRow.h"

#include "core/plan/DeviceMac.h"

namespace core
{

Text DownloadText(const PlanRow& row)
{
    switch (row.download) {
    case RowDownload::Pending:
        // A fault hides the statement: a row that may not be sent shows the reason, not a wait.
        if (!row.fault.isEmpty())
            return row.fault;
        return row.statement.isEmpty() ? Text::translate("PlanRow", "待下载") : row.statement;
    case RowDownload::Sent:
        return row.recordFailure.isEmpty()
            ? Text::translate("PlanRow", "已发送")
            : Text::translate("PlanRow", "已发送（配置记录写入失败：%1）").arg(row.recordFailure);
    case RowDownload::SendFailed:
        return row.recordFailure.isEmpty()
            ? Text::translate("PlanRow", "下载配置参数错误！")
            : Text::translate("PlanRow", "下载配置参数错误！（%1）").arg(row.recordFailure);
    }
    return {};
}

bool DownloadFailed(const PlanRow& row)
{
    switch (row.download) {
    case RowDownload::Pending:
        return !row.fault.isEmpty();
    case RowDownload::Sent:
        // A row can be sent and still count as failed, when its record line was not written.
        return !row.recordFailure.isEmpty();
    case RowDownload::SendFailed:
        return true;
    }
    return false;
}

QString RowIdentity(const PlanRow& row)
{
    const QString named = NormalizedMac(row.settings.deviceMac);
    return named.isEmpty() ? row.identity : named;
}

bool IsPending(const PlanRow& row)
{
    return row.download == RowDownload::Pending && row.fault.isEmpty();
}

} // namespace core
