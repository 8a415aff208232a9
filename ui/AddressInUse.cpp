/*
 * Turns the outcome of an echo probe into a yes or no on whether an address is taken, and words
 * the question put before a download to it.
 */
#include "ui/AddressInUse.h"

#include "ui/CheckTexts.h"

#include <QCoreApplication>

namespace gui
{

bool AddressInUse(const net::EchoOutcome& outcome)
{
    return outcome.kind == net::EchoOutcome::Kind::Answered
        || (outcome.kind == net::EchoOutcome::Kind::Silent && outcome.mac && outcome.macConfirmed);
}

QString AddressInUseQuestion(net::Ipv4Address address, const net::EchoOutcome& outcome)
{
    const QString dotted = DottedText(address);
    // An address can answer without its MAC being known, and the MAC must not be dereferenced
    // then.
    if (!outcome.mac)
        return QCoreApplication::translate(
            "AddressInUse", "更新后设备IP %1 已有设备应答，下载后将发生地址冲突。仍要下载吗？")
            .arg(dotted);
    return QCoreApplication::translate(
        "AddressInUse", "更新后设备IP %1 已有设备应答（MAC %2），下载后将发生地址冲突。仍要下载吗？")
        .arg(dotted, QString::fromStdString(net::MacText(*outcome.mac)));
}

} // namespace gui
