#pragma once

#include <QIcon>
#include <QString>

namespace gui
{

// The icon of a PNG among the tool's resources, read by Qt's own PNG reader named as such: a reader left to find
// the format itself (as the form's icons were) first loads every image format plugin of the system to ask it.
QIcon PngIcon(const QString& path);

} // namespace gui
