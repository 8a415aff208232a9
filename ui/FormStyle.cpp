#include "ui/FormStyle.h"

#include <QApplication>
#include <QPainter>
#include <QRegion>
#include <QStyleFactory>
#include <QStyleOptionGroupBox>

namespace gui
{

// A style of its own, of the application's kind: a proxy owns its base.
FormStyle::FormStyle()
    : QProxyStyle(QStyleFactory::create(QApplication::style()->name()))
{
}

int FormStyle::styleHint(
    StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* returnData) const
{
    if (hint == SH_LineEdit_PasswordCharacter)
        return u'*';
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void FormStyle::drawComplexControl(
    ComplexControl control, const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const
{
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    if (control != CC_GroupBox || !box || !(box->subControls & SC_GroupBoxLabel) || box->text.isEmpty()) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // Where the style puts the title, as wide as the title and a space after it; the frame leaves it clear.
    QRect title = subControlRect(control, box, SC_GroupBoxLabel, widget);
    title.setWidth(box->fontMetrics.size(Qt::TextShowMnemonic, box->text + u' ').width());
    QStyleOptionGroupBox frame(*box);
    frame.subControls &= ~SC_GroupBoxLabel;
    painter->save();
    painter->setClipRegion(QRegion(box->rect).subtracted(title));
    QProxyStyle::drawComplexControl(control, &frame, painter, widget);
    painter->restore();
    drawItemText(painter, title, Qt::AlignCenter | Qt::TextShowMnemonic, box->palette, box->state & State_Enabled,
        box->text, QPalette::WindowText);
}

} // namespace gui
