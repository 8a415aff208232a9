#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

namespace core
{

// The system's 8-bit code page, the one text files of Windows programs have always been written in: Windows' own
// converter (SystemCodePageWindows.cpp), UTF-8 on other systems, as Qt takes it there (SystemCodePagePosix.cpp).

// Nothing where a character has no form of its own in the code page: Qt's own encoder would write "?" for it
// without a word.
std::optional<QByteArray> EncodeInSystemCodePage(QStringView text);
QString DecodeSystemCodePage(QByteArrayView bytes);

} // namespace core
