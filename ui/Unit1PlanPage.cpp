#include "ui/Unit1.h"

#include "core/files/CsvFile.h"
#include "core/plan/DownloadAllRefusal.h"
#include "core/plan/PlanImport.h"
#include "core/plan/PlanTable.h"
#include "core/record/RecordColumns.h"
#include "protocol/AddressEncoding.h"
#include "protocol/TextToInt.h"
#include "ui/AddressInUse.h"
#include "ui/CheckTexts.h"
#include "ui/Dialogs.h"
#include "ui_Unit1.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <variant>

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
// While 全部下载 waits for an answer the window is looked after this often, so that its progress box shows in time.
constexpr std::chrono::milliseconds RunWaitTick(50);

const QString Checking = QStringLiteral("正在核对 …");

// The row's check as the check after its download ended; nothing for a check the closing window ended.
std::optional<core::RowCheck> RowCheckOf(const net::CheckResult& result)
{
    using Kind = net::CheckResult::Kind;
    using State = core::RowCheck::State;
    switch (result.kind) {
    case Kind::Answered:
        return core::RowCheck { State::Answered, gui::CheckRecordText(result) };
    case Kind::AnotherDevice:
    case Kind::Silent:
    case Kind::CannotCheck:
        return core::RowCheck { State::NotAnswered, gui::CheckRecordText(result) };
    case Kind::Superseded:
        return core::RowCheck { State::None, gui::CheckRecordText(result) };
    case Kind::Cancelled:
        break;
    }
    return std::nullopt;
}

// The row's 更新后设备IP as the command carries it, or the conversion's message.
std::variant<net::Ipv4Address, QString> NewAddressOfRow(const core::DeviceSettings& settings)
{
    try {
        const protocol::Octets octets = protocol::IPstrToOctets(protocol::TrimControl(settings.edtUpip.toStdString()));
        return (net::Ipv4Address(octets[0]) << 24) | (octets[1] << 16) | (octets[2] << 8) | octets[3];
    } catch (const protocol::ConversionError& error) {
        return QString::fromUtf8(error.what());
    }
}

// Lets the window run until ready() holds, with the progress box going; false once the operator cancelled.
bool WaitWithProgress(gui::Progress& progress, int done, const std::function<bool()>& ready)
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

} // namespace

void TfrmMain::connectPlanPage()
{
    ui->tvPlan->setModel(&planModel);
    ui->tvPlan->pinColumnsFrom(core::PlanDownloadColumn);
    fitPlanColumns();
    ui->tvPlan->horizontalHeader()->setResizeContentsPrecision(RowsMeasuredForWidths);
    connect(ui->btnImportPlan, &QPushButton::clicked, this, [this] { guarded(&TfrmMain::btnImportPlanClick); });
    connect(ui->btnSaveTemplate, &QPushButton::clicked, this, [this] { guarded(&TfrmMain::btnSaveTemplateClick); });
    connect(ui->btnDownloadRow, &QPushButton::clicked, this, [this] { guarded(&TfrmMain::btnDownloadRowClick); });
    connect(ui->btnDownloadAll, &QPushButton::clicked, this, [this] { guarded(&TfrmMain::btnDownloadAllClick); });
    connect(ui->btnCheckAll, &QPushButton::clicked, this, [this] { guarded(&TfrmMain::btnCheckAllClick); });
    connect(ui->btnExportReport, &QPushButton::clicked, this, [this] { guarded(&TfrmMain::btnExportReportClick); });
    connect(&planModel, &QAbstractItemModel::modelReset, this, [this] { guarded(&TfrmMain::updateLbAnswered); });
    connect(&planModel, &QAbstractItemModel::dataChanged, this, [this] { guarded(&TfrmMain::updateLbAnswered); });
}

void TfrmMain::btnImportPlanClick()
{
    if (planRunSends)
        return;
    const QString path = dialogs.askOpenCsvFileName();
    if (path.isEmpty())
        return;
    std::variant<std::vector<core::DeviceSettings>, core::PlanImportFailure> plan
        = core::ReadPlanFile(path, devicePageSettings());
    if (const auto* failure = std::get_if<core::PlanImportFailure>(&plan)) {
        dialogs.notice(core::PlanImportMessage(*failure));
        return;
    }
    abandonPlanDownload();
    planRowsToAsk.clear();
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

// Sends the selected row as the device page sends its download, asking first whether its new address is in use.
// A press while a row waits for that answer does nothing, so the installer may press again as soon as the next
// device is plugged in.
void TfrmMain::btnDownloadRowClick()
{
    const int row = ui->tvPlan->currentIndex().row();
    if (planRowDownload || planRunSends || row < 0 || !planModel.row(row).fault.isEmpty())
        return;
    const core::DeviceSettings settings = planModel.row(row).settings;
    PlanRowDownload download { planModel.plan(), row, settings, {} };
    try {
        download.download
            = prepareDownload(settings, protocol::BuildTerminalConfigCommand(core::CommandFields(settings)));
    } catch (const std::runtime_error&) { // a name that does not resolve
        planModel.setDownload(row, core::RowDownload::SendFailed);
        return;
    }
    planRowDownload = std::move(download);
    if (!planRowDownload->download.asksInUse()) {
        sendPlanRow();
        return;
    }
    const quint64 wait = ++planRowWaits;
    echoProbe.probe(planRowDownload->download.newAddress, gui::InUseEchoes, gui::InUseWithin, this,
        [this, wait](const net::EchoOutcome& outcome) {
            if (!planRowDownload || wait != planRowWaits)
                return;
            planRowDownload->download.inUse = outcome;
            guarded(&TfrmMain::planRowInUseAnswered);
        });
}

void TfrmMain::planRowInUseAnswered()
{
    const PendingDownload& download = planRowDownload->download;
    if (gui::AddressInUse(download.inUse)
        && !dialogs.confirm(gui::AddressInUseQuestion(download.newAddress, download.inUse))) {
        planRowDownload.reset();
        ui->btnDownloadRow->setFocus();
        return;
    }
    sendPlanRow();
}

// What goes out is what was built before the wait; a row edited meanwhile is left for the next press.
void TfrmMain::sendPlanRow()
{
    const PlanRowDownload download = std::move(*planRowDownload);
    planRowDownload.reset();
    if (download.plan != planModel.plan() || planModel.row(download.row).settings != download.settings)
        return;
    if (sendPlanCommand(download.row, download.download))
        selectPendingRowFrom(download.row + 1);
}

// Every row that waits, in order, each asked first as 下载本行 asks; nothing when their order would put two devices
// on one address.
void TfrmMain::btnDownloadAllClick()
{
    if (planRowDownload || planRunSends)
        return;
    std::vector<int> toSend;
    for (int row = 0; row < planModel.rowCount(); ++row) {
        if (core::IsPending(planModel.row(row)))
            toSend.push_back(row);
    }
    if (toSend.empty())
        return;
    if (const std::optional<QString> refusal = core::DownloadAllRefusal(planModel.rows(), toSend)) {
        dialogs.notice(*refusal);
        return;
    }

    planRunSends = true;
    const auto runEnds = qScopeGuard([this] { planRunSends = false; });
    const std::uint64_t plan = planModel.plan();
    const std::unique_ptr<gui::Progress> progress
        = dialogs.startProgress(QStringLiteral("正在下载清单……"), static_cast<int>(toSend.size()));
    for (int done = 0; done < static_cast<int>(toSend.size()); ++done) {
        if (!progress->advance(done) || !planRunSends || plan != planModel.plan())
            return;
        const int row = toSend[static_cast<std::size_t>(done)];
        const core::DeviceSettings& settings = planModel.row(row).settings;
        PendingDownload download;
        try {
            download = prepareDownload(settings, protocol::BuildTerminalConfigCommand(core::CommandFields(settings)));
        } catch (const std::runtime_error&) { // a name that does not resolve
            planModel.setDownload(row, core::RowDownload::SendFailed);
            continue;
        }
        if (download.asksInUse()) {
            // Shared with the probe, which may answer after a run that was ended.
            const auto inUse = std::make_shared<std::optional<net::EchoOutcome>>();
            echoProbe.probe(download.newAddress, gui::InUseEchoes, gui::InUseWithin, this,
                [inUse](const net::EchoOutcome& outcome) { *inUse = outcome; });
            if (!WaitWithProgress(*progress, done, [&inUse] { return inUse->has_value(); }) || !planRunSends)
                return;
            download.inUse = **inUse;
            if (gui::AddressInUse(download.inUse)
                && !dialogs.confirm(gui::AddressInUseQuestion(download.newAddress, download.inUse)))
                return;
        }
        sendPlanCommand(row, download);
    }
    progress->advance(static_cast<int>(toSend.size()));
}

// Asks every row's new address whether it answers, as the warning before a download asks, a few at a time; 下载
// stays as it is.
void TfrmMain::btnCheckAllClick()
{
    if (planRowsAsked > 0 || !planRowsToAsk.empty())
        return;
    for (int row = 0; row < planModel.rowCount(); ++row) {
        planModel.setCheck(row, { core::RowCheck::State::Running, Checking });
        planRowsToAsk.push_back(row);
    }
    askNextPlanRows();
}

void TfrmMain::askNextPlanRows()
{
    while (planRowsAsked < AskedAtOnce && !planRowsToAsk.empty()) {
        const int row = planRowsToAsk.front();
        planRowsToAsk.pop_front();
        const std::variant<net::Ipv4Address, QString> address = NewAddressOfRow(planModel.row(row).settings);
        if (const auto* fault = std::get_if<QString>(&address)) {
            planModel.setCheck(row, { core::RowCheck::State::NotAnswered, QStringLiteral("无法核对：") + *fault });
            continue;
        }
        const net::Ipv4Address newAddress = std::get<net::Ipv4Address>(address);
        if (!net::IsSingleDeviceAddress(newAddress, localAddresses)) {
            planModel.setCheck(row, { core::RowCheck::State::None, QStringLiteral("不是单个设备的地址，未核对") });
            continue;
        }
        ++planRowsAsked;
        const std::uint64_t plan = planModel.plan();
        echoProbe.probe(newAddress, gui::InUseEchoes, gui::InUseWithin, this,
            [this, plan, row](const net::EchoOutcome& outcome) { planRowAsked(plan, row, outcome); });
    }
}

void TfrmMain::planRowAsked(std::uint64_t plan, int row, const net::EchoOutcome& outcome)
{
    --planRowsAsked;
    if (plan == planModel.plan()) {
        const QString mac = outcome.mac ? QString::fromStdString(net::MacText(*outcome.mac)) : QString();
        if (outcome.kind == net::EchoOutcome::Kind::Failed)
            planModel.setCheck(row,
                { core::RowCheck::State::NotAnswered,
                    QStringLiteral("无法核对：") + QString::fromStdString(outcome.reason) });
        else if (gui::AddressInUse(outcome))
            planModel.setCheck(row, { core::RowCheck::State::Answered, QStringLiteral("已应答") }, mac);
        else
            planModel.setCheck(row, { core::RowCheck::State::NotAnswered, QStringLiteral("无应答") });
    }
    guarded(&TfrmMain::askNextPlanRows);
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

// Sends a row's command, writes its record line and starts its check, as the device page does, showing in the
// row what became of it. False when the send failed.
bool TfrmMain::sendPlanCommand(int row, const PendingDownload& download)
{
    if (!sendCommand(download)) {
        planModel.setDownload(row, core::RowDownload::SendFailed);
        return false;
    }
    if (download.singleDevice) {
        net::AddressCheck* check = checks.start(download.sentTo, download.newAddress);
        const std::uint64_t plan = planModel.plan();
        connect(check, &net::AddressCheck::finished, this,
            [this, plan, row, fields = download.recordFields, path = download.recordPath](
                const net::CheckResult& result) { planCheckFinished(plan, row, fields, path, result); });
        planModel.setCheck(row, { core::RowCheck::State::Running, Checking });
    } else {
        planModel.setCheck(row, { core::RowCheck::State::None, QStringLiteral("不是单个设备的地址，未核对") });
    }
    planModel.setDownload(row, core::RowDownload::Sent, recordSent(download));
    return true;
}

// Every check's end is one more line in the record, as the device page's are; the row shows it while the plan is
// the one it was sent from.
void TfrmMain::planCheckFinished(std::uint64_t plan, int row, const QStringList& recordFields,
    const QString& recordPath, const net::CheckResult& result)
{
    const QString recordFailure = appendToRecord(
        recordPath, core::ConfigRecordLine(recordFields, gui::CheckRecordText(result), gui::CheckRecordMac(result)));
    if (plan != planModel.plan())
        return;
    if (const std::optional<core::RowCheck> check = RowCheckOf(result))
        planModel.setCheck(row, *check, gui::CheckRecordMac(result));
    if (!recordFailure.isEmpty() && planModel.row(row).download == core::RowDownload::Sent)
        planModel.setDownload(row, core::RowDownload::Sent, recordFailure);
}

// A row that waits for its answer is sent no more, and a run of 全部下载 ends at its next step.
void TfrmMain::abandonPlanDownload()
{
    planRowDownload.reset();
    planRunSends = false;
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
