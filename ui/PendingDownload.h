#pragma once

#include "core/text/Text.h"
#include "ui/Download.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <map>

namespace net
{
class EchoProbe;
}

namespace gui
{

// How long the wait for a box other than one already configured asks, and how often.
struct IdentityTiming {
    std::chrono::milliseconds askEvery { 1000 };
    // Long enough for the PC to drop a stale neighbour entry, which a still-reachable one may take 45 s to do.
    std::chrono::milliseconds giveUpAfter { 90000 };
};

// The MACs this window has sent a command to since 连接设备, with the new address each was given.
using ConfiguredBoxes = std::map<net::MacAddress, net::Ipv4Address>;

// The questions before one download, asked in one round: who answers at the current address (the box about to be
// configured) and whether the new address is in use. When the box at the current address is one this window
// already gave another address, the PC's neighbour table is stale or that box is still restarting: the round asks
// the current address again every second until another box answers there. A download for a named box waits the
// same way until that box answers there. Deleting it ends the wait; its answers
// then go nowhere.
class PendingDownload : public QObject
{
    Q_OBJECT

public:
    PendingDownload(
        Download download, net::EchoProbe& probe, const ConfiguredBoxes& configured, const IdentityTiming& timing);
    Download& download() { return m_download; }

Q_SIGNALS:
    // Every question is answered: download() holds what they found.
    void answered();
    // Waiting for another box at the current address; the text says which box is there.
    void waiting(const core::Text& text);
    // No other box answered in time, or the named box was already given another address; nothing is sent.
    void gaveUp(const core::Text& text);

private:
    void askCurrent(int echoes);
    void currentAnswered(const net::EchoOutcome& outcome);
    void roundDone();
    core::Text heldBack() const;
    core::Text refused() const;
    core::Text gaveUpText() const;

    Download m_download;
    net::EchoProbe& m_probe;
    const ConfiguredBoxes& m_configured;
    const IdentityTiming m_timing;
    int m_unanswered = 0;
    bool m_waiting = false;
    QElapsedTimer m_sinceWait;
    // When, from the wait's start, the current address was last asked.
    std::chrono::milliseconds m_lastAsked { 0 };
    QTimer m_nextAsk;
};

} // namespace gui
