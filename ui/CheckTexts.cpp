#include "ui/CheckTexts.h"

#include <QCoreApplication>

namespace gui
{

using Kind = net::CheckResult::Kind;

QString MacOf(const std::optional<net::MacAddress>& mac)
{
    return mac ? QString::fromStdString(net::MacText(*mac)) : QString();
}

QString DottedText(net::Ipv4Address address)
{
    // 0xC0A80114 gives 192.168.1.20. The shift by 24 leaves the top byte alone, so only the others
    // need the mask.
    return QStringLiteral("%1.%2.%3.%4")
        .arg(address >> 24)
        .arg((address >> 16) & 0xFF)
        .arg((address >> 8) & 0xFF)
        .arg(address & 0xFF);
}

QString CheckStatusText(net::Ipv4Address address, const net::CheckResult& result, std::chrono::milliseconds giveUpAfter)
{
    const QString dotted = DottedText(address);
    switch (result.kind) {
    case Kind::Answered:
        if (!result.mac)
            return QCoreApplication::translate("CheckTexts", "%1 已应答（用时 %2 秒）")
                .arg(dotted)
                .arg(result.afterSend.count());
        return QCoreApplication::translate("CheckTexts", "%1 已应答（MAC %2，用时 %3 秒）")
            .arg(dotted, MacOf(result.mac))
            .arg(result.afterSend.count());
    case Kind::AnotherDevice:
        return QCoreApplication::translate("CheckTexts", "%1 有应答，但来自另一台设备（MAC %2，刚配置的设备为 %3）")
            .arg(dotted, MacOf(result.mac), MacOf(result.configuredMac));
    case Kind::Silent:
        return QCoreApplication::translate("CheckTexts", "%1 在 %2 秒内无应答，请检查设备电源和网线")
            .arg(dotted)
            .arg(std::chrono::duration_cast<std::chrono::seconds>(giveUpAfter).count());
    case Kind::CannotCheck:
        return QCoreApplication::translate("CheckTexts", "无法核对 %1：%2")
            .arg(dotted, QString::fromStdString(result.reason));
    case Kind::Superseded:
    case Kind::Cancelled:
        break;
    }
    return {};
}

core::Text CheckRecordText(const net::CheckResult& result)
{
    using core::Text;
    switch (result.kind) {
    case Kind::Answered:
        return Text::translate("CheckTexts", "已应答（%1 秒）").arg(result.afterSend.count());
    case Kind::AnotherDevice:
        return Text::translate("CheckTexts", "另一台设备应答");
    case Kind::Silent:
        return Text::translate("CheckTexts", "无应答");
    case Kind::CannotCheck:
        return Text::translate("CheckTexts", "无法核对：") + Text::plain(QString::fromStdString(result.reason));
    case Kind::Superseded:
        return Text::translate("CheckTexts", "核对被新的核对取代");
    case Kind::Cancelled:
        return Text::translate("CheckTexts", "核对未完成（程序已关闭）");
    }
    return {};
}

QString CheckRecordMac(const net::CheckResult& result)
{
    return MacOf(result.mac);
}

} // namespace gui
