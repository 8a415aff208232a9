#pragma once

#include <QTableView>

namespace gui
{

// A table view whose last columns stay in view at its right edge while the others scroll beneath them, so that a
// wide row's results can be read beside whatever part of it is on view. The pinned columns are a second view of
// the same model and selection, laid over the right end of this one.
class PinnedColumnsView : public QTableView
{
    Q_OBJECT

public:
    explicit PinnedColumnsView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    // The columns from first on stay in view.
    void pinColumnsFrom(int first);
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

protected:
    // Enter ends an edit on the next row's cell, as in a spreadsheet, so that a column is typed in row by row.
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;

private:
    int pinnedWidth() const;
    void showPinnedColumnsOnly();
    void placePinned();
    void pinnedHeaderClicked(int column);

    QTableView* m_pinned;

    // A grid line down the pinned columns' left edge: without it the cut-off text of the column beneath reads as

    // part of the first pinned cell (a "1" of "192.168.1.11" before "待下载").

    QWidget* m_edge;
    int m_firstPinned = -1;
};

} // namespace gui
