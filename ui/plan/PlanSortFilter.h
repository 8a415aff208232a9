#pragma once

#include <QSortFilterProxyModel>

namespace gui
{

// The plan as the table shows it: sorted by a click on a column's header (序号 sorts by the plan's own order, and
// the other columns as their texts read, numbers by value), and, with only unfinished shown, without the rows
// whose download and check both ended well. The model's rows keep their numbers; the page maps the view's rows
// to them.
class PlanSortFilter final : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit PlanSortFilter(QObject* parent = nullptr);

    void setUnfinishedOnly(bool unfinishedOnly);

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    bool m_unfinishedOnly = false;
};

} // namespace gui
