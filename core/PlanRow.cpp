#include "core/PlanRow.h"

namespace core
{

QString DownloadText(const PlanRow& row)
{
    switch (row.download) {
    case RowDownload::Pending:
        return row.fault.isEmpty() ? QStringLiteral("待下载") : row.fault;
    case RowDownload::Sent:
        return row.recordFailure.isEmpty() ? QStringLiteral("已发送")
                                           : QStringLiteral("已发送（配置记录写入失败：%1）").arg(row.recordFailure);
    case RowDownload::SendFailed:
        return QStringLiteral("下载配置参数错误！");
    }
    return {};
}

bool DownloadFailed(const PlanRow& row)
{
    switch (row.download) {
    case RowDownload::Pending:
        return !row.fault.isEmpty();
    case RowDownload::Sent:
        return !row.recordFailure.isEmpty();
    case RowDownload::SendFailed:
        return true;
    }
    return false;
}

QString CheckText(const RowCheck& check)
{
    using enum RowCheck::State;
    switch (check.state) {
    case None:
        return {};
    case Running:
        return QStringLiteral("正在核对 …");
    case Answered:
        return check.seconds ? QStringLiteral("已应答（%1 秒）").arg(*check.seconds) : QStringLiteral("已应答");
    case OtherDevice:
        return QStringLiteral("另一台设备应答");
    case Silent:
        return QStringLiteral("无应答");
    case CannotCheck:
        return QStringLiteral("无法核对：") + check.reason;
    }
    return {};
}

bool CheckFailed(const RowCheck& check)
{
    using enum RowCheck::State;
    return check.state == OtherDevice || check.state == Silent || check.state == CannotCheck;
}

bool IsPending(const PlanRow& row)
{
    return row.download == RowDownload::Pending && row.fault.isEmpty();
}

} // namespace core
