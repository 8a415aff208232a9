#include "tests/ui/PlanPageFixture.h"

#include <QHeaderView>
#include <QImage>

#include <string>

namespace
{

constexpr int NewIpColumn = core::PlanTypeColumn + 3;
constexpr int DeviceAddressColumn = core::PlanTypeColumn + 9;

const QByteArray FourRows = QByteArrayLiteral("设备类型,更新后设备IP,设备地址\r\n"
                                              "1,192.168.1.10,10\r\n"
                                              "1,192.168.1.9,9\r\n"
                                              "1,192.168.1.100,100\r\n"
                                              "1,192.168.1.2.0,2\r\n");

class PlanTable : public PlanPage
{
protected:
    // The view that holds the results' columns over the table's right end.
    QTableView* pinnedView() const { return planView()->findChild<QTableView*>(); }

    static void clickHeader(QTableView* view, int column)
    {
        QHeaderView* header = view->horizontalHeader();
        const QPoint middle(
            header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, middle);
    }

    void typeInto(int row, int column, const QString& text)
    {
        planView()->setCurrentIndex(plan().index(row, column));
        QTest::keyClick(planView(), Qt::Key_F2);
        QWidget* editor = focused();
        ASSERT_NE(editor, planView()) << "no editor opened";
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        settle();
    }
};

TEST_F(PlanTable, AHeaderSortsByItsTextsNumbersByValueAnd序号RestoresThePlansOrder)
{
    importPlan(FourRows);
    clickHeader(planView(), NewIpColumn);
    EXPECT_EQ(column(NewIpColumn), "192.168.1.2.0 | 192.168.1.9 | 192.168.1.10 | 192.168.1.100");
    EXPECT_EQ(column(core::PlanNumberColumn), "4 | 2 | 1 | 3") << "序号 is the plan's row number";
    clickHeader(planView(), NewIpColumn);
    EXPECT_EQ(column(core::PlanNumberColumn), "3 | 1 | 2 | 4");
    clickHeader(planView(), core::PlanNumberColumn);
    EXPECT_EQ(column(core::PlanNumberColumn), "1 | 2 | 3 | 4");
}

TEST_F(PlanTable, APinnedColumnsHeaderSortsTooAndShowsTheOrder)
{
    importPlan(FourRows);
    clickHeader(pinnedView(), core::PlanDownloadColumn);
    EXPECT_EQ(column(core::PlanNumberColumn), "4 | 1 | 2 | 3") << "不合规则 before 待下载, then the plan's order";
    clickHeader(pinnedView(), core::PlanDownloadColumn);
    EXPECT_EQ(column(core::PlanNumberColumn), "3 | 2 | 1 | 4");
    EXPECT_EQ(pinnedView()->horizontalHeader()->sortIndicatorSection(), core::PlanDownloadColumn);
    EXPECT_EQ(planView()->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
}

TEST_F(PlanTable, EnterEndsAnEditOnTheNextRowsCellAndStaysInTheTable)
{
    importPlan(FourRows);
    clickHeader(planView(), NewIpColumn);
    typeInto(0, DeviceAddressColumn, QStringLiteral("21"));
    EXPECT_EQ(focusedName(), QStringLiteral("tvPlan"));
    EXPECT_EQ(planView()->currentIndex().row(), 1);
    EXPECT_EQ(planView()->currentIndex().column(), DeviceAddressColumn);
    typeInto(planView()->currentIndex().row(), DeviceAddressColumn, QStringLiteral("22"));
    EXPECT_EQ(focusedName(), QStringLiteral("tvPlan"));
    EXPECT_EQ(planView()->currentIndex().row(), 2);
    EXPECT_EQ(column(DeviceAddressColumn), "21 | 22 | 10 | 100") << "sorted by 更新后设备IP, the view's order";
    EXPECT_EQ(column(NewIpColumn), "192.168.1.2.0 | 192.168.1.9 | 192.168.1.10 | 192.168.1.100");
}

// How many of a cell's pixels are red text.
int redPixels(const QImage& image, const QRect& cell)
{
    int red = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            red += colour.red() > 180 && colour.green() < 90 && colour.blue() < 90 ? 1 : 0;
        }
    return red;
}

TEST_F(PlanTable, ASelectedRowKeepsItsColoursAndThePinnedColumnsShowTheSelectionAsTheTableDoes)
{
    importPlan(FourRows);
    selectRow(3);
    planView()->setFocus();
    settle();
    QTableView* pinned = pinnedView();
    const QImage image = pinned->viewport()->grab().toImage();
    const QRect fault = pinned->visualRect(plan().index(3, core::PlanDownloadColumn));
    EXPECT_GT(redPixels(image, fault), 20) << "不合规则 in red on the selection";
    const QImage table = planView()->viewport()->grab().toImage();
    const QRect number = planView()->visualRect(plan().index(3, core::PlanTypeColumn));
    EXPECT_EQ(image.pixelColor(fault.right() - 2, fault.center().y()),
        table.pixelColor(number.right() - 2, number.center().y()))
        << "one selection colour across the row";
}

} // namespace
