#include "ui/plan/PlanSortFilter.h"

#include "core/plan/PlanTable.h"
#include "ui/plan/PlanModel.h"

namespace gui
{

namespace
{

// Sent, its record written, and its device answered at its new address: nothing is left to do for the row.
bool EndedWell(const core::PlanRow& row)
{
    return row.download == core::RowDownload::Sent && row.recordFailure.isEmpty()
        && row.check.state == core::RowCheck::State::Answered;
}

// A run of digits from at on, moved past; without its leading zeros.
QStringView DigitsAt(const QString& text, qsizetype& at)
{
    while (at + 1 < text.size() && text[at] == u'0' && text[at + 1].isDigit())
        ++at;
    const qsizetype start = at;
    while (at < text.size() && text[at].isDigit())
        ++at;
    return QStringView(text).sliced(start, at - start);
}

// Texts compared as an installer reads them, a run of digits by its value: "192.168.1.9" before "192.168.1.10".
// Negative, zero or positive as left comes before, with or after right.
int CompareAsRead(const QString& left, const QString& right)
{
    qsizetype l = 0;
    qsizetype r = 0;
    while (l < left.size() && r < right.size()) {
        if (left[l].isDigit() && right[r].isDigit()) {
            const QStringView leftDigits = DigitsAt(left, l);
            const QStringView rightDigits = DigitsAt(right, r);
            if (leftDigits.size() != rightDigits.size())
                return leftDigits.size() < rightDigits.size() ? -1 : 1;
            if (const int order = leftDigits.compare(rightDigits); order != 0)
                return order;
            continue;
        }
        if (left[l] != right[r])
            return left[l] < right[r] ? -1 : 1;
        ++l;
        ++r;
    }
    return static_cast<int>(l < left.size()) - static_cast<int>(r < right.size());
}

} // namespace

PlanSortFilter::PlanSortFilter(QObject* parent)
    : QSortFilterProxyModel(parent)
{
}

void PlanSortFilter::setUnfinishedOnly(bool unfinishedOnly)
{
    m_unfinishedOnly = unfinishedOnly;
    invalidateRowsFilter();
}

bool PlanSortFilter::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    if (left.column() != core::PlanNumberColumn) {
        const int order = CompareAsRead(left.data().toString(), right.data().toString());
        if (order != 0)
            return order < 0;
    }
    // Rows of one text keep the plan's order among them.
    return left.row() < right.row();
}

bool PlanSortFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    if (!m_unfinishedOnly)
        return true;
    const auto* plan = static_cast<const PlanModel*>(sourceModel());
    return !EndedWell(plan->row(sourceRow));
}

} // namespace gui
