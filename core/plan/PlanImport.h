#pragma once

#include "core/device/DeviceSettings.h"

#include <QByteArray>
#include <QString>

#include <variant>
#include <vector>

namespace core
{

// Why a plan cannot be imported, and the file's line at fault (0 where none is).
struct PlanImportFailure {
    int line = 0;
    QString reason;
};

// "清单无法导入：第 %1 行：%2", without the line's part where no line is at fault.
QString PlanImportMessage(const PlanImportFailure& failure);

// The devices of a site plan saved as CSV (core::ReadCsv), one per line. Its columns are named as DeviceColumns()
// names them, in any order; a type's own caption of a field (TypeCaptions()) also names that field for rows of
// the type, and wins where both are filled in. Columns of other names are ignored. A column the file lacks, a
// line that ends before it, and an empty cell of a field the row's type hides take the text pageSettings holds.
// 设备类型 is a type's name or number. Cells are read as they show in a spreadsheet: full-width digits, dots,
// colons, dashes and spaces become their ASCII forms and blanks around a cell are dropped. A line whose first cell
// begins with "#" is a comment and skipped; a failure names a line by its number in the file, comments counted.
// A file with a 核对结果 column is a 配置记录.csv: only its lines of what was sent ("已发送") are taken, and of lines
// with the same 更新后设备IP only the last.
std::variant<std::vector<DeviceSettings>, PlanImportFailure> ReadPlan(
    const QByteArray& bytes, const DeviceSettings& pageSettings);

// ReadPlan of the file at path; a file that cannot be read is a failure with the system's reason.
std::variant<std::vector<DeviceSettings>, PlanImportFailure> ReadPlanFile(
    const QString& path, const DeviceSettings& pageSettings);

} // namespace core
