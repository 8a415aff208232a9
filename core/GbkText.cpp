#include "core/GbkText.h"

#include "core/GbkSystemConverter.h"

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
// converting a line. Stateless, so a high surrogate at the end is an error, not kept for a next call.
// resetState() keeps the count of invalid characters of an ICU converter (Qt 6.4), so a converter that met one
// would report an error for every later text: renew() makes it anew in its place (a converter moved into another
// detects nothing).
template <typename Converter> class KeptConverter
{
public:
    Converter& get()
    {
        if (!m_converter)
            renew();
        return *m_converter;
    }
    void renew() { m_converter.emplace(GbkName, QStringConverter::Flag::Stateless); }

private:
    std::optional<Converter> m_converter;
};

KeptConverter<QStringEncoder>& Encoders()
{
    thread_local KeptConverter<QStringEncoder> encoders;
    return encoders;
}

KeptConverter<QStringDecoder>& Decoders()
{
    thread_local KeptConverter<QStringDecoder> decoders;
    return decoders;
}

QStringEncoder& Encoder()
{
    return Encoders().get();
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
    encoder.resetState();
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError()) {
        Encoders().renew();
        return std::nullopt;
    }
    return bytes;
}

std::optional<QString> Decode(const QByteArray& bytes, Decoding decoding)
{
    if (!QtKnowsGbk())
        return DecodeGbkWithSystem(bytes, decoding);
    QStringDecoder& decoder = Decoders().get();
    decoder.resetState();
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        Decoders().renew();
        if (decoding == Decoding::Strict)
            return std::nullopt;
    }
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
