#pragma once

#include "core/device/DeviceSettings.h"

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

// 配置记录.csv's header: when, the device's columns, the command sent, and what the check after the download found
// with the MAC that answered. Files with the older header, without the last two, are appended to as they are.
QStringList ConfigRecordHeader();

// What every line of one download in 配置记录.csv holds between its time and its 核对结果: the settings the command
// was built from, and its 41 bytes in hex.
QStringList ConfigRecordFields(const DeviceSettings& settings, const protocol::TerminalConfigBuffer& command);

// A line of 配置记录.csv, at the current time: the download's fields, what became of it and the MAC that answered.
QStringList ConfigRecordLine(const QStringList& fields, const QString& result, const QString& mac);

} // namespace core
