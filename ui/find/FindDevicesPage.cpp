#include "ui/find/FindDevicesPage.h"

#include "core/files/CsvFile.h"
#include "core/makers/RegistryMakers.h"
#include "core/text/DefaultErrorText.h"
#include "net/SubnetRule.h"
#include "net/SweepRange.h"
#include "protocol/AddressEncoding.h"
#include "ui/CheckTexts.h"
#include "ui/Dialogs.h"
#include "ui/DownloadSender.h"
#include "ui/LocalInterfaces.h"
#include "ui/find/ui_FindDevicesPage.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QItemSelectionModel>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <variant>

namespace gui
{

namespace
{

const QString ListName = QStringLiteral("查找设备列表.csv");

constexpr int IpColumnWidth = 120;
constexpr int MacColumnWidth = 140;
constexpr int MakerColumnWidth = 250;
constexpr int RoundTripColumnWidth = 80;

// The address whose /24 the range starts from: 当前设备IP, or where that is a name, the PC's first interface that is
// up (loopback aside: its /8 holds no box).
std::optional<net::Ipv4Address> RangeBase(const QString& currentIp, const std::vector<net::LocalIpv4Address>& local)
{
    const std::string text = currentIp.trimmed().toStdString();
    if (net::IsDottedAddress(text))
        return net::AddressOfOctets(protocol::IPstrToOctets(text));
    const auto up = std::find_if(local.cbegin(), local.cend(),
        [](const net::LocalIpv4Address& address) { return address.up && !net::IsLoopbackAddress(address.address); });
    if (up == local.cend())
        return std::nullopt;
    return up->address;
}

QString RangeFaultText(net::SweepRangeFault fault)
{
    switch (fault) {
    case net::SweepRangeFault::StartNoAddress:
        return QCoreApplication::translate("FindDevicesPage", "起始IP不是有效的地址");
    case net::SweepRangeFault::EndNoAddress:
        return QCoreApplication::translate("FindDevicesPage", "结束IP不是有效的地址");
    case net::SweepRangeFault::StartAfterEnd:
        return QCoreApplication::translate("FindDevicesPage", "起始IP在结束IP之后");
    case net::SweepRangeFault::OverTheLimit:
        break;
    }
    return QCoreApplication::translate("FindDevicesPage", "查找范围超过 %1 个地址").arg(net::MaxSweepAddresses);
}

} // namespace

FindDevicesPage::FindDevicesPage(
    const PageContext& context, std::function<const std::vector<core::PlanRow>&()> planRows, QWidget* parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::FindDevicesPage>())
    , m_context(context)
    , m_planRows(std::move(planRows))
{
    ui->setupUi(this);
    m_sorted.setSourceModel(&m_model);
    m_sorted.setSortRole(FoundModel::SortRole);
    ui->tvFound->setModel(&m_sorted);
    ui->tvFound->sortByColumn(FoundModel::IpColumn, Qt::AscendingOrder);
    ui->tvFound->setColumnWidth(FoundModel::IpColumn, IpColumnWidth);
    ui->tvFound->setColumnWidth(FoundModel::MacColumn, MacColumnWidth);
    ui->tvFound->setColumnWidth(FoundModel::MakerColumn, MakerColumnWidth);
    ui->tvFound->setColumnWidth(FoundModel::RoundTripColumn, RoundTripColumnWidth);
    ui->tvFound->horizontalHeader()->setStretchLastSection(true);
    ui->pbFind->setFormat(QStringLiteral("%v / %m"));
    updateLbFound();

    connect(ui->btnFind, &QPushButton::clicked, this, [this] { guarded(&FindDevicesPage::btnFindClick); });
    connect(ui->btnExportList, &QPushButton::clicked, this, [this] { guarded(&FindDevicesPage::btnExportListClick); });
    connect(ui->btnAddToPlan, &QPushButton::clicked, this, [this] { guarded(&FindDevicesPage::btnAddToPlanClick); });
    connect(ui->tvFound, &QAbstractItemView::activated, this, [this] { guarded(&FindDevicesPage::tvFoundActivated); });
    for (QLineEdit* edit : { ui->edtStartIP, ui->edtEndIP }) {
        connect(edit, &QLineEdit::textEdited, this, [this] { m_rangeEdited = true; });
        connect(edit, &QLineEdit::textChanged, this, [this] { guarded(&FindDevicesPage::updateRangeHint); });
    }
    connect(&m_sweep, &net::NetworkSweep::found, this, &FindDevicesPage::sweepFound);
    connect(&m_sweep, &net::NetworkSweep::progress, this, &FindDevicesPage::sweepProgress);
    connect(&m_sweep, &net::NetworkSweep::finished, this, &FindDevicesPage::sweepFinished);
}

FindDevicesPage::~FindDevicesPage() = default;

void FindDevicesPage::guarded(void (FindDevicesPage::*handler)())
{
    try {
        (this->*handler)();
    } catch (const std::exception& error) {
        m_context.dialogs.showError(core::DefaultErrorText(QString::fromUtf8(error.what())));
    }
}

void FindDevicesPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_rangeEdited && !running())
        guarded(&FindDevicesPage::fillDefaultRange);
    guarded(&FindDevicesPage::updateRangeHint);
    guarded(&FindDevicesPage::updateStatuses);
}

void FindDevicesPage::stop()
{
    if (!running())
        return;
    m_sweep.stop();
    sweepEnded();
}

void FindDevicesPage::setPlanRunning(bool planRunning)
{
    m_planRunning = planRunning;
    updateButtons();
}

bool FindDevicesPage::takesEnter(const QWidget* focused) const
{
    return focused == ui->tvFound;
}

void FindDevicesPage::btnFindClick()
{
    if (running()) {
        stop();
        return;
    }
    if (m_planRunning)
        return;
    startSweep();
}

// A range that is not one is refused before anything is sent.
void FindDevicesPage::startSweep()
{
    const std::variant<net::SweepRange, net::SweepRangeFault> range = net::ParseSweepRange(
        ui->edtStartIP->text().trimmed().toStdString(), ui->edtEndIP->text().trimmed().toStdString());
    if (const auto* fault = std::get_if<net::SweepRangeFault>(&range)) {
        m_context.dialogs.notice(RangeFaultText(*fault));
        return;
    }
    const std::vector<net::LocalIpv4Address> local = m_context.localInterfaces.ipv4Addresses();
    const auto total = static_cast<int>(net::SweptAddresses(std::get<net::SweepRange>(range), local).size());
    m_identities = PlanIdentities(m_planRows());
    m_model.clear();
    updateLbFound();
    ui->pbFind->setRange(0, std::max(total, 1));
    ui->pbFind->setValue(0);
    m_sweep.start(std::get<net::SweepRange>(range), local);
    updateButtons();
    Q_EMIT runningChanged(true);
}

void FindDevicesPage::sweepFound(const net::SweepFinding& finding)
{
    FoundDevice device;
    device.address = finding.address;
    device.mac = finding.mac;
    device.roundTrip = finding.roundTrip;
    device.ownAddress = finding.ownAddress;
    device.foundAt = QDateTime::currentDateTime();
    if (finding.mac) {
        device.maker = core::MakerName(core::RegistryMakers(), *finding.mac);
        const auto seen = m_lastSeen.constFind(finding.address);
        device.macChanged = seen != m_lastSeen.cend() && *seen != *finding.mac;
        m_lastSeen.insert(finding.address, *finding.mac);
    }
    device.status = m_identities.status(device, m_context.downloads.configuredBoxes());
    m_model.add(device);
    updateLbFound();
}

void FindDevicesPage::sweepProgress(int done, int total)
{
    ui->pbFind->setRange(0, std::max(total, 1));
    ui->pbFind->setValue(done);
}

void FindDevicesPage::sweepFinished(const std::string& reason)
{
    sweepEnded();
    if (!reason.empty())
        m_context.dialogs.notice(
            QCoreApplication::translate("FindDevicesPage", "查找未完成：%1").arg(QString::fromStdString(reason)));
}

void FindDevicesPage::sweepEnded()
{
    updateButtons();
    Q_EMIT runningChanged(false);
}

void FindDevicesPage::btnExportListClick()
{
    const QString path = m_context.dialogs.askSaveCsvFileName(ListName);
    if (path.isEmpty())
        return;
    try {
        core::WriteCsvFile(path, FoundList(devicesInViewOrder()));
    } catch (const std::runtime_error& error) {
        m_context.dialogs.notice(
            QCoreApplication::translate("FindDevicesPage", "导出列表失败：%1").arg(QString::fromUtf8(error.what())));
    }
}

// The PC's own addresses are no box to configure.
void FindDevicesPage::btnAddToPlanClick()
{
    std::vector<FoundBox> boxes;
    for (const FoundDevice* device : selectedDevices()) {
        if (!device->ownAddress)
            boxes.push_back({ DottedText(device->address), MacOf(device->mac) });
    }
    if (!boxes.empty())
        Q_EMIT addedToPlan(boxes);
}

void FindDevicesPage::tvFoundActivated()
{
    const QModelIndex current = ui->tvFound->currentIndex();
    if (current.isValid())
        Q_EMIT deviceOpened(DottedText(m_model.row(m_sorted.mapToSource(current).row()).address));
}

void FindDevicesPage::fillDefaultRange()
{
    const std::optional<net::Ipv4Address> base
        = RangeBase(m_context.devicePageSettings().edtCurrIP, m_context.localInterfaces.ipv4Addresses());
    if (!base)
        return;
    const net::SweepRange range = net::DefaultSweepRange(*base);
    ui->edtStartIP->setText(DottedText(range.first));
    ui->edtEndIP->setText(DottedText(range.last));
}

// As the device page's hint: a range outside the PC's subnets is still swept, through the gateway.
void FindDevicesPage::updateRangeHint()
{
    const std::vector<net::LocalIpv4Address> local = m_context.localInterfaces.ipv4Addresses();
    ui->LbRangeHint->setVisible(net::OutsideLocalSubnets(ui->edtStartIP->text().trimmed().toStdString(), local)
        || net::OutsideLocalSubnets(ui->edtEndIP->text().trimmed().toStdString(), local));
}

void FindDevicesPage::updateButtons()
{
    ui->btnFind->setText(running() ? QCoreApplication::translate("FindDevicesPage", "停止")
                                   : QCoreApplication::translate("FindDevicesPage", "开始查找"));
    ui->btnFind->setEnabled(running() || !m_planRunning);
    ui->edtStartIP->setEnabled(!running());
    ui->edtEndIP->setEnabled(!running());
}

// The plan and the boxes configured may have changed since the sweep.
void FindDevicesPage::updateStatuses()
{
    m_identities = PlanIdentities(m_planRows());
    std::vector<core::Text> statuses;
    statuses.reserve(m_model.rows().size());
    for (const FoundDevice& device : m_model.rows())
        statuses.push_back(m_identities.status(device, m_context.downloads.configuredBoxes()));
    m_model.setStatuses(statuses);
}

void FindDevicesPage::updateLbFound()
{
    const auto boxes = std::count_if(
        m_model.rows().cbegin(), m_model.rows().cend(), [](const FoundDevice& device) { return !device.ownAddress; });
    ui->LbFound->setText(QCoreApplication::translate("FindDevicesPage", "找到 %1 台设备").arg(boxes));
}

std::vector<const FoundDevice*> FindDevicesPage::selectedDevices() const
{
    QModelIndexList selected = ui->tvFound->selectionModel()->selectedRows();
    std::sort(selected.begin(), selected.end(),
        [](const QModelIndex& left, const QModelIndex& right) { return left.row() < right.row(); });
    std::vector<const FoundDevice*> devices;
    for (const QModelIndex& index : selected)
        devices.push_back(&m_model.row(m_sorted.mapToSource(index).row()));
    return devices;
}

std::vector<const FoundDevice*> FindDevicesPage::devicesInViewOrder() const
{
    std::vector<const FoundDevice*> devices;
    for (int row = 0; row < m_sorted.rowCount(); ++row)
        devices.push_back(&m_model.row(m_sorted.mapToSource(m_sorted.index(row, 0)).row()));
    return devices;
}

} // namespace gui
