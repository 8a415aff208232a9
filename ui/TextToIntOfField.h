#pragma once

#include "TextToInt.h"

#include <QString>

// TextToInt of a field's text as the operator typed it (a failure names that text).
inline std::int32_t TextToInt(const QString& text)
{
    return TextToInt(text.toStdString());
}
