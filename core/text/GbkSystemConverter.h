#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace core
{

// The system's own GBK converter, for a Qt built without ICU: code page 936 on Windows (GbkTextWindows.cpp);
// other systems have none and throw std::runtime_error (GbkTextPosix.cpp).

// Nothing where a character has no GBK form of its own.
std::optional<QByteArray> EncodeGbkWithSystem(const QString& text);
// Strict refuses bytes that are not GBK; Lenient puts U+FFFD in their place.
enum class Decoding { Lenient, Strict };
std::optional<QString> DecodeGbkWithSystem(const QByteArray& bytes, Decoding decoding);

} // namespace core
