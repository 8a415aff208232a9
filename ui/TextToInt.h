#pragma once

#include "protocol/TextToInt.h"

#include <QString>

namespace gui
{

// TextToInt of a field's text as the operator typed it (a failure names that text).
inline std::int32_t TextToInt(const QString& text)
{
    return protocol::TextToInt(text.toStdString());
}

} // namespace gui
