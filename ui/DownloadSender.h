#pragma once

#include "core/device/DeviceSettings.h"
#include "core/record/RecordWriter.h"
#include "net/AddressChecks.h"
#include "net/SubnetRule.h"
#include "net/UdpEndpoint.h"
#include "protocol/TerminalConfigCommand.h"
#include "ui/Download.h"
#include "ui/PendingDownload.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace gui
{

class Dialogs;

// The system's words for a failure on one line, as a table cell and a record field show them.
QString OneLine(QString reason);

// What became of a download's send.
struct SentDownload {
    bool sent = false;
    // The check that follows it, or none for an address that names no single device. Deleted once finished.
    net::AddressCheck* check = nullptr;
    // Why its "已发送" line could not be written, or nothing.
    QString recordFailure;
    // Why the send failed, for a download that was not sent.
    QString failure;
};

// The way every download goes, from the device page and from the plan page alike: preparing it, the question
// before it, the send, the record's lines and the check after it. It owns the checks and the record's place.
class DownloadSender : public QObject
{
    Q_OBJECT

public:
    // Runs with the check's result as its line goes to the record, which writes it on a thread of its own.
    using CheckEnded = std::function<void(const net::AddressCheck& check, const net::CheckResult& result)>;

    DownloadSender(net::UdpEndpoint& endpoint, net::EchoProbe& echoProbe, Dialogs& dialogs);

    // The record lives in the folder the window keeps its files in, from the first connect on.
    void setRecordFolder(const QString& folderWithSeparator);
    net::AddressChecks& checks() { return m_checks; }
    // For the waits from now on; tests shorten it.
    void setIdentityTiming(const IdentityTiming& timing) { m_identityTiming = timing; }
    const IdentityTiming& identityTiming() const { return m_identityTiming; }
    // 连接设备 and 断开设备 begin afresh: no box counts as configured any more.
    void forgetConfiguredBoxes() { m_configured.clear(); }
    // The boxes sent a command since 连接设备, for pages that tell which boxes this window configured.
    const ConfiguredBoxes& configuredBoxes() const { return m_configured; }

    // The download of settings and the command built from them, towards the PC's addresses as given. Throws
    // std::runtime_error for a port text that does not convert and a host text that does not resolve.
    Download prepare(const core::DeviceSettings& settings, const protocol::TerminalConfigBuffer& command,
        const std::vector<net::LocalIpv4Address>& localAddresses) const;
    // Asks who is at the current address and whether the new address is in use; the wait answers on the window's
    // thread.
    std::unique_ptr<PendingDownload> ask(Download download);
    // The operator's confirmation where the answers call for one: no box at the current address, or the new address
    // in use. True when neither.
    bool mayGoAhead(const Download& download);
    // Sends the command, starts its check (which counts its seconds from the send and compares with the box asked
    // before it) and writes the "已发送" line with that box's MAC; checkEnded runs when that check ends. Nothing is
    // started or written when the send failed.
    SentDownload send(const Download& download, CheckEnded checkEnded);
    // A download that failed before or at its send leaves its line in the record too, its 核对结果 "错误：" and the
    // reason; the reason its line could not be written, or nothing.
    QString recordFailedDownload(const core::DeviceSettings& settings, const QString& reason);
    // Ends every running check and waits until each has left its line in the record.
    void cancelChecks();
    // Waits until every check's line given so far is in the record.
    void drainRecord() { m_record.drain(); }

Q_SIGNALS:
    // A check's line could not be written to the record.
    void recordFailed(const QString& reason);

private:
    // The line of a download that failed, its 核对结果 "错误：" and the reason; why it could not be written, or
    // nothing.
    QString recordError(const QStringList& fields, const QString& reason);

    net::UdpEndpoint& m_endpoint;
    net::EchoProbe& m_echoProbe;
    Dialogs& m_dialogs;
    net::AddressChecks m_checks;
    core::RecordWriter m_record;
    QString m_recordPath;
    ConfiguredBoxes m_configured;
    IdentityTiming m_identityTiming;
};

} // namespace gui
