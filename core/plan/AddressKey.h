#pragma once

#include <QString>

namespace core
{

// What an address text stands for, so that two texts can be compared: for an address that converts, the four
// octets the command would carry ("192.168.001.010" is "192.168.1.10"); "localhost" in any letter case is
// "127.0.0.1"; any other text stands for itself, trimmed and in lower case.
QString AddressKey(const QString& text);

} // namespace core
