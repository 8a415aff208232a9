#pragma once

#include "ui/Dialogs.h"

#include <QFileDialog>

class QWidget;

namespace gui
{

// The real boxes: QMessageBox, QFileDialog and QProgressDialog, modal to the given window. The CSV dialogs open in
// the folder last chosen in them (PlanFolder, in the user's settings); SaveDialog1's keeps its own way.
class MessageBoxDialogs final : public Dialogs
{
public:
    explicit MessageBoxDialogs(QWidget* parent = nullptr);

    // Affects only boxes opened afterwards; the window is not owned and must outlive its use here.
    void setParent(QWidget* parent) { m_parent = parent; }

    void notice(const QString& text) override;
    bool confirm(const QString& text) override;
    void showError(const QString& text) override;
    QString askSaveFileName(const QString& proposedName) override;
    QString askSaveCsvFileName(const QString& proposedName) override;
    QString askOpenCsvFileName() override;
    std::unique_ptr<Progress> startProgress(const QString& text, int steps) override;

private:
    QString askCsvFileName(QFileDialog::AcceptMode mode, const QString& proposedName);
    QString askFileName(QFileDialog::AcceptMode mode, const QString& suffix, const QString& filter,
        const QString& proposedName, const QString& folder = {});

    QWidget* m_parent;
};

} // namespace gui
