#pragma once

#include "core/plan/PlanRow.h"
#include "net/NetworkSweep.h"
#include "ui/PageContext.h"
#include "ui/find/FoundBox.h"
#include "ui/find/FoundModel.h"
#include "ui/find/FoundStatus.h"

#include <QHash>
#include <QSortFilterProxyModel>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Ui
{
class FindDevicesPage;
}

namespace gui
{

// The page "  查找设备  ": the boxes of a range of addresses swept by echo and ARP, listed as they answer with
// their MAC, maker, round trip and what the tool knows of them, to open on the device page, add to the plan or
// export.
class FindDevicesPage : public QWidget
{
    Q_OBJECT

public:
    // planRows gives the plan page's rows as they are at the moment of asking.
    FindDevicesPage(const PageContext& context, std::function<const std::vector<core::PlanRow>&()> planRows,
        QWidget* parent = nullptr);
    ~FindDevicesPage() override;

    // Ends a sweep under way at once; nothing more of it arrives.
    void stop();
    bool running() const { return m_sweep.running(); }
    // While the plan page runs 全部下载 or 全部核对, no sweep starts.
    void setPlanRunning(bool planRunning);
    // Whether the window leaves Enter to this control instead of moving the focus on.
    bool takesEnter(const QWidget* focused) const;
    // The sweep's timing, for tests and the picture.
    net::NetworkSweep& sweep() { return m_sweep; }

Q_SIGNALS:
    // A sweep started or ended.
    void runningChanged(bool running);
    // The operator opened a found box: its address goes to the device page.
    void deviceOpened(const QString& ip);
    // The operator added the selected boxes to the plan.
    void addedToPlan(const std::vector<gui::FoundBox>& boxes);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void btnFindClick();
    void btnExportListClick();
    void btnAddToPlanClick();
    void tvFoundActivated();
    void startSweep();
    void sweepFound(const net::SweepFinding& finding);
    void sweepProgress(int done, int total);
    void sweepFinished(const std::string& reason);
    void sweepEnded();
    void fillDefaultRange();
    void updateRangeHint();
    void updateButtons();
    void updateStatuses();
    void updateLbFound();
    // The rows of the view's selection, in the view's order.
    std::vector<const FoundDevice*> selectedDevices() const;
    std::vector<const FoundDevice*> devicesInViewOrder() const;
    // Runs a handler; an error it does not catch goes to the default error display.
    void guarded(void (FindDevicesPage::*handler)());

    std::unique_ptr<Ui::FindDevicesPage> ui;
    PageContext m_context;
    std::function<const std::vector<core::PlanRow>&()> m_planRows;
    FoundModel m_model;
    QSortFilterProxyModel m_sorted;
    net::NetworkSweep m_sweep;
    // The plan's rows by the boxes they name, as the sweep under way or the last one took them.
    PlanIdentities m_identities;
    // The MAC this window last saw at each address, so that a second box on one address shows.
    QHash<net::Ipv4Address, net::MacAddress> m_lastSeen;
    // The operator typed a range of their own: it is no longer filled in from 当前设备IP.
    bool m_rangeEdited = false;
    bool m_planRunning = false;
};

} // namespace gui
