#include "core/text/DefaultErrorText.h"

namespace core
{

QString DefaultErrorText(const QString& message)
{
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

} // namespace core
