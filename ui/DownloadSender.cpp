#include "ui/DownloadSender.h"

#include "core/plan/DeviceMac.h"
#include "core/record/RecordColumns.h"
#include "protocol/TerminalConfigCommand.h"
#include "ui/AddressInUse.h"
#include "ui/CheckTexts.h"
#include "ui/Dialogs.h"
#include "ui/TextToInt.h"

#include <QCoreApplication>

#include <stdexcept>

namespace gui
{

// The system's words for a failure, on one line for a table cell and a record field: "Socket Error # …" holds a
// line break.
QString OneLine(QString reason)
{
    return reason.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
}

DownloadSender::DownloadSender(net::UdpEndpoint& endpoint, net::EchoProbe& echoProbe, Dialogs& dialogs)
    : m_endpoint(endpoint)
    , m_echoProbe(echoProbe)
    , m_dialogs(dialogs)
    , m_checks(echoProbe)
    , m_record(core::ConfigRecordHeader())
{
    connect(&m_record, &core::RecordWriter::failed, this,
        [this](const QString&, const QString& reason) { Q_EMIT recordFailed(reason); });
}

void DownloadSender::setRecordFolder(const QString& folderWithSeparator)
{
    m_recordPath = folderWithSeparator + QStringLiteral("配置记录.csv");
}

Download DownloadSender::prepare(const core::DeviceSettings& settings, const protocol::TerminalConfigBuffer& command,
    const std::vector<net::LocalIpv4Address>& localAddresses) const
{
    Download download;
    download.command = command;
    download.port = TextToInt(settings.edtCurrPort);
    download.host = settings.edtCurrIP;
    download.sentTo = net::UdpEndpoint::resolve(download.host);
    // A name is not asked, even when it stands for one device's address.
    download.asksCurrent = net::IsDottedAddress(download.host.toStdString())
        && net::IsSingleDeviceAddress(download.sentTo, localAddresses);
    // Only a box that can be asked for can be waited for.
    if (download.asksCurrent)
        download.wantedBox = core::NormalizedMac(settings.deviceMac);
    download.newAddress = net::AddressOfOctets(protocol::NewIpOctetsOf(download.command));
    download.singleDevice = net::IsSingleDeviceAddress(download.newAddress, localAddresses);
    download.recordFields = core::ConfigRecordFields(settings, download.command);
    return download;
}

std::unique_ptr<PendingDownload> DownloadSender::ask(Download download)
{
    return std::make_unique<PendingDownload>(std::move(download), m_echoProbe, m_configured, m_identityTiming);
}

bool DownloadSender::mayGoAhead(const Download& download)
{
    if (download.nothingAtCurrent()
        && !m_dialogs.confirm(
            QCoreApplication::translate("DownloadSender", "当前设备IP %1 无应答，设备可能未接通或未上电。仍要下载吗？")
                .arg(DottedText(download.sentTo))))
        return false;
    return !AddressInUse(download.inUse)
        || m_dialogs.confirm(AddressInUseQuestion(download.newAddress, download.inUse));
}

// The check starts before the record line is written, so that it counts its seconds from the send, whatever the
// record's write to the disk takes; the line is written before any box is up, so it is kept however the run goes on.
SentDownload DownloadSender::send(const Download& download, CheckEnded checkEnded)
{
    SentDownload sent;
    try {
        m_endpoint.send(download.host, download.port, download.command.data(), protocol::TerminalConfigCommandLength);
    } catch (const std::runtime_error& error) { // a socket failure
        sent.failure = OneLine(QString::fromUtf8(error.what()));
        sent.recordFailure = recordError(download.recordFields, sent.failure);
        return sent;
    }
    sent.sent = true;
    const std::optional<net::MacAddress> identity = download.identity();
    if (identity)
        m_configured[*identity] = download.newAddress;
    if (download.singleDevice) {
        sent.check = m_checks.start(download.newAddress, identity);
        connect(sent.check, &net::AddressCheck::finished, this,
            [this, check = sent.check, fields = download.recordFields, checkEnded](const net::CheckResult& result) {
                m_record.append(m_recordPath,
                    core::ConfigRecordLine(fields, CheckRecordText(result).written(), CheckRecordMac(result)));
                checkEnded(*check, result);
            });
    }
    // On the disk before the page says the download is complete.
    sent.recordFailure = m_record.appendNow(
        m_recordPath, core::ConfigRecordLine(download.recordFields, QStringLiteral("已发送"), MacOf(identity)));
    return sent;
}

QString DownloadSender::recordFailedDownload(const core::DeviceSettings& settings, const QString& reason)
{
    QStringList fields;
    try {
        fields
            = core::ConfigRecordFields(settings, protocol::BuildTerminalConfigCommand(core::CommandFields(settings)));
    } catch (const std::runtime_error&) { // no command to record: its column stays empty
        fields = core::DeviceTexts(settings) << QString();
    }
    return recordError(fields, OneLine(reason));
}

QString DownloadSender::recordError(const QStringList& fields, const QString& reason)
{
    return m_record.appendNow(
        m_recordPath, core::ConfigRecordLine(fields, QStringLiteral("错误：") + reason, QString()));
}

void DownloadSender::cancelChecks()
{
    m_checks.cancelAll();
    drainRecord();
}

} // namespace gui
