#include "ui/plan/PlanPage.h"

#include "core/files/CsvFile.h"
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

#include <QCoreApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QScopeGuard>
#include <QTimer>

#include <chrono>
#include <functional>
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

const QString Checking = QStringLiteral("正在核对 …");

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

// The row's 更新后设备IP as the command carries it, or the conversion's message.
std::variant<net::Ipv4Address, QString> NewAddressOfRow(const core::DeviceSettings& settings)
{
    try {
        return net::AddressOfOctets(protocol::IPstrToOctets(protocol::TrimControl(settings.edtUpip.toStdString())));
    } catch (const protocol::ConversionError& error) {
        return QString::fromUtf8(error.what());
    }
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
    ui->tvPlan->setModel(&m_model);
    ui->tvPlan->pinColumnsFrom(core::PlanDownloadColumn);
    fitColumns();
    ui->tvPlan->horizontalHeader()->setResizeContentsPrecision(RowsMeasuredForWidths);
    connect(ui->btnImportPlan, &QPushButton::clicked, this, [this] { guarded(&PlanPage::btnImportPlanClick); });
    connect(ui->btnSaveTemplate, &QPushButton::clicked, this, [this] { guarded(&PlanPage::btnSaveTemplateClick); });
    connect(ui->btnDownloadRow, &QPushButton::clicked, this, [this] { guarded(&PlanPage::btnDownloadRowClick); });
    connect(ui->btnDownloadAll, &QPushButton::clicked, this, [this] { guarded(&PlanPage::btnDownloadAllClick); });
    connect(ui->btnCheckAll, &QPushButton::clicked, this, [this] { guarded(&PlanPage::btnCheckAllClick); });
    connect(ui->btnExportReport, &QPushButton::clicked, this, [this] { guarded(&PlanPage::btnExportReportClick); });
    connect(&m_model, &QAbstractItemModel::modelReset, this, [this] { guarded(&PlanPage::updateLbAnswered); });
    connect(&m_model, &QAbstractItemModel::dataChanged, this, [this] { guarded(&PlanPage::updateLbAnswered); });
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
        row.deviceMac = box.mac;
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

// The plan is read and tested off the window's thread; a large one behind a progress box, which shows once it takes
// longer than a moment and whose Cancel leaves the table as it was. A press while a plan is being read does nothing.
void PlanPage::btnImportPlanClick()
{
    if (m_runSends || m_importing)
        return;
    const QString path = m_context.dialogs.askOpenCsvFileName();
    if (path.isEmpty())
        return;
    m_importing = true;
    const auto importEnds = qScopeGuard([this] { m_importing = false; });
    auto job = std::make_unique<PlanImportJob>(path, m_context.devicePageSettings(), this);
    const std::unique_ptr<Progress> progress = QFileInfo(path).size() > LargePlanBytes
        ? m_context.dialogs.startProgress(QStringLiteral("正在导入清单……"), core::PlanLoadSteps)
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
        m_context.dialogs.notice(QStringLiteral("清单模板保存失败：") + QString::fromUtf8(error.what()));
    }
}

// Sends the selected row as the device page sends its download, asking first whether its new address is in use.
// A press while a row waits for that answer does nothing, so the installer may press again as soon as the next
// device is plugged in.
void PlanPage::btnDownloadRowClick()
{
    const int row = ui->tvPlan->currentIndex().row();
    if (m_rowDownload || m_runSends || row < 0 || !m_model.row(row).fault.isEmpty())
        return;
    const core::DeviceSettings settings = m_model.row(row).settings;
    Download download;
    try {
        download
            = m_context.downloads.prepare(settings, protocol::BuildTerminalConfigCommand(core::CommandFields(settings)),
                m_context.localInterfaces.ipv4Addresses());
    } catch (const std::runtime_error&) { // a field that does not convert, a name that does not resolve
        m_model.setDownload(row, core::RowDownload::SendFailed);
        return;
    }
    if (!download.asksAnything()) {
        if (sendRow(row, download))
            selectPendingRowFrom(row + 1);
        return;
    }
    m_rowDownload = RowDownload { m_model.plan(), row, settings, m_context.downloads.ask(std::move(download)) };
    PendingDownload* pending = m_rowDownload->pending.get();
    connect(pending, &PendingDownload::answered, this, [this] { guarded(&PlanPage::rowInUseAnswered); });
    const std::uint64_t plan = m_model.plan();
    connect(pending, &PendingDownload::waiting, this, [this, plan, row](const QString& text) {
        if (plan == m_model.plan())
            m_model.setStatement(row, text);
    });
    connect(pending, &PendingDownload::gaveUp, this, [this, plan, row](const QString& text) {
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
        selectPendingRowFrom(waited.row + 1);
}

// Every row that waits, in order, each asked first as 下载本行 asks; nothing when their order would put two devices
// on one address.
void PlanPage::btnDownloadAllClick()
{
    if (m_rowDownload || m_runSends || m_sweeping)
        return;
    std::vector<int> toSend;
    for (int row = 0; row < m_model.rowCount(); ++row) {
        if (core::IsPending(m_model.row(row)))
            toSend.push_back(row);
    }
    if (toSend.empty())
        return;
    if (const std::optional<QString> refusal = core::DownloadAllRefusal(m_model.rows(), toSend)) {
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
    const std::unique_ptr<Progress> progress
        = m_context.dialogs.startProgress(QStringLiteral("正在下载清单……"), static_cast<int>(toSend.size()));
    for (int done = 0; done < static_cast<int>(toSend.size()); ++done) {
        if (!progress->advance(done) || !m_runSends || plan != m_model.plan())
            return;
        const int row = toSend[static_cast<std::size_t>(done)];
        Download download;
        try {
            const core::DeviceSettings& settings = m_model.row(row).settings;
            download = m_context.downloads.prepare(settings,
                protocol::BuildTerminalConfigCommand(core::CommandFields(settings)),
                m_context.localInterfaces.ipv4Addresses());
        } catch (const std::runtime_error&) { // a field that does not convert, a name that does not resolve
            m_model.setDownload(row, core::RowDownload::SendFailed);
            continue;
        }
        if (download.asksAnything()) {
            const std::unique_ptr<PendingDownload> pending = m_context.downloads.ask(std::move(download));
            bool answered = false;
            std::optional<QString> gaveUp;
            connect(pending.get(), &PendingDownload::answered, this, [&answered] { answered = true; });
            connect(pending.get(), &PendingDownload::waiting, this,
                [this, row](const QString& text) { m_model.setStatement(row, text); });
            connect(pending.get(), &PendingDownload::gaveUp, this, [&gaveUp](const QString& text) { gaveUp = text; });
            if (!WaitWithProgress(*progress, done, [&] { return answered || gaveUp; }) || !m_runSends)
                return;
            if (gaveUp) {
                m_model.setStatement(row, *gaveUp);
                continue;
            }
            download = pending->download();
            // No box to configure at this row's address: the run goes on with the next one.
            if (download.nothingAtCurrent()) {
                m_model.setStatement(row, QStringLiteral("当前设备IP 无应答，未下载"));
                continue;
            }
            if (!m_context.downloads.mayGoAhead(download))
                return;
        }
        sendRow(row, download);
    }
    progress->advance(static_cast<int>(toSend.size()));
}

// Asks every row's new address whether it answers, as the warning before a download asks, a few at a time; 下载
// stays as it is.
void PlanPage::btnCheckAllClick()
{
    if (m_rowsAsked > 0 || !m_rowsToAsk.empty() || m_sweeping)
        return;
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
            m_model.setCheck(row, { core::RowCheck::State::NotAnswered, QStringLiteral("无法核对：") + *fault });
            ++settled;
            continue;
        }
        const net::Ipv4Address newAddress = std::get<net::Ipv4Address>(address);
        if (!net::IsSingleDeviceAddress(newAddress, localAddresses)) {
            m_model.setCheck(row, { core::RowCheck::State::None, QStringLiteral("不是单个设备的地址，未核对") });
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
        const QString& identity = m_model.row(row).identity;
        if (outcome.kind == net::EchoOutcome::Kind::Failed)
            m_model.setCheck(row,
                { core::RowCheck::State::NotAnswered,
                    QStringLiteral("无法核对：") + QString::fromStdString(outcome.reason) });
        else if (AddressInUse(outcome) && !identity.isEmpty() && !mac.isEmpty() && mac != identity)
            m_model.setCheck(row,
                { core::RowCheck::State::AnotherDevice,
                    QStringLiteral("另一台设备应答（MAC %1，应为 %2）").arg(mac, identity) },
                mac);
        else if (AddressInUse(outcome))
            m_model.setCheck(row, { core::RowCheck::State::Answered, QStringLiteral("已应答") }, mac);
        else
            m_model.setCheck(row, { core::RowCheck::State::NotAnswered, QStringLiteral("无应答") });
    }
    guarded(&PlanPage::askNextRows);
}

void PlanPage::btnExportReportClick()
{
    const QString path = m_context.dialogs.askSaveCsvFileName(ReportName);
    if (path.isEmpty())
        return;
    try {
        core::WriteCsvFile(path, core::PlanReport(m_model.rows()));
    } catch (const std::runtime_error& error) {
        m_context.dialogs.notice(QStringLiteral("导出报告失败：") + QString::fromUtf8(error.what()));
    }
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
        m_model.setDownload(row, core::RowDownload::SendFailed);
        return false;
    }
    if (sent.check)
        m_model.setCheck(row, { core::RowCheck::State::Running, Checking });
    else
        m_model.setCheck(row, { core::RowCheck::State::None, QStringLiteral("不是单个设备的地址，未核对") });
    m_model.setDownload(row, core::RowDownload::Sent, sent.recordFailure);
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
    QString text = QStringLiteral("已应答 %1 / %2").arg(m_model.answeredCount()).arg(m_model.rowCount());
    if (const int another = m_model.anotherDeviceCount(); another > 0)
        text += QStringLiteral("，另一台设备 %1").arg(another);
    ui->LbAnswered->setText(text);
}

// The first row from the given one on that waits to be sent, else the first one before it; the selection stays
// where it is when none waits.
void PlanPage::selectPendingRowFrom(int first)
{
    const int rows = m_model.rowCount();
    for (int step = 0; step < rows; ++step) {
        const int index = (first + step) % rows;
        if (core::IsPending(m_model.row(index))) {
            ui->tvPlan->setCurrentIndex(m_model.index(index, core::PlanNumberColumn));
            return;
        }
    }
}

} // namespace gui
