#include "ui/widgets/RightAlignedLabel.h"

namespace gui
{

RightAlignedLabel::RightAlignedLabel(QWidget* parent)
    : QLabel(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void RightAlignedLabel::setCaption(const QString& caption)
{
    const int rightEnd = x() + width();
    ensurePolished(); // the window's style sheet sets the font the width depends on
    setText(caption);
    const int newWidth = sizeHint().width();
    setGeometry(rightEnd - newWidth, y(), newWidth, height());
}

} // namespace gui
