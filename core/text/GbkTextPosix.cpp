#include "core/text/GbkSystemConverter.h"

#include <stdexcept>

namespace core
{

namespace
{

[[noreturn]] void NoGbkConverter()
{
    throw std::runtime_error("This build has no GBK converter: Qt without ICU on a system other than Windows");
}

} // namespace

std::optional<QByteArray> EncodeGbkWithSystem(const QString&)
{
    NoGbkConverter();
}

std::optional<QString> DecodeGbkWithSystem(const QByteArray&, Decoding)
{
    NoGbkConverter();
}

} // namespace core
