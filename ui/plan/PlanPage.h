#pragma once

#include "ui/DownloadSender.h"
#include "ui/PageContext.h"
#include "ui/find/FoundBox.h"
#include "ui/plan/PlanModel.h"
#include "ui/plan/PlanSortFilter.h"

#include <QWidget>

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace Ui
{
class PlanPage;
}

namespace gui
{

class Progress;

// The page "  批量配置  ": a site's plan imported from a CSV, every row tested, sent row by row or all at once
// through the window's download pipeline, checked, and exported as the day's report.
class PlanPage : public QWidget
{
    Q_OBJECT

public:
    PlanPage(const PageContext& context, QWidget* parent = nullptr);
    ~PlanPage() override;

    // A row that waits for its answer is sent no more, and a run of 全部下载 ends at its next step.
    void abandonDownloads();
    // The plan's table or its cell editor: Enter there ends an edit on the next row rather than moving the focus on.
    bool tableHolds(const QWidget* focused) const;
    // A row for each box the find-devices page found, at the end, for the installer to edit: its address as
    // 当前设备IP and 更新后设备IP, its MAC as 设备MAC, the rest from the device page as an import takes it.
    void appendFound(const std::vector<FoundBox>& boxes);
    const std::vector<core::PlanRow>& rows() const { return m_model.rows(); }
    // 全部下载 or 全部核对 is under way; runningChanged says when that changes.
    bool running() const { return m_runSends || m_rowsAsked > 0 || !m_rowsToAsk.empty(); }
    // While the find-devices page sweeps, neither 全部下载 nor 全部核对 starts.
    void setSweepRunning(bool sweeping);

Q_SIGNALS:
    void runningChanged(bool running);

private:
    void btnImportPlanClick();
    void btnSaveTemplateClick();
    void btnDownloadRowClick();
    void rowInUseAnswered();
    void btnDownloadAllClick();
    bool downloadInRun(Progress& progress, int done, int row);
    bool matchBoxes(Progress& progress, int done, std::vector<int> waiting);
    void btnCheckAllClick();
    void askNextRows();
    void rowAsked(std::uint64_t plan, int row, const net::EchoOutcome& outcome);
    void btnExportReportClick();
    bool sendRow(int row, const Download& download);
    void downloadFailed(int row, const QString& reason);
    void rowCheckEnded(std::uint64_t plan, int row, const net::CheckResult& result);
    void fitColumns();
    void updateLbAnswered();
    bool mayReplaceResults();
    void showRow(int row);
    void showRunSummary(std::uint64_t plan, const std::vector<int>& rows);
    void updateLbRun();
    int currentRow() const;
    void selectPendingRowFrom(int first);
    void selectPendingRowAfter(int row);
    void tellRunning();
    // Runs a handler; an error it does not catch goes to the default error display.
    void guarded(void (PlanPage::*handler)());

    std::unique_ptr<Ui::PlanPage> ui;
    PageContext m_context;
    PlanModel m_model;
    PlanSortFilter m_view;

    // The row whose download waits while its new address is asked, with the texts it was built from.
    struct RowDownload {
        std::uint64_t plan = 0;
        int row = 0;
        core::DeviceSettings settings;
        std::unique_ptr<PendingDownload> pending;
    };
    std::optional<RowDownload> m_rowDownload;
    // 全部下载 is sending: the page takes no other press meanwhile.
    bool m_runSends = false;
    // 导入清单 is reading a plan.
    bool m_importing = false;
    // 全部核对: the rows still to ask, and how many are being asked.
    std::deque<int> m_rowsToAsk;
    int m_rowsAsked = 0;
    // The rows of the last run of 全部下载 while their checks go on; the summary counts their answers once they end.
    std::vector<int> m_runRows;
    // What runningChanged last said.
    bool m_toldRunning = false;
    bool m_sweeping = false;
};

} // namespace gui
