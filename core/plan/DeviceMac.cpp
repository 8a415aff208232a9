#include "core/plan/DeviceMac.h"

#include <QRegularExpression>

namespace core
{

QString NormalizedMac(const QString& text)
{
    static const QRegularExpression Mac(QStringLiteral("^[0-9A-Fa-f]{2}([-:])[0-9A-Fa-f]{2}(\\1[0-9A-Fa-f]{2}){4}$"));
    if (!Mac.match(text).hasMatch())
        return {};
    return text.toUpper().replace(u':', u'-');
}

} // namespace core
