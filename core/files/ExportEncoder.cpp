#include "core/files/ExportEncoder.h"

#include "core/text/SystemCodePage.h"

namespace core
{

std::optional<QByteArray> ExportEncoder::encode(QStringView text) const
{
    if (m_utf8)
        return text.toUtf8();
    return EncodeInSystemCodePage(text);
}

// The code page held every character so far, so its bytes give back the very text.
QByteArray ExportEncoder::inUtf8From(QByteArrayView written)
{
    m_utf8 = true;
    return QByteArrayLiteral("\xEF\xBB\xBF") + DecodeSystemCodePage(written).toUtf8();
}

} // namespace core
