#pragma once

#include "core/device/DeviceSettings.h"
#include "core/plan/PlanRow.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <variant>
#include <vector>

namespace core
{

// The largest plan taken. A site has hundreds of devices; a file past these is not a plan, and reading it whole
// would hold the memory and the time of many.
inline constexpr int MaxPlanRows = 100'000;
inline constexpr qint64 MaxPlanFileBytes = 50 * 1024 * 1024;

// Why a plan cannot be imported, and the file's line at fault (0 where none is).
struct PlanImportFailure {
    int line = 0;
    QString reason;
    // The file is past MaxPlanRows or MaxPlanFileBytes; reason says which.
    bool tooLarge = false;
};

// "清单无法导入：第 %1 行：%2", without the line's part where no line is at fault; "清单过大：%1" for a file too large.
QString PlanImportMessage(const PlanImportFailure& failure);

// A plan as its file holds it: a row per device, not yet tested, and the names of the file's own columns.
struct ImportedPlan {
    std::vector<PlanRow> rows;
    QStringList ownColumns;
};

// The devices of a site plan saved as CSV (core::ReadCsv), one per line. Its columns are named as DeviceColumns()
// names them, or a plan column by its English name (PlanColumnEnglishName), in any letter case, in any order,
// blanks around a name dropped; a type's own caption of a field (TypeCaptions()) also names that field for rows of
// the type, and wins where both are filled in. Columns of other names (a note, a room) are the plan's own: named
// ones are kept as ownColumns in their order, and each row's cells of them as its ownCells, as they are. A column the
// file lacks, a line that ends before it, and an empty cell of a field the row's type hides take the text pageSettings
// holds. 设备类型 is a type's name or number. Cells are read as they show in a spreadsheet: full-width digits, dots,
// colons, dashes and spaces become their ASCII forms and blanks around a cell are dropped. A line whose first cell
// begins with "#" is a comment and skipped; a failure names a line by its number in the file, comments counted.
// A file with a 核对结果 column is a 配置记录.csv: only its lines of what was sent ("已发送") are taken, and of lines
// with the same 更新后设备IP only the last, and its other columns are the record's, none the plan's own. A file with
// the report's 下载 is a report: a row it says was sent ("已发送") comes back sent, with the box its 设备MAC names as
// the one the command went to (PlanRow::identity), and every row keeps its 核对, MAC and 核对时间, so that a day goes
// on where it ended. A file of more than MaxPlanRows lines below its header is refused as soon as its reading gets
// past them.
std::variant<ImportedPlan, PlanImportFailure> ReadPlan(const QByteArray& bytes, const DeviceSettings& pageSettings);

// ReadPlan of the file at path; a file that cannot be read is a failure with the system's reason, and one larger
// than MaxPlanFileBytes is refused before it is read.
std::variant<ImportedPlan, PlanImportFailure> ReadPlanFile(const QString& path, const DeviceSettings& pageSettings);

} // namespace core
