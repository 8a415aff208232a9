/*
 * Turns an operator's steps into Qt calls on controls found by object name. The steps build on
 * control(), which makes the later pages when a first search finds nothing, and on setText() and
 * click(). Mouse events go through QTest, so the window's own handlers run as they would for a
 * user.
 */
#include "tests/support/WindowDriver.h"

#include "ui/Unit1.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>

void WindowDriver::makePagesMadeLater() const
{
    // The two calls are made for their effect, not their results; a window of another class is
    // left alone.
    if (auto* window = qobject_cast<TfrmMain*>(&drivenWindow())) {
        window->sitePlanPage();
        window->findDevicesPage();
    }
}

void WindowDriver::setText(const char* edit, const QString& text)
{
    control<QLineEdit>(edit)->setText(text);
}

void WindowDriver::type(const Edit& edit)
{
    const QString text = QString::fromUtf8(edit.text);
    // Looked up as a plain QWidget, since the field may be either kind and control() reports a
    // name it cannot find as missing.
    if (auto* list = qobject_cast<QComboBox*>(control<QWidget>(edit.field)))
        list->setEditText(text);
    else
        setText(edit.field, text);
}

void WindowDriver::click(const char* button)
{
    QTest::mouseClick(control<QAbstractButton>(button), Qt::LeftButton);
}

void WindowDriver::doubleClick(const char* label)
{
    QTest::mouseDClick(control<QWidget>(label), Qt::LeftButton);
}

void WindowDriver::connectOn(const QString& localPort)
{
    setText("edtMM", password());
    setText("Edit3", localPort);
    click("BitBtn1");
}

void WindowDriver::showTestPage()
{
    // The service code has to stand in the password field during the double click, so what was
    // there is kept and put back.
    const QString typed = control<QLineEdit>("edtMM")->text();
    setText("edtMM", serviceCode());
    doubleClick("Label4");
    setText("edtMM", typed);
}

bool WindowDriver::processEventsUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // Events are processed at least once, even with a timeout of 0, and each turn takes up to
    // about 10 ms.
    do {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        if (done())
            return true;
    } while (timer.elapsed() < timeoutMs);
    return done();
}

QString WindowDriver::password()
{
    return QString::fromUtf8(TEST_ACCESS_PASSWORD);
}

QString WindowDriver::serviceCode()
{
    return QString::fromUtf8(TEST_SERVICE_CODE);
}
