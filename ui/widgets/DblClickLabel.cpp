/*
 * Emits a signal when a label is double-clicked with the left button, after QLabel has handled the
 * event.
 */
#include "ui/widgets/DblClickLabel.h"

#include <QMouseEvent>

namespace gui
{

DblClickLabel::DblClickLabel(QWidget* parent)
    : QLabel(parent)
{
}

void DblClickLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    QLabel::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        Q_EMIT doubleClicked();
}

} // namespace gui
