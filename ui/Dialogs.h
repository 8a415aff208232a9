#pragma once

#include <QString>

#include <memory>

namespace gui
{

// The box of a long task, up while the object lives.
class Progress
{
public:
    virtual ~Progress() = default;

    // Shows that done of the task's steps are done and lets the window handle its events meanwhile. False once
    // the operator has cancelled.
    virtual bool advance(int done) = 0;
};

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
    // The same for a CSV file: ".csv" is added to a name without an extension.
    virtual QString askSaveCsvFileName(const QString& proposedName) = 0;
    // The open dialog for a CSV file; the chosen path, or an empty text when cancelled.
    virtual QString askOpenCsvFileName() = 0;
    // A progress box with a Cancel button for a task of the given number of steps. It shows only when the
    // task runs longer than a moment; until then the operator's clicks and keys wait.
    virtual std::unique_ptr<Progress> startProgress(const QString& text, int steps) = 0;
};

} // namespace gui
