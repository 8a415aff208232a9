#pragma once

#include <QStyledItemDelegate>

namespace gui
{

// A cell's own colour (a fault in red, an answer in green) stays when its row is selected: the selection's text
// colour would hide what the row says. The view's selection is light enough for both to read on it.
class ColouredSelectionDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

} // namespace gui
