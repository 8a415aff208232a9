#include "ui/ProgressBox.h"

#include "ui/ApplicationTitle.h"

#include <QCoreApplication>
#include <QFontMetrics>

namespace gui
{

namespace
{

constexpr int ShowAfterMilliseconds = 400;
// Beside the title its frame holds the icon and three buttons: about this much.
constexpr int TitleBarExtras = 180;

} // namespace

ProgressBox::ProgressBox(const QString& text, int steps, QWidget* parent)
    : m_dialog(parent)
{
    m_dialog.setWindowTitle(ApplicationTitle());
    m_dialog.setLabelText(text);
    m_dialog.setCancelButtonText(QCoreApplication::translate("ProgressBox", "取消"));
    m_dialog.setWindowModality(Qt::WindowModal);
    m_dialog.setMinimumDuration(ShowAfterMilliseconds);
    m_dialog.setAutoClose(false);
    m_dialog.setAutoReset(false);
    m_dialog.setRange(0, steps);
    m_dialog.setMinimumWidth(m_dialog.fontMetrics().horizontalAdvance(ApplicationTitle()) + TitleBarExtras);
    // Over the top of the window, its buttons of connection, rather than in the middle over the rows it reports on.
    if (parent) {
        const QWidget* window = parent->window();
        m_dialog.move(window->mapToGlobal(QPoint((window->width() - m_dialog.sizeHint().width()) / 2, 0)));
    }
}

bool ProgressBox::advance(int done)
{
    m_dialog.setValue(done);
    // Until the box is up nothing blocks the window: its clicks and keys wait, everything else goes on.
    QCoreApplication::processEvents(m_dialog.isVisible() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    return !m_dialog.wasCanceled();
}

} // namespace gui
