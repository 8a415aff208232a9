#include "core/text/GbkSystemConverter.h"

#include <windows.h>

namespace core
{

namespace
{

constexpr UINT GbkCodePage = 936;

} // namespace

// No best-fit mapping: a character without a GBK form of its own is reported, not replaced by a look-alike.
std::optional<QByteArray> EncodeGbkWithSystem(const QString& text)
{
    if (text.isEmpty())
        return QByteArray();
    const auto* wide = reinterpret_cast<const wchar_t*>(text.utf16());
    const int length = static_cast<int>(text.size());
    BOOL usedDefault = FALSE;
    const int size
        = WideCharToMultiByte(GbkCodePage, WC_NO_BEST_FIT_CHARS, wide, length, nullptr, 0, nullptr, &usedDefault);
    if (size <= 0 || usedDefault)
        return std::nullopt;
    QByteArray bytes(size, Qt::Uninitialized);
    WideCharToMultiByte(GbkCodePage, WC_NO_BEST_FIT_CHARS, wide, length, bytes.data(), size, nullptr, nullptr);
    return bytes;
}

std::optional<QString> DecodeGbkWithSystem(const QByteArray& bytes, Decoding decoding)
{
    if (bytes.isEmpty())
        return QString();
    // MB_ERR_INVALID_CHARS refuses bytes that are not GBK instead of putting U+FFFD in their place.
    const DWORD flags = decoding == Decoding::Strict ? MB_ERR_INVALID_CHARS : 0;
    const int length = static_cast<int>(bytes.size());
    const int size = MultiByteToWideChar(GbkCodePage, flags, bytes.constData(), length, nullptr, 0);
    if (size <= 0)
        return std::nullopt;
    QString text(size, Qt::Uninitialized);
    MultiByteToWideChar(GbkCodePage, flags, bytes.constData(), length, reinterpret_cast<wchar_t*>(text.data()), size);
    return text;
}

} // namespace core
