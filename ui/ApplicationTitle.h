#pragma once

#include <QCoreApplication>
#include <QString>

namespace gui
{

// The application's title: its taskbar entry and the caption of the default error display. A function, since the
// translators are installed only after the program starts.
inline QString ApplicationTitle()
{
    return QCoreApplication::translate("ApplicationTitle", "终端设备配置工具软件");
}

} // namespace gui
