#include "MessageBoxDialogs.h"

#include "ApplicationTitle.h"

#include <QFileDialog>
#include <QMessageBox>

namespace
{

const QString NoticeCaption = QStringLiteral("信息提示：");

// A carriage return alone is a line break in the system's texts.
QString withLineBreaks(const QString& text)
{
    QString shown = text;
    return shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

} // namespace

MessageBoxDialogs::MessageBoxDialogs(QWidget* parent)
    : m_parent(parent)
{
}

void MessageBoxDialogs::notice(const QString& text)
{
    QMessageBox box(QMessageBox::Information, NoticeCaption, withLineBreaks(text), QMessageBox::Ok, m_parent);
    box.exec();
}

bool MessageBoxDialogs::confirm(const QString& text)
{
    QMessageBox box(
        QMessageBox::Question, NoticeCaption, withLineBreaks(text), QMessageBox::Ok | QMessageBox::Cancel, m_parent);
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok;
}

void MessageBoxDialogs::showError(const QString& text)
{
    QMessageBox box(QMessageBox::Critical, ApplicationTitle, withLineBreaks(text), QMessageBox::Ok, m_parent);
    box.exec();
}

QString MessageBoxDialogs::askSaveFileName(const QString& proposedName)
{
    QFileDialog dialog(m_parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    dialog.setNameFilter(QStringLiteral("txt (*.txt)"));
    dialog.selectFile(proposedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}
