#pragma once

#include <QString>

// Every modal box the window shows goes through this interface, so tests can answer them.
class Dialogs
{
public:
    virtual ~Dialogs() = default;

    // A notice: caption "信息提示：", information icon, one OK button.
    virtual void notice(const QString& text) = 0;
    // A confirmation: caption "信息提示：", question icon, OK and Cancel, Cancel the default. True for OK.
    virtual bool confirm(const QString& text) = 0;
    // The application's default error display, showing the text as given.
    virtual void showError(const QString& text) = 0;
    // The save dialog, offering proposedName; the chosen path, or an empty text when cancelled.
    virtual QString askSaveFileName(const QString& proposedName) = 0;
};
