#pragma once

#include <QString>

namespace gui
{

// The application's title: its taskbar entry and the caption of the default error display.
inline const QString ApplicationTitle = QStringLiteral("终端设备配置工具软件");

} // namespace gui
