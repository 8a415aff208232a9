#include "ui/PngIcon.h"

#include <QImageReader>
#include <QPixmap>

namespace gui
{

QIcon PngIcon(const QString& path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return QIcon(QPixmap::fromImage(reader.read()));
}

} // namespace gui
