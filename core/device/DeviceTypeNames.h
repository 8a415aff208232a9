#pragma once

#include "core/text/Text.h"
#include "protocol/DeviceType.h"

#include <QString>

#include <optional>

namespace core
{

// The type's name as the device page's type list shows it ("普通终端" … "KR-9点播终端").
Text DeviceTypeName(protocol::DeviceType type);
// Its English name, as the English window shows it ("Ordinary terminal" … "KR-9 on-demand terminal").
QString DeviceTypeEnglishName(protocol::DeviceType type);

// A type given as its Chinese name, its English name in any letter case, or its number 1 to 13, blanks around it
// allowed, in a window of either language; nothing for any other text.
std::optional<protocol::DeviceType> DeviceTypeOfText(const QString& text);

} // namespace core
