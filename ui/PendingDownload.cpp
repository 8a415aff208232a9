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
    if (m_waiting)
        m_lastAsked = std::chrono::milliseconds(m_sinceWait.elapsed());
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
    // While it waits, an answer that names no box is no box to send to either: the old box's entry may just have
    // failed, and the new box not been heard yet.
    const bool nobodyNamed = !m_download.identity() && outcome.kind != net::EchoOutcome::Kind::Failed;
    if (nobodyNamed || !heldBack().isEmpty()) {
        const std::chrono::milliseconds waited(m_sinceWait.elapsed());
        if (waited >= m_timing.giveUpAfter) {
            m_waiting = false;
            Q_EMIT gaveUp(gaveUpText());
            return;
        }
        // Once every askEvery from the last question's start, however long its answer took.
        m_nextAsk.start(std::max(std::chrono::milliseconds(0), m_lastAsked + m_timing.askEvery - waited));
        return;
    }
    m_waiting = false;
    if (const core::Text why = refused(); !why.isEmpty()) {
        Q_EMIT gaveUp(why);
        return;
    }
    Q_EMIT answered();
}

void PendingDownload::roundDone()
{
    if (m_unanswered > 0)
        return;
    if (const core::Text why = refused(); !why.isEmpty()) {
        Q_EMIT gaveUp(why);
        return;
    }
    if (const core::Text why = heldBack(); !why.isEmpty()) {
        m_waiting = true;
        m_sinceWait.start();
        Q_EMIT waiting(why);
        m_nextAsk.start(m_timing.askEvery);
        return;
    }
    Q_EMIT answered();
}

// Why the download may not go yet, or nothing. A row that names its box waits for that box whatever else answers; any
// other download waits while the box there is one this window gave another address. Sending the same new address to
// the same box again is a retry, not a stale entry.
core::Text PendingDownload::heldBack() const
{
    const QString current = DottedText(m_download.sentTo);
    const std::optional<net::MacAddress> identity = m_download.identity();
    if (!m_download.wantedBox.isEmpty()) {
        if (MacOf(identity) == m_download.wantedBox)
            return {};
        return core::Text::translate("PendingDownload", "当前设备IP %1 上没有设备MAC %2，正在等待该设备应答 …")
            .arg(current)
            .arg(m_download.wantedBox);
    }
    if (!identity)
        return {};
    const auto found = m_configured.find(*identity);
    if (found == m_configured.end() || found->second == m_download.newAddress)
        return {};
    return core::Text::translate(
        "PendingDownload", "当前设备IP %1 仍指向已配置的设备（MAC %2，已下载为 %3），正在等待新设备应答 …")
        .arg(current)
        .arg(MacOf(identity))
        .arg(DottedText(found->second));
}

// A named box this window already gave another address is not configured twice in one session: two rows that name
// one box would otherwise each send it their address.
core::Text PendingDownload::refused() const
{
    if (m_download.wantedBox.isEmpty())
        return {};
    const std::optional<net::MacAddress> identity = m_download.identity();
    const auto found = identity ? m_configured.find(*identity) : m_configured.end();
    if (found == m_configured.end() || found->second == m_download.newAddress)
        return {};
    return core::Text::translate("PendingDownload", "设备MAC %1 已下载为 %2，未再下载")
        .arg(m_download.wantedBox)
        .arg(DottedText(found->second));
}

core::Text PendingDownload::gaveUpText() const
{
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(m_timing.giveUpAfter).count();
    if (!m_download.wantedBox.isEmpty())
        return core::Text::translate("PendingDownload", "%1 秒内未见设备MAC %2，未下载")
            .arg(seconds)
            .arg(m_download.wantedBox);
    return core::Text::translate("PendingDownload", "当前设备IP %1 %2 秒内没有新设备应答，未下载")
        .arg(DottedText(m_download.sentTo))
        .arg(seconds);
}

} // namespace gui
