#pragma once

#include "core/text/Text.h"
#include "protocol/DeviceType.h"

#include <QString>

#include <optional>

namespace core
{

// The type's name as the device page's type list shows it ("普通终端" … "KR-9点播终端").
Text DeviceTypeName(protocol::DeviceType type);

// A type given as its name, in Chinese or as the window shows it, or as its number 1 to 13, blanks around it
// allowed; nothing for any other text.
std::optional<protocol::DeviceType> DeviceTypeOfText(const QString& text);

} // namespace core
