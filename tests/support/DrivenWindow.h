#pragma once

#include "tests/support/WindowDriver.h"
#include "ui/Unit1.h"

#include <QTemporaryDir>

#include <memory>

// The real window as a bench or a picture program drives it: shown, with its executable in a folder of its own so
// that IPSet.Ini and the record land there. The program unlocks it itself (connectOn), so that a bench can watch
// what unlocking starts; unlocking binds a local port the system chooses and sends nothing. A control the window
// lacks ends the program: nothing is left to measure or to show.
class DrivenWindow final : public WindowDriver
{
public:
    DrivenWindow(gui::Dialogs& dialogs, const gui::LocalInterfaces& interfaces, net::EchoProbe& probe);

    TfrmMain& form() const { return *m_window; }
    // Brings the page of this index (ui/PageIndex.h) to the front.
    void showPage(int index);

private:
    QWidget& drivenWindow() const override { return *m_window; }
    void missingControl(const char* name) const override;

    QTemporaryDir m_exeDir;
    std::unique_ptr<TfrmMain> m_window;
};

// For a bench, before its QApplication: the offscreen platform unless the environment names one, so that it needs
// no display.
void DefaultToOffscreenPlatform();
