#include "ui/ProgressBox.h"

#include "ui/ApplicationTitle.h"

#include <QCoreApplication>

namespace gui
{

namespace
{

constexpr int ShowAfterMilliseconds = 400;

} // namespace

ProgressBox::ProgressBox(const QString& text, int steps, QWidget* parent)
    : m_dialog(parent)
{
    m_dialog.setWindowTitle(ApplicationTitle());
    m_dialog.setLabelText(text);
    m_dialog.setCancelButtonText(QStringLiteral("取消"));
    m_dialog.setWindowModality(Qt::WindowModal);
    m_dialog.setMinimumDuration(ShowAfterMilliseconds);
    m_dialog.setAutoClose(false);
    m_dialog.setAutoReset(false);
    m_dialog.setRange(0, steps);
}

bool ProgressBox::advance(int done)
{
    m_dialog.setValue(done);
    // Until the box is up nothing blocks the window: its clicks and keys wait, everything else goes on.
    QCoreApplication::processEvents(m_dialog.isVisible() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    return !m_dialog.wasCanceled();
}

} // namespace gui
