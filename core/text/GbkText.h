#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace core
{

// The one place that turns the tool's texts into GBK bytes and back. Qt converts where it was built with
// ICU (as Debian's Qt is); a Windows Qt without ICU leaves it to the system's code page 936, the one the
// files of the tool's users have always been written in. Both throw std::runtime_error where neither exists.

// Whether every character of the text has a GBK form.
bool CanEncodeAsGbk(const QString& text);

// Throws std::runtime_error for a text with a character that GBK cannot hold: what is written is never a
// text with "?" in place of what the operator typed.
QByteArray ToGbk(const QString& text);

QString FromGbk(const QByteArray& bytes);

// std::nullopt for bytes that are not GBK, where FromGbk would put U+FFFD in their place: for telling a GBK
// file from one in another encoding.
std::optional<QString> TryFromGbk(const QByteArray& bytes);

} // namespace core
