/*
 * Paints a selected cell's text with the model's foreground brush by overriding the
 * highlighted-text colour as each cell's style option is prepared.
 */
#include "ui/widgets/ColouredSelectionDelegate.h"

#include <QPalette>

namespace gui
{

void ColouredSelectionDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (!(option->state & QStyle::State_Selected))
        return;
    const QVariant foreground = index.data(Qt::ForegroundRole);
    if (!foreground.isValid())
        return;
    // The style takes the Inactive group when the window loses activation, so both need the brush.
    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive })
        option->palette.setBrush(group, QPalette::HighlightedText, qvariant_cast<QBrush>(foreground));
}

} // namespace gui
