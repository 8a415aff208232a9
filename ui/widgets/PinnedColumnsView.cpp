#include "ui/widgets/PinnedColumnsView.h"

#include "ui/widgets/ColouredSelectionDelegate.h"

#include <QHeaderView>
#include <QScrollBar>

namespace gui
{

namespace
{

// The selection's background: light, so that dark red and dark green text reads on it.
const QColor LightSelection(204, 228, 247);

} // namespace

PinnedColumnsView::PinnedColumnsView(QWidget* parent)
    : QTableView(parent)
    , m_pinned(new QTableView(this))
    , m_edge(new QWidget(m_pinned))
{
    m_edge->setAutoFillBackground(true);
    m_edge->setBackgroundRole(QPalette::Mid);
    m_pinned->setFocusPolicy(Qt::NoFocus);
    m_pinned->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pinned->verticalHeader()->hide();
    m_pinned->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pinned->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pinned->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_pinned->hide();

    // The selection reads the same in both views, though the pinned one never has the focus, and a selected cell
    // keeps its colour.
    for (QTableView* view : { static_cast<QTableView*>(this), m_pinned }) {
        view->setItemDelegate(new ColouredSelectionDelegate(view));
        QPalette palette = view->palette();
        for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive }) {
            palette.setColor(group, QPalette::Highlight, LightSelection);
            palette.setBrush(group, QPalette::HighlightedText, palette.brush(group, QPalette::Text));
        }
        view->setPalette(palette);
    }

    // A click on a pinned column's header sorts as a click on this view's header does.
    connect(m_pinned->horizontalHeader(), &QHeaderView::sectionClicked, this, &PinnedColumnsView::pinnedHeaderClicked);
    connect(horizontalHeader(), &QHeaderView::sortIndicatorChanged, m_pinned->horizontalHeader(),
        &QHeaderView::setSortIndicator);
    connect(horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
        [this] { m_pinned->horizontalHeader()->setSortIndicatorShown(isSortingEnabled()); });

    // Both scroll as one: a wheel over the pinned columns moves the rows beside them too.
    connect(
        verticalScrollBar(), &QAbstractSlider::valueChanged, m_pinned->verticalScrollBar(), &QAbstractSlider::setValue);
    connect(
        m_pinned->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(), &QAbstractSlider::setValue);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        if (m_firstPinned >= 0 && column >= m_firstPinned) {
            m_pinned->setColumnWidth(column, size);
            placePinned();
        }
    });
}

void PinnedColumnsView::setModel(QAbstractItemModel* model)
{
    QTableView::setModel(model);
    m_pinned->setModel(model);
    // This must follow both setModel calls, since each gives its view a selection model of its
    // own.
    m_pinned->setSelectionModel(selectionModel());
    connect(model, &QAbstractItemModel::modelReset, this, &PinnedColumnsView::showPinnedColumnsOnly);
    showPinnedColumnsOnly();
}

void PinnedColumnsView::pinColumnsFrom(int first)
{
    m_firstPinned = first;
    showPinnedColumnsOnly();
}

// A cell that scrolls into view must not end beneath the pinned columns.
void PinnedColumnsView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    QTableView::scrollTo(index, hint);
    if (!index.isValid() || m_firstPinned < 0 || index.column() >= m_firstPinned)
        return;
    const int hidden = visualRect(index).right() - (viewport()->width() - pinnedWidth());
    if (hidden > 0)
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + hidden);
}

void PinnedColumnsView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // The delegate ends an edit by Enter with this hint.
    if (hint != QAbstractItemDelegate::SubmitModelCache) {
        QTableView::closeEditor(editor, hint);
        return;
    }
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    const QModelIndex current = currentIndex();
    const QModelIndex next = current.sibling(current.row() + 1, current.column());
    if (next.isValid())
        setCurrentIndex(next);
}

void PinnedColumnsView::pinnedHeaderClicked(int column)
{
    if (!isSortingEnabled())
        return;
    QHeaderView* header = horizontalHeader();
    const Qt::SortOrder order
        = header->sortIndicatorSection() == column && header->sortIndicatorOrder() == Qt::AscendingOrder
        ? Qt::DescendingOrder
        : Qt::AscendingOrder;
    header->setSortIndicator(column, order);
}

void PinnedColumnsView::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    placePinned();
}

void PinnedColumnsView::updateGeometries()
{
    QTableView::updateGeometries();
    placePinned();
}

int PinnedColumnsView::pinnedWidth() const
{
    if (!model() || m_firstPinned < 0)
        return 0;
    int width = 0;
    for (int column = m_firstPinned; column < model()->columnCount(); ++column)
        width += columnWidth(column);
    return width;
}

void PinnedColumnsView::showPinnedColumnsOnly()
{
    if (!model() || m_firstPinned < 0)
        return;
    m_pinned->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    m_pinned->verticalHeader()->setMinimumSectionSize(verticalHeader()->minimumSectionSize());
    m_pinned->setWordWrap(wordWrap());
    for (int column = 0; column < model()->columnCount(); ++column) {
        // With first at 3 and five columns, 0 to 2 are hidden and 3 and 4 shown.
        m_pinned->setColumnHidden(column, column < m_firstPinned);
        if (column >= m_firstPinned)
            m_pinned->setColumnWidth(column, columnWidth(column));
    }
    m_pinned->show();
    placePinned();
}

// Over the right end of the rows and their header, where this view shows the same columns when scrolled to its
// end; the pinned columns' own frame is left off, so that they read as part of this table.
void PinnedColumnsView::placePinned()
{
    if (!m_pinned->isVisible())
        return;
    const int width = pinnedWidth();
    const QRect rows = viewport()->geometry();
    m_pinned->setFrameShape(QFrame::NoFrame);
    m_pinned->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    m_pinned->setGeometry(rows.right() + 1 - width, rows.top() - horizontalHeader()->height(), width,
        rows.height() + horizontalHeader()->height());
    m_pinned->verticalScrollBar()->setValue(verticalScrollBar()->value());
    m_edge->setGeometry(0, 0, 1, m_pinned->height());
    m_edge->raise();
}

} // namespace gui
