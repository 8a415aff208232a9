#pragma once

#include "Dialogs.h"

#include <QStringList>

#include <deque>
#include <functional>
#include <vector>

// Answers the window's boxes without blocking and keeps what was shown, in order.
class RecordingDialogs final : public Dialogs
{
public:
    enum class Kind { Notice, Confirm, Error, Save };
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
    // Answers for the next confirmations (OK when none is left) and save dialogs (cancel when none).
    std::deque<bool> confirmAnswers;
    std::deque<QString> saveAnswers;
    // Runs while a box is up, as events delivered during its modal loop would.
    std::function<void()> whileShown;

private:
    void record(Kind kind, const QString& text)
    {
        shown.push_back({ kind, text });
        if (whileShown)
            whileShown();
    }
};
