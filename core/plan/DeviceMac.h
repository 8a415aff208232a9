#pragma once

#include <QString>

namespace core
{

// The plan's column that names a row's box.
inline const QString DeviceMacColumn = QStringLiteral("设备MAC");

// A MAC as six hex pairs joined by "-" in upper case (02-1A-2B-3C-4D-5E), from six pairs joined by "-" or ":" in
// any letter case; an empty text for anything else.
QString NormalizedMac(const QString& text);

} // namespace core
