/*
 * Implements the Dialogs interface with boxes that take the parent window held here at the moment
 * they are opened.
 */
#pragma once

#include "ui/Dialogs.h"

#include <QFileDialog>

class QWidget;

namespace gui
{

// The real boxes: QMessageBox, QFileDialog and QProgressDialog, modal to the given window.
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
    // Returns the chosen path, or an empty string when the dialog was cancelled.
    QString askFileName(
        QFileDialog::AcceptMode mode, const QString& suffix, const QString& filter, const QString& proposedName);

    QWidget* m_parent;
};

} // namespace gui
