#pragma once

#include "core/device/DeviceSettings.h"
#include "core/text/Text.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace core
{

// How far a row's command got.
enum class RowDownload {
    Pending, // not sent since the row was imported or last edited
    Sent,
    SendFailed,
};

// The last check of the row's device at its 更新后设备IP, and what its 核对 says of it: the check's own words, shown
// in the window's language and written into the report in Chinese.
struct RowCheck {
    enum class State {
        None, // not checked, or a check that ended without an answer either way
        Running,
        Answered, // the device answered
        NotAnswered, // silence, another device's answer to a check, or no way to ask
        AnotherDevice, // 全部核对 found another box than the row's at its address
    };
    State state = State::None;
    Text text;
};

// One line of a site plan with what became of it. The table shows these values and nothing else.
struct PlanRow {
    DeviceSettings settings;
    // The cells of the plan's own columns (a note, a room), in the file's order; the tool only hands them back.
    QStringList ownCells;
    // Why the row may not be sent, as its 下载 shows it; empty when it may.
    Text fault;
    // What core::TestRow found of the row's own texts, kept so that an edit tests only its own row again: their
    // fault, the address its 更新后设备IP stands for, and the box its 设备MAC names (core::NormalizedMac; empty when
    // it names none).
    Text ruleFault;
    QString newIpKey;
    QString macKey;
    RowDownload download = RowDownload::Pending;
    // Sent: why the record line could not be written, empty when it was; SendFailed: why the download failed. The
    // system's reason, as it gave it.
    Text recordFailure;
    // Pending: why a download of the row is waiting or did not go out, shown in place of 待下载.
    Text statement;
    // The box the row was sent to, as its current address named it before the send; empty when unknown.
    QString identity;
    RowCheck check;
    // The MAC that answered the last check, as six hex pairs.
    QString mac;
    // When the device last answered.
    QDateTime answeredAt;
};

// The text of the row's 下载, and whether it tells of a fault (shown in red).
Text DownloadText(const PlanRow& row);
bool DownloadFailed(const PlanRow& row);

// The box the row is for: the one its 设备MAC names, else the one its download found at its current address; empty
// when neither is known.
QString RowIdentity(const PlanRow& row);

// Whether the row waits to be sent: it passes its tests and has not been sent since it was imported or edited.
bool IsPending(const PlanRow& row);

} // namespace core
