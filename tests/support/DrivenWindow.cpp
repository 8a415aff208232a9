#include "tests/support/DrivenWindow.h"

#include <QTabWidget>

#include <cstdio>
#include <cstdlib>

DrivenWindow::DrivenWindow(gui::Dialogs& dialogs, const gui::LocalInterfaces& interfaces, net::EchoProbe& probe)
    : m_window(std::make_unique<TfrmMain>(
        dialogs, interfaces, probe, m_exeDir.filePath(QStringLiteral("terminal-config-tool"))))
{
    m_window->show();
}

void DrivenWindow::showPage(int index)
{
    control<QTabWidget>("PageControl1")->setCurrentIndex(index);
}

void DrivenWindow::missingControl(const char* name) const
{
    std::fprintf(stderr, "no control %s\n", name);
    std::exit(1);
}

void DefaultToOffscreenPlatform()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}
