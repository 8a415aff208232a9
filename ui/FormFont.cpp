#include "ui/FormFont.h"

#include <QStringList>

namespace gui
{

QFont FormFont(int pixelSize, QFont::Weight weight)
{
    QFont font;
    font.setFamilies({ QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Zen Hei Mono") });
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

} // namespace gui
