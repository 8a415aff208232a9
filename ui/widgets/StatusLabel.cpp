#include "ui/widgets/StatusLabel.h"

#include <QPainter>
#include <QPalette>
#include <QStyle>

namespace gui
{

namespace
{

// The palette of a tone: the usual text colour is the one the label inherits.
QPalette TonePalette(StatusLabel::Tone tone)
{
    QPalette palette;
    if (tone == StatusLabel::Tone::Usual)
        return palette;
    const QColor colour = tone == StatusLabel::Tone::Good ? QColor(0, 100, 0) : QColor(Qt::red);
    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled })
        palette.setColor(group, QPalette::WindowText, colour);
    return palette;
}

} // namespace

void StatusLabel::setStatus(const QString& text, Tone tone)
{
    setText(text);
    setToolTip(text);
    setPalette(TonePalette(tone));
}

// QLabel cuts a long text at its edge; this one ends it in "…", so the reader sees that more follows.
void StatusLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
    style()->drawItemText(&painter, area, QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
        isEnabled(), shown, foregroundRole());
}

} // namespace gui
