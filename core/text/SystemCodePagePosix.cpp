/*
 * Converts both ways as UTF-8, so encoding never comes back with nothing.
 */
#include "core/text/SystemCodePage.h"

namespace core
{

std::optional<QByteArray> EncodeInSystemCodePage(QStringView text)
{
    return text.toUtf8();
}

QString DecodeSystemCodePage(QByteArrayView bytes)
{
    return QString::fromUtf8(bytes);
}

} // namespace core
