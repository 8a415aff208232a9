#include "ui/MessageBoxDialogs.h"

#include "core/plan/DeviceMac.h"
#include "ui/ApplicationTitle.h"
#include "ui/PlanFolder.h"
#include "ui/ProgressBox.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QSettings>

namespace gui
{

namespace
{

// The texts of the tool's own boxes, in the window's language.
QString NoticeCaption()
{
    return QCoreApplication::translate("MessageBoxDialogs", "信息提示：");
}

const QString CsvFilter = QStringLiteral("CSV (*.csv)");
// The user's settings of the tool, named as its folder of files among the user's data is.
const QString SettingsName = QStringLiteral("terminal-config-tool");

// A word joiner after each of a MAC's hyphens, so that a box's line never ends inside the MAC; the joiner is
// invisible and the hyphens stay as they are.
QString KeepMacsWhole(QString text)
{
    constexpr qsizetype MacLength = 17; // six hex pairs and the five hyphens between them
    const auto isHex = [&text](qsizetype at) {
        const QChar c = text[at];
        return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F');
    };
    // A MAC as the tool writes it: what core::NormalizedMac gives back unchanged, standing apart from other hex.
    const auto isMacAt = [&](qsizetype start) {
        const QString candidate = text.mid(start, MacLength);
        return core::NormalizedMac(candidate) == candidate && (start == 0 || !isHex(start - 1))
            && (start + MacLength == text.size() || !isHex(start + MacLength));
    };
    for (qsizetype start = 0; start + MacLength <= text.size(); ++start) {
        if (!isMacAt(start))
            continue;
        for (qsizetype hyphen = start + 2 + 3 * 4; hyphen > start; hyphen -= 3)
            text.insert(hyphen + 1, QChar(0x2060));
        start += MacLength + 5 - 1;
    }
    return text;
}

// Every text the tool shows is plain text, so a typed "<b>" shows as typed. CR LF, a CR alone and an LF
// alone are each one line break.
void SetPlainText(QMessageBox& box, const QString& text)
{
    box.setTextFormat(Qt::PlainText);
    box.setText(
        KeepMacsWhole(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n')));
}

// The window's language decides, not Qt's texts: in Chinese the tool's boxes have always said 确定 and 取消.
void SetButtonTexts(QMessageBox& box)
{
    if (QAbstractButton* ok = box.button(QMessageBox::Ok))
        ok->setText(QCoreApplication::translate("MessageBoxDialogs", "确定"));
    if (QAbstractButton* cancel = box.button(QMessageBox::Cancel))
        cancel->setText(QCoreApplication::translate("MessageBoxDialogs", "取消"));
}

} // namespace

MessageBoxDialogs::MessageBoxDialogs(QWidget* parent)
    : m_parent(parent)
{
}

void MessageBoxDialogs::notice(const QString& text)
{
    QMessageBox box(QMessageBox::Information, NoticeCaption(), QString(), QMessageBox::Ok, m_parent);
    SetPlainText(box, text);
    SetButtonTexts(box);
    box.exec();
}

bool MessageBoxDialogs::confirm(const QString& text)
{
    QMessageBox box(QMessageBox::Question, NoticeCaption(), QString(), QMessageBox::Ok | QMessageBox::Cancel, m_parent);
    SetPlainText(box, text);
    SetButtonTexts(box);
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok;
}

void MessageBoxDialogs::showError(const QString& text)
{
    QMessageBox box(QMessageBox::Critical, ApplicationTitle(), QString(), QMessageBox::Ok, m_parent);
    SetPlainText(box, text);
    SetButtonTexts(box);
    box.exec();
}

QString MessageBoxDialogs::askSaveFileName(const QString& proposedName)
{
    return askFileName(QFileDialog::AcceptSave, QStringLiteral("txt"), QStringLiteral("txt (*.txt)"), proposedName);
}

QString MessageBoxDialogs::askSaveCsvFileName(const QString& proposedName)
{
    return askCsvFileName(QFileDialog::AcceptSave, proposedName);
}

QString MessageBoxDialogs::askOpenCsvFileName()
{
    return askCsvFileName(QFileDialog::AcceptOpen, QString());
}

QString MessageBoxDialogs::askCsvFileName(QFileDialog::AcceptMode mode, const QString& proposedName)
{
    QSettings settings(QSettings::UserScope, SettingsName, SettingsName);
    PlanFolder lastFolder(settings);
    const QString path = askFileName(mode, QStringLiteral("csv"), CsvFilter, proposedName, lastFolder.folder());
    lastFolder.remember(path);
    return path;
}

QString MessageBoxDialogs::askFileName(QFileDialog::AcceptMode mode, const QString& suffix, const QString& filter,
    const QString& proposedName, const QString& folder)
{
    QFileDialog dialog(m_parent);
    if (!folder.isEmpty())
        dialog.setDirectory(folder);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(suffix);
    dialog.setNameFilter(filter);
    if (!proposedName.isEmpty())
        dialog.selectFile(proposedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

std::unique_ptr<Progress> MessageBoxDialogs::startProgress(const QString& text, int steps)
{
    return std::make_unique<ProgressBox>(text, steps, m_parent);
}

} // namespace gui
