#include "ui/PendingDownload.h"

#include "ui/AddressInUse.h"
#include "ui/CheckTexts.h"

#include <algorithm>

namespace gui
{

PendingDownload::PendingDownload(
    Download download, net::EchoProbe& probe, const ConfiguredBoxes& configured, const IdentityTiming& timing)
    : m_download(std::move(download))
    , m_probe(probe)
    , m_configured(configured)
    , m_timing(timing)
{
    m_nextAsk.setSingleShot(true);
    connect(&m_nextAsk, &QTimer::timeout, this, [this] { askCurrent(1); });
    // Both questions go out at once, so that asking who is there costs no time of its own.
    if (m_download.asksInUse()) {
        ++m_unanswered;
        m_probe.probe(m_download.newAddress, InUseEchoes, InUseWithin, this, [this](const net::EchoOutcome& outcome) {
            m_download.inUse = outcome;
            --m_unanswered;
            roundDone();
        });
    }
    if (m_download.asksCurrent)
        askCurrent(InUseEchoes);
}

void PendingDownload::askCurrent(int echoes)
{
    ++m_unanswered;
    const std::chrono::milliseconds within = m_waiting ? m_timing.askEvery : InUseWithin;
    m_probe.probe(
        m_download.sentTo, echoes, within, this, [this](const net::EchoOutcome& outcome) { currentAnswered(outcome); });
}

void PendingDownload::currentAnswered(const net::EchoOutcome& outcome)
{
    m_download.atCurrent = outcome;
    --m_unanswered;
    if (!m_waiting) {
        roundDone();
        return;
    }
    if (staleBoxAddress()) {
        const std::chrono::milliseconds waited(m_sinceWait.elapsed());
        if (waited >= m_timing.giveUpAfter) {
            m_waiting = false;
            Q_EMIT gaveUp(QStringLiteral("当前设备IP %1 %2 秒内没有新设备应答，未下载")
                              .arg(DottedText(m_download.sentTo))
                              .arg(std::chrono::duration_cast<std::chrono::seconds>(m_timing.giveUpAfter).count()));
            return;
        }
        m_nextAsk.start(m_timing.askEvery - waited % m_timing.askEvery);
        return;
    }
    m_waiting = false;
    Q_EMIT answered();
}

void PendingDownload::roundDone()
{
    if (m_unanswered > 0)
        return;
    if (const net::Ipv4Address* configuredAs = staleBoxAddress()) {
        m_waiting = true;
        m_sinceWait.start();
        Q_EMIT waiting(
            QStringLiteral("当前设备IP %1 仍指向已配置的设备（MAC %2，已下载为 %3），正在等待新设备应答 …")
                .arg(DottedText(m_download.sentTo), MacOf(m_download.identity()), DottedText(*configuredAs)));
        m_nextAsk.start(m_timing.askEvery);
        return;
    }
    Q_EMIT answered();
}

// Sending the same new address to the same box again is a retry, not a stale entry.
const net::Ipv4Address* PendingDownload::staleBoxAddress() const
{
    const std::optional<net::MacAddress> identity = m_download.identity();
    if (!identity)
        return nullptr;
    const auto found = m_configured.find(*identity);
    return found != m_configured.end() && found->second != m_download.newAddress ? &found->second : nullptr;
}

} // namespace gui
