#pragma once

#include <QCoreApplication>
#include <QString>

namespace gui
{

// The application's title: its taskbar entry and the caption of the default error display. The source text stays
// the program's name in every language (see app/main.cpp); what shows is its translation.
inline constexpr const char* ApplicationTitleSource = QT_TRANSLATE_NOOP("ApplicationTitle", "终端设备配置工具软件");

inline QString ApplicationTitle()
{
    return QCoreApplication::translate("ApplicationTitle", ApplicationTitleSource);
}

} // namespace gui
