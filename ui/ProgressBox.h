#pragma once

#include "ui/Dialogs.h"

#include <QProgressDialog>

namespace gui
{

// The real progress box: a QProgressDialog, modal to its window, that shows when the task runs longer than a
// moment.
class ProgressBox final : public Progress
{
public:
    ProgressBox(const QString& text, int steps, QWidget* parent);

    bool advance(int done) override;

private:
    QProgressDialog m_dialog;
};

} // namespace gui
