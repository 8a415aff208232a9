#include "ui/widgets/StatusLabel.h"

#include <QPainter>
#include <QStyle>

namespace gui
{

namespace
{

const char* ToneName(StatusLabel::Tone tone)
{
    switch (tone) {
    case StatusLabel::Tone::Good:
        return "good";
    case StatusLabel::Tone::Bad:
        return "bad";
    case StatusLabel::Tone::Usual:
        break;
    }
    return "usual";
}

} // namespace

StatusLabel::StatusLabel(QWidget* parent)
    : QLabel(parent)
{
    setProperty("tone", QString::fromLatin1(ToneName(Tone::Usual)));
}

void StatusLabel::setStatus(const QString& text, Tone tone)
{
    setText(text);
    setToolTip(text);
    setProperty("tone", QString::fromLatin1(ToneName(tone)));
    // A style sheet reads a property only when the widget is polished again.
    style()->unpolish(this);
    style()->polish(this);
    update();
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
