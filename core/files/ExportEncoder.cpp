#include "core/files/ExportEncoder.h"

namespace core
{

ExportEncoder::ExportEncoder(ExportCodePage codePage)
    : m_codePage(codePage)
{
}

ExportEncoder::Piece ExportEncoder::encode(QStringView text) const
{
    if (m_utf8)
        return { text.toUtf8(), true };
    return { m_codePage.encode(text), false };
}

std::optional<QByteArray> ExportEncoder::inTurn(const Piece& piece, QStringView text) const
{
    if (m_utf8 && !piece.utf8)
        return text.toUtf8();
    return piece.bytes;
}

// The code page held every character so far, so its bytes give back the very text.
QByteArray ExportEncoder::inUtf8From(QByteArrayView written)
{
    m_utf8 = true;
    return QByteArrayLiteral("\xEF\xBB\xBF") + m_codePage.decode(written).toUtf8();
}

} // namespace core
