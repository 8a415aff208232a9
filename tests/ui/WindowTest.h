#pragma once

#include "RecordingDialogs.h"
#include "Unit1.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// A shown main window whose boxes are answered by a recorder, with its executable placed in a
// folder of the test's own (so IPSet.Ini lands there).
class WindowTest : public testing::Test
{
protected:
    WindowTest();
    ~WindowTest() override;

    template <typename Control> Control* control(const char* name) const
    {
        auto* found = window->findChild<Control*>(QString::fromLatin1(name));
        if (!found)
            ADD_FAILURE() << "no control " << name;
        return found;
    }

    void setText(const char* edit, const QString& text);
    void click(const char* button);
    void doubleClick(const char* label);
    QWidget* focused() const;
    QString focusedName() const;

    // Types the password and presses "连接设备" with the given local port; "0" lets the system choose.
    void connectOn(const QString& localPort = QStringLiteral("0"));
    // Shows the test page's tab with the service gesture.
    void showTestPage();

    // Runs the event loop until done() holds or timeoutMs passes.
    static bool processEventsUntil(const std::function<bool()>& done, int timeoutMs = 2000);

    static QString password();
    static QString serviceCode();

    RecordingDialogs dialogs;
    QTemporaryDir exeDir;
    std::unique_ptr<TfrmMain> window;
};
