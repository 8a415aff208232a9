#pragma once

#include "net/EchoProbe.h"
#include "protocol/TerminalConfigCommand.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace gui
{

// A download whose command is built and whose destination is taken; what is sent after any wait is what it holds.
struct Download {
    protocol::TerminalConfigBuffer command {};
    QString host;
    int port = 0;
    net::Ipv4Address sentTo = 0;
    net::Ipv4Address newAddress = 0;
    // Whether the current address names one device, so that the box there can be asked who it is.
    bool asksCurrent = false;
    bool singleDevice = false;
    QStringList recordFields;
    // The box the download is for, as a plan row names it (six hex pairs joined by "-"); empty for any new box.
    QString wantedBox;
    // What the question before the download found at the new address, and at the current one.
    net::EchoOutcome inUse;
    std::optional<net::EchoOutcome> atCurrent;

    // Whether the new address is asked before the send: only a device's address that is not the one the
    // command goes to.
    bool asksInUse() const { return newAddress != sentTo && singleDevice; }
    bool asksAnything() const { return asksCurrent || asksInUse(); }
    // The box about to be configured, as the neighbour table named it when asked; nothing when unknown.
    std::optional<net::MacAddress> identity() const { return atCurrent ? atCurrent->mac : std::nullopt; }
    // Neither an echo nor the table answered at the current address: no box is there. A download for a named box
    // waits for it instead.
    bool nothingAtCurrent() const
    {
        return wantedBox.isEmpty() && atCurrent && atCurrent->kind == net::EchoOutcome::Kind::Silent && !atCurrent->mac;
    }
};

} // namespace gui
