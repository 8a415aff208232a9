#pragma once

#include "core/DeviceSettings.h"

#include <QDateTime>
#include <QStringList>

#include <vector>

namespace core
{

// A column of a device's settings: its caption, and the text of the settings it holds.
struct SettingsColumn {
    QString caption;
    QString DeviceSettings::*text;
};

// The columns after 设备类型: where the command goes, then every field the command is built from, under the caption
// the field has for type 1.
const std::vector<SettingsColumn>& SettingsColumns();

// What one device is configured with, as columns: 设备类型 and the settings' columns. The record and the site plan
// share them, so a record reads as a plan.
QStringList DeviceColumns();

// The columns' texts for one device, the type by its name.
QStringList DeviceTexts(const DeviceSettings& settings);

// 配置记录.csv's header: when, the device's columns, and the command sent.
QStringList ConfigRecordHeader();

// One line of 配置记录.csv under that header: the time of the send, the settings and the command's 41 bytes in hex.
QStringList ConfigRecordValues(
    const QDateTime& sentAt, const DeviceSettings& settings, const protocol::TerminalConfigBuffer& command);

} // namespace core
