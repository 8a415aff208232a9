#pragma once

#include "core/device/DeviceSettings.h"
#include "core/plan/PlanRow.h"
#include "core/text/Text.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace core
{

// The plan table's columns: 序号, DeviceColumns(), 设备MAC (the row's box), then 下载, 核对 and MAC (what answered),
// by their Chinese names, which the report and the template write.
QStringList PlanColumns();
inline constexpr int PlanNumberColumn = 0;
inline constexpr int PlanTypeColumn = 1;
inline constexpr int PlanDeviceMacColumn = 19;
inline constexpr int PlanDownloadColumn = 20;
inline constexpr int PlanCheckColumn = 21;
inline constexpr int PlanMacColumn = 22;
inline constexpr int PlanColumnCount = 23;

// A column's name as the table's header shows it, in the window's language; written, PlanColumns()'s.
Text PlanColumnName(int column);
// The column's name in the English window. A plan's file may name its columns so in any window's language: it is a
// name of the file's format, listed in the docs, and the English translation shows the same.
QString PlanColumnEnglishName(int column);

// The settings' text a plan column from 当前设备IP to 设备MAC holds.
QString DeviceSettings::*PlanSettingsText(int column);
// The plan column from 当前设备IP to 设备MAC that holds the settings' text.
int PlanColumnOf(QString DeviceSettings::*text);

// A cell's text as the table shows it and the report writes it; index is the row's place, from 0.
Text PlanCellText(const PlanRow& row, int index, int column);

// The report's columns: the table's, then 核对时间 (the row's last answer). A report imports as a plan that keeps them.
QStringList ReportColumns();
inline constexpr int ReportAnsweredAtColumn = PlanColumnCount;
// How 核对时间 is written, and read back.
inline const QString AnsweredAtFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// The report of the table as shown: ReportColumns() and the plan's own columns after them, then a line per row. Its
// 设备MAC is the row's RowIdentity where one is known, so that a row sent to a box the plan did not name comes back
// bound to that box.
std::vector<QStringList> PlanReport(const std::vector<PlanRow>& rows, const QStringList& ownColumns);

// A plan to fill in: the plan's columns, 设备MAC and 备注, one example line with the settings' texts, then for each
// type a comment line of the captions it uses and the columns that hold them.
std::vector<QStringList> PlanTemplate(const DeviceSettings& example);

} // namespace core
