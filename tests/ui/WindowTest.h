#pragma once

#include "tests/support/QStringPrinting.h"
#include "tests/support/WindowDriver.h"
#include "tests/ui/FakeInterfaces.h"
#include "tests/ui/RecordingDialogs.h"
#include "ui/Unit1.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// A shown main window whose boxes are answered by a recorder, whose PC has the interfaces the test
// gives it, with its executable placed in a folder of the test's own (so IPSet.Ini lands there).
class WindowTest : public testing::Test, public WindowDriver
{
protected:
    WindowTest();
    ~WindowTest() override;

    QWidget* focused() const;
    QString focusedName() const;

    RecordingDialogs dialogs;
    FakeInterfaces interfaces;
    QTemporaryDir exeDir;
    std::unique_ptr<TfrmMain> window;

private:
    QWidget& drivenWindow() const override { return *window; }
    void missingControl(const char* name) const override { ADD_FAILURE() << "no control " << name; }
};
