#pragma once

#include "core/device/DeviceSettings.h"
#include "net/AddressChecks.h"
#include "net/EchoProbe.h"
#include "net/SubnetRule.h"
#include "net/UdpEndpoint.h"
#include "protocol/TerminalConfigCommand.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace gui
{

class Dialogs;

// A download whose command is built and whose destination is taken; what is sent after any wait is what it holds.
struct Download {
    protocol::TerminalConfigBuffer command {};
    QString host;
    int port = 0;
    net::Ipv4Address sentTo = 0;
    net::Ipv4Address newAddress = 0;
    bool singleDevice = false;
    QStringList recordFields;
    // What the question before the download found at the new address.
    net::EchoOutcome inUse;

    // Whether the new address is asked before the send: only a device's address that is not the one the
    // command goes to.
    bool asksInUse() const { return newAddress != sentTo && singleDevice; }
};

// The wait for the question before one download. Deleting it ends the wait: its answer then goes nowhere.
class PendingDownload : public QObject
{
    Q_OBJECT

public:
    explicit PendingDownload(Download download)
        : m_download(std::move(download))
    {
    }
    Download& download() { return m_download; }

Q_SIGNALS:
    // The probe has answered; download().inUse holds what it found.
    void answered();

private:
    Download m_download;
};

// What became of a download's send.
struct SentDownload {
    bool sent = false;
    // The check that follows it, or none for an address that names no single device. Deleted once finished.
    net::AddressCheck* check = nullptr;
    // Why its "已发送" line could not be written, or nothing.
    QString recordFailure;
};

// The way every download goes, from the device page and from the plan page alike: preparing it, the question
// before it, the send, the record's lines and the check after it. It owns the checks and the record's place.
class DownloadSender : public QObject
{
    Q_OBJECT

public:
    // Runs with the check's result once the check's own line is in the record: the reason when it is not.
    using CheckEnded = std::function<void(
        const net::AddressCheck& check, const net::CheckResult& result, const QString& recordFailure)>;

    DownloadSender(net::UdpEndpoint& endpoint, net::EchoProbe& echoProbe, Dialogs& dialogs);

    // The record lives in the folder the window keeps its files in, from the first connect on.
    void setRecordFolder(const QString& folderWithSeparator);
    net::AddressChecks& checks() { return m_checks; }

    // The download of settings and the command built from them, towards the PC's addresses as given. Throws
    // std::runtime_error for a port text that does not convert and a host text that does not resolve.
    Download prepare(const core::DeviceSettings& settings, const protocol::TerminalConfigBuffer& command,
        const std::vector<net::LocalIpv4Address>& localAddresses) const;
    // Asks the new address whether it is in use; the wait answers once, on the window's thread.
    std::unique_ptr<PendingDownload> ask(Download download);
    // After an answer that found the address in use, the operator's confirmation; true when nothing is in use.
    bool mayGoAhead(const Download& download);
    // Sends the command, starts its check (which counts its seconds from the send) and writes the "已发送" line;
    // checkEnded runs when that check ends. Nothing is started or written when the send failed.
    SentDownload send(const Download& download, CheckEnded checkEnded);
    // Ends every running check, each leaving its line in the record.
    void cancelChecks();

private:
    QString appendToRecord(const QStringList& line) const;

    net::UdpEndpoint& m_endpoint;
    net::EchoProbe& m_echoProbe;
    Dialogs& m_dialogs;
    net::AddressChecks m_checks;
    QString m_recordPath;
};

} // namespace gui
