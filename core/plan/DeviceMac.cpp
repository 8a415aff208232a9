#include "core/plan/DeviceMac.h"

namespace core
{

namespace
{

bool IsHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

} // namespace

QString NormalizedMac(const QString& text)
{
    // Six pairs and the five marks between them, every mark the same one.
    constexpr qsizetype Length = 17;
    if (text.size() != Length || (text[2] != u'-' && text[2] != u':'))
        return {};
    for (qsizetype at = 0; at < Length; ++at) {
        const bool mark = at % 3 == 2;
        if (mark ? text[at] != text[2] : !IsHexDigit(text[at]))
            return {};
    }
    return text.toUpper().replace(u':', u'-');
}

} // namespace core
