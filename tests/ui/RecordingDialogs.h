#pragma once

#include "tests/support/QStringPrinting.h"
#include "ui/Dialogs.h"

#include <QStringList>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Answers the window's boxes without blocking and keeps what was shown, in order.
class RecordingDialogs final : public gui::Dialogs
{
public:
    enum class Kind { Notice, Confirm, Error, Save, Open, Progress };
    struct Shown {
        Kind kind;
        QString text;
    };

    void notice(const QString& text) override { record(Kind::Notice, text); }
    bool confirm(const QString& text) override
    {
        record(Kind::Confirm, text);
        if (confirmAnswers.empty())
            return true;
        const bool answer = confirmAnswers.front();
        confirmAnswers.pop_front();
        return answer;
    }
    void showError(const QString& text) override { record(Kind::Error, text); }
    QString askSaveFileName(const QString& proposedName) override
    {
        record(Kind::Save, proposedName);
        if (saveAnswers.empty())
            return {};
        const QString answer = saveAnswers.front();
        saveAnswers.pop_front();
        return answer;
    }

    QString askSaveCsvFileName(const QString& proposedName) override { return askSaveFileName(proposedName); }
    QString askOpenCsvFileName() override
    {
        record(Kind::Open, QString());
        if (openAnswers.empty())
            return {};
        const QString answer = openAnswers.front();
        openAnswers.pop_front();
        return answer;
    }

    std::unique_ptr<gui::Progress> startProgress(const QString& text, int steps) override
    {
        record(Kind::Progress, text);
        return std::make_unique<RecordedProgress>(*this, steps);
    }

    QStringList texts(Kind kind) const
    {
        QStringList result;
        for (const Shown& box : shown)
            if (box.kind == kind)
                result << box.text;
        return result;
    }
    QStringList notices() const { return texts(Kind::Notice); }
    QStringList errors() const { return texts(Kind::Error); }
    void clear() { shown.clear(); }

    std::vector<Shown> shown;
    // Answers for the next confirmations (OK when none is left) and save and open dialogs (cancel when none).
    std::deque<bool> confirmAnswers;
    std::deque<QString> saveAnswers;
    std::deque<QString> openAnswers;
    // Runs while a box is up, as events delivered during its modal loop would; for a progress box, at each step.
    std::function<void()> whileShown;
    // The operator cancels a progress box once it reaches this many steps.
    std::optional<int> cancelProgressAt;
    // Each progress box's steps, and how far it got.
    struct ProgressSeen {
        int steps = 0;
        std::vector<int> advances;
    };
    std::vector<ProgressSeen> progresses;

private:
    class RecordedProgress final : public gui::Progress
    {
    public:
        RecordedProgress(RecordingDialogs& dialogs, int steps)
            : m_dialogs(dialogs)
            , m_index(dialogs.progresses.size())
        {
            dialogs.progresses.push_back({ steps, {} });
        }
        bool advance(int done) override
        {
            m_dialogs.progresses[m_index].advances.push_back(done);
            if (m_dialogs.whileShown)
                m_dialogs.whileShown();
            return !(m_dialogs.cancelProgressAt && done >= *m_dialogs.cancelProgressAt);
        }

    private:
        RecordingDialogs& m_dialogs;
        std::size_t m_index;
    };

    void record(Kind kind, const QString& text)
    {
        shown.push_back({ kind, text });
        if (whileShown)
            whileShown();
    }
};
