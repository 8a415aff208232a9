#include "tests/ui/WindowTest.h"

#include <QApplication>

WindowTest::WindowTest()
    : window(
        std::make_unique<TfrmMain>(dialogs, interfaces, probe, exeDir.filePath(QStringLiteral("terminal-config-tool"))))
{
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window.get());
    processEventsUntil([] { return false; }, 0);
}

WindowTest::~WindowTest() = default;

QWidget* WindowTest::focused() const
{
    return QApplication::focusWidget();
}

QString WindowTest::focusedName() const
{
    return focused() ? focused()->objectName() : QString();
}

void WindowTest::download()
{
    click("SpeedButton1");
    settle();
}

void WindowTest::settle()
{
    processEventsUntil([] { return false; }, 0);
}
