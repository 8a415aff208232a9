#include "WindowTest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>

WindowTest::WindowTest()
    : window(std::make_unique<TfrmMain>(dialogs, exeDir.filePath(QStringLiteral("terminal-config-tool"))))
{
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window.get());
    processEventsUntil([] { return false; }, 0);
}

WindowTest::~WindowTest() = default;

void WindowTest::setText(const char* edit, const QString& text)
{
    control<QLineEdit>(edit)->setText(text);
}

void WindowTest::click(const char* button)
{
    QTest::mouseClick(control<QAbstractButton>(button), Qt::LeftButton);
}

void WindowTest::doubleClick(const char* label)
{
    QTest::mouseDClick(control<QWidget>(label), Qt::LeftButton);
}

QWidget* WindowTest::focused() const
{
    return QApplication::focusWidget();
}

QString WindowTest::focusedName() const
{
    return focused() ? focused()->objectName() : QString();
}

void WindowTest::connectOn(const QString& localPort)
{
    setText("edtMM", password());
    setText("Edit3", localPort);
    click("BitBtn1");
}

void WindowTest::showTestPage()
{
    const QString typed = control<QLineEdit>("edtMM")->text();
    setText("edtMM", serviceCode());
    doubleClick("Label4");
    setText("edtMM", typed);
}

bool WindowTest::processEventsUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    do {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        if (done())
            return true;
    } while (timer.elapsed() < timeoutMs);
    return done();
}

QString WindowTest::password()
{
    return QString::fromUtf8(TEST_ACCESS_PASSWORD);
}

QString WindowTest::serviceCode()
{
    return QString::fromUtf8(TEST_SERVICE_CODE);
}
