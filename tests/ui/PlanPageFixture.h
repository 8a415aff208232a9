#pragma once

#include "core/plan/PlanTable.h"
#include "tests/ui/DevicePageFixture.h"
#include "ui/PageIndex.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QTabWidget>
#include <QTableView>

#include <string>

// The window unlocked on its site plan page, the device page sending to a loopback peer, so that a plan that
// leaves out where its devices are sends there too.
class PlanPage : public DevicePage
{
protected:
    PlanPage() { showPlanPage(); }

    void showPlanPage() { control<QTabWidget>("PageControl1")->setCurrentIndex(gui::PlanPageIndex); }
    void showDevicePage() { control<QTabWidget>("PageControl1")->setCurrentIndex(gui::DevicePageIndex); }

    // Saves the bytes as the installer's file and imports it through 导入清单.
    void importPlan(const QByteArray& bytes)
    {
        QFile file(planPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        dialogs.openAnswers.push_back(planPath);
        click("btnImportPlan");
    }

    QTableView* planView() const { return control<QTableView>("tvPlan"); }
    const QAbstractItemModel& plan() const { return *planView()->model(); }
    int planRows() const { return plan().rowCount(); }
    QString cell(int row, int column) const { return plan().index(row, column).data().toString(); }
    QString downloadCell(int row) const { return cell(row, core::PlanDownloadColumn); }
    QString checkCell(int row) const { return cell(row, core::PlanCheckColumn); }
    int currentRow() const { return planView()->currentIndex().row(); }
    void selectRow(int row) { planView()->setCurrentIndex(plan().index(row, 0)); }

    // Every row's 下载 (or 核对), top to bottom, one text that a failure shows as it reads.
    std::string downloadCells() const { return column(core::PlanDownloadColumn); }
    std::string checkCells() const { return column(core::PlanCheckColumn); }
    std::string column(int column) const
    {
        QStringList cells;
        for (int row = 0; row < planRows(); ++row)
            cells << cell(row, column);
        return cells.join(QStringLiteral(" | ")).toStdString();
    }

    QString planPath = exeDir.filePath(QStringLiteral("清单.csv"));
};

template <typename Row> class PlanPageWith : public PlanPage, public testing::WithParamInterface<Row>
{
};
