#pragma once

#include "tests/support/FakeEchoProbe.h"
#include "tests/support/FakeLocalInterfaces.h"
#include "tests/support/QStringPrinting.h"
#include "tests/support/WindowDriver.h"
#include "tests/ui/RecordingDialogs.h"
#include "ui/Unit1.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// A shown main window whose boxes are answered by a recorder, whose PC has the interfaces the test
// gives it, whose echoes the fake probe answers, with its executable placed in a folder of the test's own
// (so IPSet.Ini lands there).
class WindowTest : public testing::Test, public WindowDriver
{
protected:
    WindowTest();
    ~WindowTest() override;

    QWidget* focused() const;
    QString focusedName() const;

    // Presses "下载配置参数" and lets the probe's answer on whether the new address is in use arrive, so that
    // the press runs to its end.
    void download();
    // Delivers what the fake probe has answered so far.
    static void settle();

    // A new shown window in place of the one there is, asking echoProbe instead of the fake.
    void reopenWindow(net::EchoProbe& echoProbe);

    RecordingDialogs dialogs;
    FakeLocalInterfaces interfaces;
    FakeEchoProbe probe;
    QTemporaryDir exeDir;
    std::unique_ptr<TfrmMain> window;

private:
    QWidget& drivenWindow() const override { return *window; }
    void missingControl(const char* name) const override { ADD_FAILURE() << "no control " << name; }
};
