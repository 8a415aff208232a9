#pragma once

#include <QString>

#include <ostream>

// A failing comparison of texts prints them, in UTF-8 and quoted, instead of the bytes of the QString object.
// QString lives in the global namespace, where GoogleTest looks for its PrintTo.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
