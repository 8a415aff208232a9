#pragma once

#include <QString>

namespace core
{

// The text the default error display shows for an error message: a "." is appended when the
// message's last character sorts after ".".
QString DefaultErrorText(const QString& message);

} // namespace core
