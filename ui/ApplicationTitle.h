#pragma once

#include <QString>

// The application's title: its taskbar entry and the caption of the default error display.
inline const QString ApplicationTitle = QStringLiteral("终端设备配置工具软件");
