#pragma once

#include "core/text/Text.h"
#include "net/AddressCheck.h"

#include <QString>

namespace gui
{

// Dotted decimal, as the operator types an address.
QString DottedText(net::Ipv4Address address);
// Six hex pairs, or an empty text for no MAC.
QString MacOf(const std::optional<net::MacAddress>& mac);

// What the device page shows when a check of address ends as it did; giveUpAfter is the check's own.
// Nothing for a check that a newer one or the closing window ended: no one sees those.
QString CheckStatusText(
    net::Ipv4Address address, const net::CheckResult& result, std::chrono::milliseconds giveUpAfter);

// The record's 核对结果 for the check's end, which the plan's 核对 shows, and its MAC: the one that answered, or
// nothing. The window cancels its checks only as it closes, so a cancelled check is one the closing program ended.
core::Text CheckRecordText(const net::CheckResult& result);
QString CheckRecordMac(const net::CheckResult& result);

} // namespace gui
