#include "GbkText.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <optional>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#endif

namespace
{

constexpr auto GbkName = "GBK";

bool QtKnowsGbk()
{
    static const bool known = QStringEncoder(GbkName).isValid();
    return known;
}

#ifdef _WIN32
constexpr UINT GbkCodePage = 936;

// No best-fit mapping: a character without a GBK form of its own is reported, not replaced by a look-alike.
std::optional<QByteArray> EncodeWithSystem(const QString& text)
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

// MB_ERR_INVALID_CHARS in flags refuses bytes that are not GBK instead of putting U+FFFD in their place.
std::optional<QString> DecodeWithSystem(const QByteArray& bytes, DWORD flags)
{
    if (bytes.isEmpty())
        return QString();
    const int length = static_cast<int>(bytes.size());
    const int size = MultiByteToWideChar(GbkCodePage, flags, bytes.constData(), length, nullptr, 0);
    if (size <= 0)
        return std::nullopt;
    QString text(size, Qt::Uninitialized);
    MultiByteToWideChar(GbkCodePage, flags, bytes.constData(), length, reinterpret_cast<wchar_t*>(text.data()), size);
    return text;
}
#else
[[noreturn]] void NoGbkConverter()
{
    throw std::runtime_error("This build has no GBK converter: Qt without ICU on a system other than Windows");
}
#endif

std::optional<QByteArray> Encode(const QString& text)
{
    if (QtKnowsGbk()) {
        // Stateless: a high surrogate at the end is an error, not kept for a next call.
        QStringEncoder encoder(GbkName, QStringConverter::Flag::Stateless);
        QByteArray bytes = encoder.encode(text);
        if (encoder.hasError())
            return std::nullopt;
        return bytes;
    }
#ifdef _WIN32
    return EncodeWithSystem(text);
#else
    NoGbkConverter();
#endif
}

enum class Decoding { Lenient, Strict };

std::optional<QString> Decode(const QByteArray& bytes, Decoding decoding)
{
    if (QtKnowsGbk()) {
        QStringDecoder decoder(GbkName, QStringConverter::Flag::Stateless);
        QString text = decoder.decode(bytes);
        if (decoding == Decoding::Strict && decoder.hasError())
            return std::nullopt;
        return text;
    }
#ifdef _WIN32
    return DecodeWithSystem(bytes, decoding == Decoding::Strict ? MB_ERR_INVALID_CHARS : 0);
#else
    NoGbkConverter();
#endif
}

} // namespace

bool CanEncodeAsGbk(const QString& text)
{
    return Encode(text).has_value();
}

QByteArray ToGbk(const QString& text)
{
    std::optional<QByteArray> bytes = Encode(text);
    if (!bytes)
        throw std::runtime_error("A text holds a character that GBK cannot hold: " + text.toStdString());
    return *std::move(bytes);
}

QString FromGbk(const QByteArray& bytes)
{
    return Decode(bytes, Decoding::Lenient).value_or(QString());
}

std::optional<QString> TryFromGbk(const QByteArray& bytes)
{
    return Decode(bytes, Decoding::Strict);
}
