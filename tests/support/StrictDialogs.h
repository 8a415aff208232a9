#pragma once

#include "ui/Dialogs.h"

#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

// Dialogs for a run in which no box may show but those it is told to expect. Any other box is printed to stderr
// and ends the program with status 1, which also fails the test running in it: no box is ever answered by chance.
class StrictDialogs final : public gui::Dialogs
{
public:
    using ProgressMaker = std::function<std::unique_ptr<gui::Progress>(const QString& text, int steps)>;

    void notice(const QString& text) override
    {
        if (!expectedNotices.contains(text))
            fail(text);
    }
    bool confirm(const QString& text) override
    {
        if (!acceptedQuestions.contains(text))
            fail(text);
        return true;
    }
    void showError(const QString& text) override { fail(text); }
    QString askSaveFileName(const QString& proposedName) override { return answer(saveAnswer, proposedName); }
    QString askSaveCsvFileName(const QString& proposedName) override { return answer(saveAnswer, proposedName); }
    QString askOpenCsvFileName() override { return answer(openAnswer, QStringLiteral("open")); }
    std::unique_ptr<gui::Progress> startProgress(const QString& text, int steps) override
    {
        if (!makeProgress)
            fail(text);
        return makeProgress(text, steps);
    }

    // Notices that may show, each as often as it comes.
    QStringList expectedNotices;
    // Questions that may be asked, each answered yes.
    QStringList acceptedQuestions;
    // The path that the save dialogs and the open dialog answer with; without one, the dialog fails.
    std::optional<QString> saveAnswer;
    std::optional<QString> openAnswer;
    // Makes the box of a long task; without it, the box fails.
    ProgressMaker makeProgress;

private:
    static QString answer(const std::optional<QString>& path, const QString& box)
    {
        if (!path)
            fail(box);
        return *path;
    }

    [[noreturn]] static void fail(const QString& box)
    {
        std::fprintf(stderr, "unexpected box: %s\n", qPrintable(box));
        std::exit(1);
    }
};
