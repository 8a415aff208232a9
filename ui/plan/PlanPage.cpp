#include "ui/plan/PlanPage.h"

#include "core/files/CsvFile.h"
#include "core/plan/DeviceMac.h"
#include "core/plan/DownloadAllRefusal.h"
#include "core/plan/PlanLoad.h"
#include "core/plan/PlanTable.h"
#include "core/text/DefaultErrorText.h"
#include "protocol/AddressEncoding.h"
#include "protocol/TextToInt.h"
#include "ui/AddressInUse.h"
#include "ui/CheckTexts.h"
#include "ui/Dialogs.h"
#include "ui/LocalInterfaces.h"
#include "ui/plan/PlanImportJob.h"
#include "ui/plan/ui_PlanPage.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHeaderView>
#include <QScopeGuard>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <variant>

namespace gui
{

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
// 全部核对 asks this many addresses at once: a plan of hundreds is answered in seconds, and the system is never
// asked for more sockets or echoes than a few.
constexpr int AskedAtOnce = 64;
// Rows that cannot be asked (no address, or not one device's) are settled this many at a time.
constexpr int SettledAtOnce = 256;
// While 全部下载 waits for an answer, or 导入清单 for its plan, the window is looked after this often, so that the
// progress box shows in time.
constexpr std::chrono::milliseconds RunWaitTick(50);

const core::Text Checking = core::Text::translate("PlanPage", "正在核对 …");
const core::Text NotOneDevice = core::Text::translate("PlanPage", "不是单个设备的地址，未核对");

// A plan file larger than this, some thousands of rows, may take longer than a moment to read: it gets the
// progress box and its Cancel.
constexpr qint64 LargePlanBytes = 1024 * 1024;

// The row's check as the check after its download ended; nothing for a check the closing window ended.
std::optional<core::RowCheck> RowCheckOf(const net::CheckResult& result)
{
    using Kind = net::CheckResult::Kind;
    using State = core::RowCheck::State;
    switch (result.kind) {
    case Kind::Answered:
        return core::RowCheck { State::Answered, CheckRecordText(result) };
    case Kind::AnotherDevice:
    case Kind::Silent:
    case Kind::CannotCheck:
        return core::RowCheck { State::NotAnswered, CheckRecordText(result) };
    case Kind::Superseded:
        return core::RowCheck { State::None, CheckRecordText(result) };
    case Kind::Cancelled:
        break;
    }
    return std::nullopt;
}

// A row whose new address cannot be asked, and the reason: the conversion's message or the system's.
core::Text CannotCheck(const QString& reason)
{
    return core::Text::translate("PlanPage", "无法核对：") + core::Text::plain(reason);
}

// The row's 更新后设备IP as the command carries it, or the conversion's message.
std::variant<net::Ipv4Address, QString> NewAddressOfRow(const core::DeviceSettings& settings)
{
    try {
        return net::AddressOfOctets(protocol::IPstrToOctets(protocol::TrimControl(settings.edtUpip.toStdString())));
    } catch (const protocol::ConversionError& error) {
        return QString::fromUtf8(error.what());
    }
}

// The box a row's plan names, or nothing.
QString NamedBox(const core::PlanRow& row)
{
    return core::NormalizedMac(row.settings.deviceMac);
}

// Lets the window run until ready() holds, with the progress box going; false once the operator cancelled.
bool WaitWithProgress(Progress& progress, int done, const std::function<bool()>& ready)
{
    QTimer tick;
    tick.start(RunWaitTick);
    while (!ready()) {
        if (!progress.advance(done))
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeUserInputEvents);
    }
    return true;
}

// Lets the window run until the import's job has finished, with the progress box going where there is one; false
// once the operator cancelled, also at the last moment.
bool WaitForImport(Progress* progress, const PlanImportJob& job)
{
    QTimer tick;
    tick.start(RunWaitTick);
    for (;;) {
        if (progress && !progress->advance(job.done()))
            return false;
        if (job.isFinished())
            return true;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeUserInputEvents);
    }
}

} // namespace

PlanPage::PlanPage(const PageContext& context, QWidget* parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::PlanPage>())
    , m_context(context)
{
    ui->setupUi(this);
    m_view.setSourceModel(&m_model);
    ui->tvPlan->setModel(&m_view);
    // The plan's order until a header is clicked.
    ui->tvPlan->horizontalHeader()->setSortIndicator(core::PlanNumberColumn, Qt::AscendingOrder);
    ui->tvPlan->setSortingEnabled(true);
    ui->tvPlan->pinColumnsFrom(core::PlanDownloadColumn);
    fitColumns();
    // The summary's line is the table's until a run has ended.
    ui->LbRun->hide();
    ui->tvPlan->horizontalHeader()->setResizeContentsPrecision(RowsMeasuredForWidths);
    connect(ui->btnImportPlan, &QPushButton::clicked, this, [this] { guarded(&PlanPage::btnImportPlanClick); });
    connect(ui->btnSaveTemplate, &QPushButton::clicked, this, [this] { guarded(&PlanPage::btnSaveTemplateClick); });
    connect(ui->btnDownloadRow, &QPushButton::clicked, this, [this] { guarded(&PlanPage::btnDownloadRowClick); });
    connect(ui->btnDownloadAll, &QPushButton::clicked, this, [this] { guarded(&PlanPage::btnDownloadAllClick); });
    connect(ui->btnCheckAll, &QPushButton::clicked, this, [this] { guarded(&PlanPage::btnCheckAllClick); });
    connect(ui->btnExportReport, &QPushButton::clicked, this, [this] { guarded(&PlanPage::btnExportReportClick); });
    connect(ui->chkUnfinished, &QCheckBox::toggled, this, [this](bool checked) { m_view.setUnfinishedOnly(checked); });
    connect(&m_model, &QAbstractItemModel::modelReset, this, [this] { guarded(&PlanPage::updateLbAnswered); });
    connect(&m_model, &QAbstractItemModel::dataChanged, this, [this] { guarded(&PlanPage::updateLbAnswered); });
    connect(&m_model, &QAbstractItemModel::dataChanged, this, [this] { guarded(&PlanPage::updateLbRun); });
}

PlanPage::~PlanPage() = default;

void PlanPage::guarded(void (PlanPage::*handler)())
{
    try {
        (this->*handler)();
    } catch (const std::exception& error) {
        m_context.dialogs.showError(core::DefaultErrorText(QString::fromUtf8(error.what())));
    }
}

void PlanPage::abandonDownloads()
{
    m_rowDownload.reset();
    m_runSends = false;
    tellRunning();
}

void PlanPage::appendFound(const std::vector<FoundBox>& boxes)
{
    const core::DeviceSettings pageSettings = m_context.devicePageSettings();
    std::vector<core::PlanRow> rows;
    for (const FoundBox& box : boxes) {
        core::PlanRow row;
        row.settings = pageSettings;
        row.settings.edtCurrIP = box.ip;
        row.settings.edtUpip = box.ip;
        row.settings.deviceMac = box.mac;
        rows.push_back(std::move(row));
    }
    const int first = m_model.rowCount();
    m_model.appendRows(std::move(rows));
    fitColumns();
    if (first < m_model.rowCount())
        ui->tvPlan->setCurrentIndex(m_model.index(first, core::PlanNumberColumn));
}

void PlanPage::setSweepRunning(bool sweeping)
{
    m_sweeping = sweeping;
    ui->btnDownloadAll->setEnabled(!sweeping);
    ui->btnCheckAll->setEnabled(!sweeping);
}

void PlanPage::tellRunning()
{
    if (running() == m_toldRunning)
        return;
    m_toldRunning = running();
    Q_EMIT runningChanged(m_toldRunning);
}

bool PlanPage::tableHolds(const QWidget* focused) const
{
    return focused == ui->tvPlan || ui->tvPlan->isAncestorOf(focused);
}

// The plan is read and tested off the window's thread; a large one behind a progress box, which shows once it takes
// longer than a moment and whose Cancel leaves the table as it was. A press while a plan is being read does nothing.
void PlanPage::btnImportPlanClick()
{
    if (m_runSends || m_importing || !mayReplaceResults())
        return;
    const QString path = m_context.dialogs.askOpenCsvFileName();
    if (path.isEmpty())
        return;
    m_importing = true;
    const auto importEnds = qScopeGuard([this] { m_importing = false; });
    auto job = std::make_unique<PlanImportJob>(path, m_context.devicePageSettings(), this);
    const std::unique_ptr<Progress> progress = QFileInfo(path).size() > LargePlanBytes
        ? m_context.dialogs.startProgress(
            QCoreApplication::translate("PlanPage", "正在导入清单……"), core::PlanLoadSteps)
        : nullptr;
    if (!WaitForImport(progress.get(), *job)) {
        job.release()->abandon();
        return;
    }
    std::variant<core::LoadedPlan, QString> plan = job->take();
    if (const auto* notice = std::get_if<QString>(&plan)) {
        m_context.dialogs.notice(*notice);
        return;
    }
    abandonDownloads();
    m_rowsToAsk.clear();
    m_runRows.clear();
    ui->LbRun->hide();
    job.release()->discard(m_model.setPlan(std::get<core::LoadedPlan>(std::move(plan))));
    fitColumns();
    selectPendingRowFrom(0);
}

void PlanPage::btnSaveTemplateClick()
{
    const QString path = m_context.dialogs.askSaveCsvFileName(TemplateName);
    if (path.isEmpty())
        return;
    try {
        core::WriteCsvFile(path, core::PlanTemplate(m_context.devicePageSettings()));
    } catch (const std::runtime_error& error) {
        m_context.dialogs.notice(
            QCoreApplication::translate("PlanPage", "清单模板保存失败：") + QString::fromUtf8(error.what()));
    }
}

// Sends the selected row as the device page sends its download, asking first whether its new address is in use.
// A press while a row waits for that answer does nothing, so the installer may press again as soon as the next
// device is plugged in.
void PlanPage::btnDownloadRowClick()
{
    const int row = currentRow();
    if (m_rowDownload || m_runSends || row < 0 || !m_model.row(row).fault.isEmpty())
        return;
    const core::DeviceSettings settings = m_model.row(row).settings;
    Download download;
    try {
        download
            = m_context.downloads.prepare(settings, protocol::BuildTerminalConfigCommand(core::CommandFields(settings)),
                m_context.localInterfaces.ipv4Addresses());
    } catch (const std::runtime_error& error) { // a field that does not convert, a name that does not resolve
        downloadFailed(row, QString::fromUtf8(error.what()));
        return;
    }
    if (!download.asksAnything()) {
        if (sendRow(row, download))
            selectPendingRowAfter(row);
        return;
    }
    m_rowDownload = RowDownload { m_model.plan(), row, settings, m_context.downloads.ask(std::move(download)) };
    PendingDownload* pending = m_rowDownload->pending.get();
    connect(pending, &PendingDownload::answered, this, [this] { guarded(&PlanPage::rowInUseAnswered); });
    const std::uint64_t plan = m_model.plan();
    connect(pending, &PendingDownload::waiting, this, [this, plan, row](const core::Text& text) {
        if (plan == m_model.plan())
            m_model.setStatement(row, text);
    });
    connect(pending, &PendingDownload::gaveUp, this, [this, plan, row](const core::Text& text) {
        m_rowDownload.reset();
        if (plan == m_model.plan())
            m_model.setStatement(row, text);
    });
}

// What goes out is what was built before the wait; a row edited meanwhile is left for the next press.
void PlanPage::rowInUseAnswered()
{
    const RowDownload waited = std::move(*m_rowDownload);
    m_rowDownload.reset();
    const Download& download = waited.pending->download();
    if (!m_context.downloads.mayGoAhead(download)) {
        ui->btnDownloadRow->setFocus();
        return;
    }
    if (waited.plan != m_model.plan() || m_model.row(waited.row).settings != waited.settings)
        return;
    if (sendRow(waited.row, download))
        selectPendingRowAfter(waited.row);
}

// Every row that waits, in order, each asked first as 下载本行 asks; nothing when their order would put two devices
// on one address. Rows that name their box are left out of that test: they are sent as their boxes turn up.
void PlanPage::btnDownloadAllClick()
{
    if (m_rowDownload || m_runSends || m_sweeping)
        return;
    std::vector<int> inOrder;
    std::vector<int> byBox;
    for (int row = 0; row < m_model.rowCount(); ++row) {
        if (core::IsPending(m_model.row(row)))
            (NamedBox(m_model.row(row)).isEmpty() ? inOrder : byBox).push_back(row);
    }
    if (inOrder.empty() && byBox.empty())
        return;
    if (const std::optional<QString> refusal = core::DownloadAllRefusal(m_model.rows(), inOrder)) {
        m_context.dialogs.notice(*refusal);
        return;
    }

    m_runSends = true;
    tellRunning();
    const auto runEnds = qScopeGuard([this] {
        m_runSends = false;
        tellRunning();
    });
    const std::uint64_t plan = m_model.plan();
    std::vector<int> runRows = inOrder;
    runRows.insert(runRows.end(), byBox.begin(), byBox.end());
    const auto summary = qScopeGuard([this, plan, runRows] { showRunSummary(plan, runRows); });
    const int rows = static_cast<int>(runRows.size());
    const std::unique_ptr<Progress> progress
        = m_context.dialogs.startProgress(QCoreApplication::translate("PlanPage", "正在下载清单……"), rows);
    int done = 0;
    for (const int row : inOrder) {
        if (!progress->advance(done) || !m_runSends || plan != m_model.plan() || !downloadInRun(*progress, done, row))
            return;
        ++done;
    }
    if (!matchBoxes(*progress, done, std::move(byBox)))
        return;
    progress->advance(rows);
}

// One row of 全部下载, asked first as 下载本行 asks; false when the run ends here.
bool PlanPage::downloadInRun(Progress& progress, int done, int row)
{
    showRow(row);
    Download download;
    try {
        const core::DeviceSettings& settings = m_model.row(row).settings;
        download
            = m_context.downloads.prepare(settings, protocol::BuildTerminalConfigCommand(core::CommandFields(settings)),
                m_context.localInterfaces.ipv4Addresses());
    } catch (const std::runtime_error& error) { // a field that does not convert, a name that does not resolve
        downloadFailed(row, QString::fromUtf8(error.what()));
        return true;
    }
    if (download.asksAnything()) {
        const std::unique_ptr<PendingDownload> pending = m_context.downloads.ask(std::move(download));
        bool answered = false;
        std::optional<core::Text> gaveUp;
        connect(pending.get(), &PendingDownload::answered, this, [&answered] { answered = true; });
        connect(pending.get(), &PendingDownload::waiting, this,
            [this, row](const core::Text& text) { m_model.setStatement(row, text); });
        connect(pending.get(), &PendingDownload::gaveUp, this, [&gaveUp](const core::Text& text) { gaveUp = text; });
        if (!WaitWithProgress(progress, done, [&] { return answered || gaveUp; }) || !m_runSends)
            return false;
        if (gaveUp) {
            m_model.setStatement(row, *gaveUp);
            return true;
        }
        download = pending->download();
        // No box to configure at this row's address: the run goes on with the next one.
        if (download.nothingAtCurrent()) {
            m_model.setStatement(row, core::Text::translate("PlanPage", "当前设备IP 无应答，未下载"));
            return true;
        }
        if (!m_context.downloads.mayGoAhead(download))
            return false;
    }
    sendRow(row, download);
    return true;
}

// Rows that name their box, sent in the order the boxes turn up: every second each of their current addresses is
// asked who is there, and a box that is a waiting row's is sent that row. Ends when every row is sent, or when the
// operator stops it; rows still waiting stay 待下载. A box sent once in the run is not sent again.
bool PlanPage::matchBoxes(Progress& progress, int done, std::vector<int> waiting)
{
    const std::uint64_t plan = m_model.plan();
    // Each current address once for the run, not at every round: a name would be looked up every second.
    std::map<QString, net::Ipv4Address> addresses;
    for (const int row : waiting) {
        const QString& host = m_model.row(row).settings.edtCurrIP;
        if (addresses.contains(host))
            continue;
        try {
            addresses.emplace(host, net::UdpEndpoint::resolve(host));
        } catch (const std::runtime_error&) { // a name that does not resolve: the row's own download says so
            addresses.emplace(host, 0);
        }
    }
    QSet<QString> sentBoxes;
    while (!waiting.empty()) {
        if (!progress.advance(done) || !m_runSends || plan != m_model.plan())
            return false;
        std::map<QString, net::Ipv4Address> currents;
        for (const int row : waiting) {
            const QString& host = m_model.row(row).settings.edtCurrIP;
            currents.emplace(host, addresses.at(host));
        }
        QElapsedTimer sinceAsked;
        sinceAsked.start();
        // Shared with the probe, which may answer after a run that was ended.
        const auto atCurrent = std::make_shared<std::map<QString, std::optional<net::MacAddress>>>();
        const auto asked = std::make_shared<int>(0);
        for (const auto& [host, address] : currents) {
            if (address == 0)
                continue;
            ++*asked;
            m_context.echoProbe.probe(address, 1, m_context.downloads.identityTiming().askEvery, this,
                [atCurrent, asked, host](const net::EchoOutcome& outcome) {
                    (*atCurrent)[host] = outcome.mac;
                    --*asked;
                });
        }
        if (!WaitWithProgress(progress, done, [&] { return *asked == 0; }))
            return false;

        std::vector<int> stillWaiting;
        for (const int row : waiting) {
            const core::PlanRow& planRow = m_model.row(row);
            const QString box = NamedBox(planRow);
            const std::optional<net::MacAddress> there = (*atCurrent)[planRow.settings.edtCurrIP];
            if (!there || MacOf(there) != box || sentBoxes.contains(box)) {
                stillWaiting.push_back(row);
                continue;
            }
            if (!downloadInRun(progress, done, row))
                return false;
            sentBoxes.insert(box);
            ++done;
        }
        const bool sentAny = stillWaiting.size() < waiting.size();
        waiting = std::move(stillWaiting);
        if (waiting.empty())
            break;
        // Once a second, however quickly the boxes answered.
        const std::chrono::milliseconds every = m_context.downloads.identityTiming().askEvery;
        if (!sentAny && !WaitWithProgress(progress, done, [&] {
                return std::chrono::milliseconds(sinceAsked.elapsed()) >= every;
            }))
            return false;
    }
    return true;
}

// Asks every row's new address whether it answers, as the warning before a download asks, a few at a time; 下载
// stays as it is.
void PlanPage::btnCheckAllClick()
{
    if (m_rowsAsked > 0 || !m_rowsToAsk.empty() || m_sweeping)
        return;
    m_runRows.clear();
    m_model.setEveryCheck({ core::RowCheck::State::Running, Checking });
    for (int row = 0; row < m_model.rowCount(); ++row)
        m_rowsToAsk.push_back(row);
    askNextRows();
}

// Rows that need no echo are settled at once, a bounded number per pass, so that a plan of many such rows leaves
// the window its events in between.
void PlanPage::askNextRows()
{
    const std::vector<net::LocalIpv4Address> localAddresses = m_context.localInterfaces.ipv4Addresses();
    int settled = 0;
    while (m_rowsAsked < AskedAtOnce && !m_rowsToAsk.empty()) {
        if (settled == SettledAtOnce) {
            QTimer::singleShot(0, this, [this] { guarded(&PlanPage::askNextRows); });
            return;
        }
        const int row = m_rowsToAsk.front();
        m_rowsToAsk.pop_front();
        const std::variant<net::Ipv4Address, QString> address = NewAddressOfRow(m_model.row(row).settings);
        if (const auto* fault = std::get_if<QString>(&address)) {
            m_model.setCheck(row, { core::RowCheck::State::NotAnswered, CannotCheck(*fault) });
            ++settled;
            continue;
        }
        const net::Ipv4Address newAddress = std::get<net::Ipv4Address>(address);
        if (!net::IsSingleDeviceAddress(newAddress, localAddresses)) {
            m_model.setCheck(row, { core::RowCheck::State::None, NotOneDevice });
            ++settled;
            continue;
        }
        ++m_rowsAsked;
        const std::uint64_t plan = m_model.plan();
        m_context.echoProbe.probe(newAddress, InUseEchoes, InUseWithin, this,
            [this, plan, row](const net::EchoOutcome& outcome) { rowAsked(plan, row, outcome); });
    }
    tellRunning();
}

void PlanPage::rowAsked(std::uint64_t plan, int row, const net::EchoOutcome& outcome)
{
    --m_rowsAsked;
    if (plan == m_model.plan()) {
        const QString mac = MacOf(outcome.mac);
        const QString identity = core::RowIdentity(m_model.row(row));
        if (outcome.kind == net::EchoOutcome::Kind::Failed)
            m_model.setCheck(
                row, { core::RowCheck::State::NotAnswered, CannotCheck(QString::fromStdString(outcome.reason)) });
        else if (AddressInUse(outcome) && !identity.isEmpty() && !mac.isEmpty() && mac != identity)
            m_model.setCheck(row,
                { core::RowCheck::State::AnotherDevice,
                    core::Text::translate("PlanPage", "另一台设备应答（MAC %1，应为 %2）").arg(mac).arg(identity) },
                mac);
        else if (AddressInUse(outcome))
            m_model.setCheck(
                row, { core::RowCheck::State::Answered, core::Text::translate("PlanPage", "已应答") }, mac);
        else
            m_model.setCheck(row, { core::RowCheck::State::NotAnswered, core::Text::translate("PlanPage", "无应答") });
    }
    guarded(&PlanPage::askNextRows);
}

void PlanPage::btnExportReportClick()
{
    const QString path = m_context.dialogs.askSaveCsvFileName(ReportName);
    if (path.isEmpty())
        return;
    try {
        core::WriteCsvFile(path, core::PlanReport(m_model.rows(), m_model.ownColumns()));
    } catch (const std::runtime_error& error) {
        m_context.dialogs.notice(
            QCoreApplication::translate("PlanPage", "导出报告失败：") + QString::fromUtf8(error.what()));
    }
}

// A row whose download could not be made: its 下载 and its record line say why.
void PlanPage::downloadFailed(int row, const QString& reason)
{
    m_context.downloads.recordFailedDownload(m_model.row(row).settings, reason);
    m_model.setDownload(row, core::RowDownload::SendFailed, core::Text::plain(OneLine(reason)));
}

// Sends a row's command, writes its record line and starts its check, as the device page does, showing in the
// row what became of it. False when the send failed.
bool PlanPage::sendRow(int row, const Download& download)
{
    const std::uint64_t plan = m_model.plan();
    const SentDownload sent = m_context.downloads.send(
        download, [this, plan, row](const net::AddressCheck&, const net::CheckResult& result) {
            rowCheckEnded(plan, row, result);
        });
    if (!sent.sent) {
        m_model.setDownload(row, core::RowDownload::SendFailed, core::Text::plain(sent.failure));
        return false;
    }
    if (sent.check)
        m_model.setCheck(row, { core::RowCheck::State::Running, Checking });
    else
        m_model.setCheck(row, { core::RowCheck::State::None, NotOneDevice });
    m_model.setDownload(row, core::RowDownload::Sent, core::Text::plain(sent.recordFailure));
    m_model.setIdentity(row, MacOf(download.identity()));
    return true;
}

// The row shows its check's end while the plan is the one it was sent from.
void PlanPage::rowCheckEnded(std::uint64_t plan, int row, const net::CheckResult& result)
{
    if (plan != m_model.plan())
        return;
    if (const std::optional<core::RowCheck> check = RowCheckOf(result))
        m_model.setCheck(row, *check, CheckRecordMac(result));
}

void PlanPage::fitColumns()
{
    ui->tvPlan->resizeColumnsToContents();
    ui->tvPlan->setColumnWidth(core::PlanDownloadColumn, DownloadColumnWidth);
    ui->tvPlan->setColumnWidth(core::PlanCheckColumn, CheckColumnWidth);
    ui->tvPlan->setColumnWidth(core::PlanMacColumn, MacColumnWidth);
}

void PlanPage::updateLbAnswered()
{
    QString text = QCoreApplication::translate("PlanPage", "已应答 %1 / %2")
                       .arg(m_model.answeredCount())
                       .arg(m_model.rowCount());
    if (const int another = m_model.anotherDeviceCount(); another > 0)
        text += QCoreApplication::translate("PlanPage", "，另一台设备 %1").arg(another);
    ui->LbAnswered->setText(text);
}

// Results of the table that a new plan would clear are only cleared when the operator agrees.
bool PlanPage::mayReplaceResults()
{
    const std::vector<core::PlanRow>& rows = m_model.rows();
    const bool results = std::any_of(rows.cbegin(), rows.cend(), [](const core::PlanRow& row) {
        return row.download != core::RowDownload::Pending || row.check.state != core::RowCheck::State::None;
    });
    return !results
        || m_context.dialogs.confirm(
            QCoreApplication::translate("PlanPage", "导入新清单将清除当前清单的下载和核对结果。继续吗？"));
}

// The row being sent comes into view, the table's columns where they are.
void PlanPage::showRow(int row)
{
    const int column = std::max(ui->tvPlan->columnAt(0), 0);
    ui->tvPlan->scrollTo(m_view.mapFromSource(m_model.index(row, column)));
}

// What became of a run's rows, once it has ended, and the answers counted once their checks have ended too.
void PlanPage::showRunSummary(std::uint64_t plan, const std::vector<int>& rows)
{
    if (plan != m_model.plan())
        return;
    int sent = 0;
    int failed = 0;
    for (const int row : rows) {
        sent += m_model.row(row).download == core::RowDownload::Sent ? 1 : 0;
        failed += m_model.row(row).download == core::RowDownload::SendFailed ? 1 : 0;
    }
    const int skipped = static_cast<int>(rows.size()) - sent - failed;
    ui->LbRun->setText(QCoreApplication::translate("PlanPage", "已发送 %1 行，失败 %2 行，跳过 %3 行")
                           .arg(sent)
                           .arg(failed)
                           .arg(skipped));
    ui->LbRun->show();
    m_runRows = rows;
    updateLbRun();
}

void PlanPage::updateLbRun()
{
    const bool checking = std::any_of(m_runRows.cbegin(), m_runRows.cend(),
        [this](int row) { return m_model.row(row).check.state == core::RowCheck::State::Running; });
    if (m_runRows.empty() || checking)
        return;
    m_runRows.clear();
    ui->LbRun->setText(ui->LbRun->text() + QCoreApplication::translate("PlanPage", "；") + ui->LbAnswered->text());
}

// The model's row of the view's current one, or -1.
int PlanPage::currentRow() const
{
    return m_view.mapToSource(ui->tvPlan->currentIndex()).row();
}

// The first row in the view's order from the given place on that waits to be sent, else the first one before it;
// the selection stays where it is when none waits.
void PlanPage::selectPendingRowFrom(int first)
{
    const int rows = m_view.rowCount();
    for (int step = 0; step < rows; ++step) {
        const QModelIndex shown = m_view.index((first + step) % rows, core::PlanNumberColumn);
        if (core::IsPending(m_model.row(m_view.mapToSource(shown).row()))) {
            ui->tvPlan->setCurrentIndex(shown);
            return;
        }
    }
}

// The next row to send after the model's row just sent, in the order the view shows.
void PlanPage::selectPendingRowAfter(int row)
{
    selectPendingRowFrom(m_view.mapFromSource(m_model.index(row, core::PlanNumberColumn)).row() + 1);
}

} // namespace gui
