#include "ui/Unit1.h"

#include "core/CsvFile.h"
#include "core/PlanImport.h"
#include "core/PlanTable.h"
#include "ui/Dialogs.h"
#include "ui_Unit1.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableView>

#include <stdexcept>

namespace
{

const QString TemplateName = QStringLiteral("批量配置清单模板.csv");
const QString ReportName = QStringLiteral("批量配置报告.csv");

// Column widths follow the texts of the first rows only: measuring every row of a long plan would hold the window.
constexpr int RowsMeasuredForWidths = 100;
// The results' columns, which stay in view, have room for their usual texts; a longer one shows in full as the
// cell's tooltip.
constexpr int DownloadColumnWidth = 190;
constexpr int CheckColumnWidth = 110;
constexpr int MacColumnWidth = 130;

} // namespace

void TfrmMain::connectPlanPage()
{
    ui->tvPlan->setModel(&planModel);
    ui->tvPlan->pinColumnsFrom(core::PlanDownloadColumn);
    fitPlanColumns();
    ui->tvPlan->horizontalHeader()->setResizeContentsPrecision(RowsMeasuredForWidths);
    connect(ui->btnImportPlan, &QPushButton::clicked, this, [this] { guarded(&TfrmMain::btnImportPlanClick); });
    connect(ui->btnSaveTemplate, &QPushButton::clicked, this, [this] { guarded(&TfrmMain::btnSaveTemplateClick); });
    connect(ui->btnExportReport, &QPushButton::clicked, this, [this] { guarded(&TfrmMain::btnExportReportClick); });
    connect(&planModel, &QAbstractItemModel::modelReset, this, [this] { guarded(&TfrmMain::updateLbAnswered); });
    connect(&planModel, &QAbstractItemModel::dataChanged, this, [this] { guarded(&TfrmMain::updateLbAnswered); });
}

void TfrmMain::btnImportPlanClick()
{
    const QString path = dialogs.askOpenCsvFileName();
    if (path.isEmpty())
        return;
    std::variant<std::vector<core::DeviceSettings>, core::PlanImportFailure> plan
        = core::ReadPlanFile(path, devicePageSettings());
    if (const auto* failure = std::get_if<core::PlanImportFailure>(&plan)) {
        dialogs.notice(core::PlanImportMessage(*failure));
        return;
    }
    planModel.setDevices(std::get<std::vector<core::DeviceSettings>>(plan));
    fitPlanColumns();
    selectPendingRowFrom(0);
}

void TfrmMain::btnSaveTemplateClick()
{
    const QString path = dialogs.askSaveCsvFileName(TemplateName);
    if (path.isEmpty())
        return;
    try {
        core::WriteCsvFile(path, core::PlanTemplate(devicePageSettings()));
    } catch (const std::runtime_error& error) {
        dialogs.notice(QStringLiteral("清单模板保存失败：") + QString::fromUtf8(error.what()));
    }
}

void TfrmMain::btnExportReportClick()
{
    const QString path = dialogs.askSaveCsvFileName(ReportName);
    if (path.isEmpty())
        return;
    try {
        core::WriteCsvFile(path, core::PlanReport(planModel.rows()));
    } catch (const std::runtime_error& error) {
        dialogs.notice(QStringLiteral("导出报告失败：") + QString::fromUtf8(error.what()));
    }
}

void TfrmMain::fitPlanColumns()
{
    ui->tvPlan->resizeColumnsToContents();
    ui->tvPlan->setColumnWidth(core::PlanDownloadColumn, DownloadColumnWidth);
    ui->tvPlan->setColumnWidth(core::PlanCheckColumn, CheckColumnWidth);
    ui->tvPlan->setColumnWidth(core::PlanMacColumn, MacColumnWidth);
}

void TfrmMain::updateLbAnswered()
{
    ui->LbAnswered->setText(QStringLiteral("已应答 %1 / %2").arg(planModel.answeredCount()).arg(planModel.rowCount()));
}

// The first row from the given one on that waits to be sent, else the first one before it; the selection stays
// where it is when none waits.
void TfrmMain::selectPendingRowFrom(int first)
{
    const int rows = planModel.rowCount();
    for (int step = 0; step < rows; ++step) {
        const int index = (first + step) % rows;
        if (core::IsPending(planModel.row(index))) {
            ui->tvPlan->setCurrentIndex(planModel.index(index, core::PlanNumberColumn));
            return;
        }
    }
}
