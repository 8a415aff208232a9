#include "core/text/GbkText.h"

#include "core/text/GbkSystemConverter.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <optional>
#include <stdexcept>

namespace core
{

namespace
{

constexpr auto GbkName = "GBK";

// One converter of each kind per thread, made once: building one looks the codec up, which costs more than
// converting a line. Stateless, so a high surrogate at the end is an error, not kept for a next call. An error
// stays with a converter, and resetting an ICU converter's state drops the converter itself, so one that erred
// is built anew, in place: ICU's callbacks keep the address of the converter's state.
QStringEncoder& Encoder(bool anew = false)
{
    thread_local std::optional<QStringEncoder> encoder;
    if (!encoder || anew)
        encoder.emplace(GbkName, QStringConverter::Flag::Stateless);
    return *encoder;
}

QStringDecoder& Decoder(bool anew = false)
{
    thread_local std::optional<QStringDecoder> decoder;
    if (!decoder || anew)
        decoder.emplace(GbkName, QStringConverter::Flag::Stateless);
    return *decoder;
}

bool QtKnowsGbk()
{
    return Encoder().isValid();
}

std::optional<QByteArray> Encode(const QString& text)
{
    if (!QtKnowsGbk())
        return EncodeGbkWithSystem(text);
    QStringEncoder& encoder = Encoder();
    QByteArray bytes = encoder.encode(text);
    if (!encoder.hasError())
        return bytes;
    Encoder(true);
    return std::nullopt;
}

std::optional<QString> Decode(const QByteArray& bytes, Decoding decoding)
{
    if (!QtKnowsGbk())
        return DecodeGbkWithSystem(bytes, decoding);
    QStringDecoder& decoder = Decoder();
    QString text = decoder.decode(bytes);
    if (!decoder.hasError())
        return text;
    Decoder(true);
    if (decoding == Decoding::Strict)
        return std::nullopt;
    return text;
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

} // namespace core
