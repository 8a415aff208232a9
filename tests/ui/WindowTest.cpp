/*
 * Builds a shown window on the recorded dialogs and the fakes, and runs pending events so that a
 * step has taken effect before a test looks.
 */
#include "tests/ui/WindowTest.h"

#include <QApplication>

WindowTest::WindowTest()
{
    reopenWindow(probe);
}

void WindowTest::reopenWindow(net::EchoProbe& echoProbe)
{
    // The old window is destroyed before the new one is built, so two never exist at once.
    window.reset();
    window = std::make_unique<TfrmMain>(
        dialogs, interfaces, echoProbe, exeDir.filePath(QStringLiteral("terminal-config-tool")));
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
