#pragma once

#include <QStringList>

namespace core
{

// What one device is configured with, as columns: its type, where the command goes, and every field the command
// is built from under the caption the field has for type 1. The record and the site plan share them, so a
// record reads as a plan.
QStringList DeviceColumns();

// 配置记录.csv's header: when, the device's columns, the command sent, and what the check after the download found
// with the MAC that answered. Files with the older header, without the last two, are appended to as they are.
QStringList ConfigRecordHeader();

} // namespace core
