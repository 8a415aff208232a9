#include "core/plan/PlanImport.h"

#include "core/plan/DeviceMac.h"

#include "core/device/DeviceTypeNames.h"
#include "core/device/TypeFields.h"
#include "core/files/CsvReader.h"
#include "core/plan/AddressKey.h"
#include "core/plan/PlanTable.h"
#include "core/record/RecordColumns.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <map>
#include <optional>
#include <utility>

namespace core
{

namespace
{

const QString TypeColumn = QStringLiteral("设备类型");
const QString RecordResultColumn = QStringLiteral("核对结果");
const QString SentResult = QStringLiteral("已发送");
const QString NewIpColumn = QStringLiteral("更新后设备IP");
const QString RecordFailedSent = QStringLiteral("已发送（配置记录写入失败：");
// Excel shows 核对时间 as a date and saves it so, without the seconds, when the installer saves the report again.
const QString ExcelAnsweredAtFormats[] = { QStringLiteral("yyyy/M/d H:mm:ss"), QStringLiteral("yyyy/M/d H:mm") };

// What a Chinese input method puts in a cell where the ASCII form is meant; Excel shows both alike.
constexpr char16_t FullWidthZero = u'\uFF10';
constexpr char16_t FullWidthNine = u'\uFF19';
constexpr std::pair<char16_t, char> FullWidthMarks[] = {
    { u'\uFF0E', '.' },
    { u'\uFF1A', ':' },
    { u'\uFF0D', '-' },
    { u'\u3000', ' ' },
};

// A cell as it reads: full-width digits, dots, colons, dashes and spaces in their ASCII forms, and no blanks
// around it, which the device page would test and send as they are.
QString CellText(QString cell)
{
    for (QChar& c : cell) {
        const char16_t code = c.unicode();
        if (code >= FullWidthZero && code <= FullWidthNine) {
            c = QLatin1Char(static_cast<char>('0' + (code - FullWidthZero)));
            continue;
        }
        for (const auto& [fullWidth, ascii] : FullWidthMarks) {
            if (code == fullWidth)
                c = QLatin1Char(ascii);
        }
    }
    return cell.trimmed();
}

// A line whose first cell begins with "#" is the installer's note, not a device.
bool IsComment(const QStringList& fields)
{
    return !fields.isEmpty() && CellText(fields.front()).startsWith(QLatin1Char('#'));
}

// Drops the notes; the header is the first line that is none. The lines left keep their numbers in the file.
void DropComments(CsvTable& table)
{
    std::erase_if(table.records, [](const CsvRecord& record) { return IsComment(record.fields); });
    if (!IsComment(table.header))
        return;
    table.header.clear();
    if (!table.records.empty()) {
        table.header = std::move(table.records.front().fields);
        table.records.erase(table.records.begin());
    }
}

// The name a header's cell gives its column: a plan column's Chinese name for that name or its English one, in any
// letter case; the cell's own text for any other. Blanks around it do not count.
QString ColumnNameOf(const QString& cell)
{
    static const QHash<QString, QString> planColumns = [] {
        QHash<QString, QString> names;
        for (int column = 0; column < PlanColumnCount; ++column) {
            const QString chinese = PlanColumnName(column).written();
            names.insert(chinese.toCaseFolded(), chinese);
            names.insert(PlanColumnEnglishName(column).toCaseFolded(), chinese);
        }
        return names;
    }();
    const QString name = cell.trimmed();
    return planColumns.value(name.toCaseFolded(), name);
}

// Where each named column stands in the file; a name given twice is the first.
class FileColumns
{
public:
    explicit FileColumns(const QStringList& header)
    {
        for (int index = 0; index < header.size(); ++index) {
            const QString name = ColumnNameOf(header[index]);
            m_names << name;
            if (!m_index.contains(name))
                m_index.insert(name, index);
        }
    }

    bool hasAnyOf(const QStringList& names) const
    {
        for (const QString& name : names)
            if (m_index.contains(name))
                return true;
        return false;
    }

    // Where the column stands, or -1.
    int indexOf(const QString& name) const { return m_index.value(name, -1); }
    // The name of the column at index, as ColumnNameOf reads it.
    const QStringList& names() const { return m_names; }

    // The cell of the column in the record, or nothing when the file has no such column or the line ends before
    // it.
    std::optional<QString> cell(const CsvRecord& record, const QString& name) const
    {
        const int index = indexOf(name);
        if (index < 0 || index >= record.fields.size())
            return std::nullopt;
        return record.fields[index];
    }

private:
    QHash<QString, int> m_index;
    QStringList m_names;
};

// Every name the plan knows a column by.
QStringList KnownNames()
{
    QStringList names = DeviceColumns() << DeviceMacColumn;
    for (const TypeCaption& caption : TypeCaptions())
        names << caption.caption;
    return names;
}

// Where the plan's own columns stand: those of names the tool neither reads nor writes in a plan, a report or a
// record, blank names aside (the empty columns a spreadsheet may leave at a header's end).
std::vector<int> OwnColumnIndexes(const FileColumns& columns)
{
    const QStringList toolNames = KnownNames() + ReportColumns() + ConfigRecordHeader();
    const QSet<QString> tool(toolNames.cbegin(), toolNames.cend());
    std::vector<int> own;
    for (int index = 0; index < columns.names().size(); ++index) {
        const QString& name = columns.names()[index];
        if (!name.isEmpty() && !tool.contains(name))
            own.push_back(index);
    }
    return own;
}

// What a 核对 of a report says of the device, from the words the checks begin with.
RowCheck::State CheckStateOf(const QString& text)
{
    if (text.startsWith(QStringLiteral("已应答")))
        return RowCheck::State::Answered;
    if (text.startsWith(QStringLiteral("另一台设备应答（")))
        return RowCheck::State::AnotherDevice;
    if (text == QStringLiteral("无应答") || text.startsWith(QStringLiteral("另一台设备应答"))
        || text.startsWith(QStringLiteral("无法核对")))
        return RowCheck::State::NotAnswered;
    return RowCheck::State::None;
}

QDateTime AnsweredAtOf(const QString& text)
{
    QDateTime at = QDateTime::fromString(text, AnsweredAtFormat);
    for (const QString& format : ExcelAnsweredAtFormats) {
        if (!at.isValid())
            at = QDateTime::fromString(text, format);
    }
    return at;
}

// What a report says became of a row. Only "已发送" is kept as sent: a row that failed or waited is tested and sent
// again as any other.
void TakeResults(const FileColumns& columns, const CsvRecord& record, PlanRow& row)
{
    static const QStringList report = ReportColumns();
    const auto text = [&](int column) { return columns.cell(record, report[column]).value_or(QString()).trimmed(); };
    const QString download = text(PlanDownloadColumn);
    if (download == SentResult) {
        row.download = RowDownload::Sent;
    } else if (download.startsWith(RecordFailedSent) && download.endsWith(QStringLiteral("）"))) {
        row.download = RowDownload::Sent;
        row.recordFailure = Text::plain(download.sliced(RecordFailedSent.size()).chopped(1));
    }
    // The report's 设备MAC of a row sent is the box the command went to.
    if (row.download == RowDownload::Sent)
        row.identity = NormalizedMac(row.settings.deviceMac);
    const QString check = text(PlanCheckColumn);
    row.check.text = Text::plain(check);
    row.check.state = CheckStateOf(check);
    row.mac = text(PlanMacColumn);
    row.answeredAt = AnsweredAtOf(text(ReportAnsweredAtColumn));
}

// Where a field's text is for rows of one type: the columns to look in, the type's own caption first, and whether
// the type shows the field. Worked out once per type and file, not for every row.
struct FieldColumns {
    QString DeviceSettings::*text;
    std::vector<int> indexes;
    bool shown;
};

std::vector<FieldColumns> FieldColumnsOf(const FileColumns& columns, protocol::DeviceType type)
{
    std::vector<FieldColumns> fields;
    for (const SettingsColumn& column : SettingsColumns()) {
        FieldColumns field { column.text, {}, FieldShown(type, column.text) };
        for (const TypeCaption& caption : TypeCaptions()) {
            if (caption.type == type && caption.field == column.text && columns.indexOf(caption.caption) >= 0)
                field.indexes.push_back(columns.indexOf(caption.caption));
        }
        if (columns.indexOf(column.caption) >= 0)
            field.indexes.push_back(columns.indexOf(column.caption));
        fields.push_back(std::move(field));
    }
    return fields;
}

// The field's text in the record: its first filled-in cell, as it reads; empty when the file has one of its cells but
// none is filled in, unless the type hides the field.
QString FieldText(const FieldColumns& field, const CsvRecord& record, const QString& pageText)
{
    bool inFile = false;
    for (const int index : field.indexes) {
        if (index >= record.fields.size())
            continue;
        if (QString text = CellText(record.fields[index]); !text.isEmpty())
            return text;
        inFile = true;
    }
    return inFile && field.shown ? QString() : pageText;
}

// A record keeps what was sent: the download's own lines, and of one address only the last.
std::vector<CsvRecord> SentLines(const FileColumns& columns, std::vector<CsvRecord> records)
{
    std::vector<CsvRecord> sent;
    for (CsvRecord& record : records) {
        if (columns.cell(record, RecordResultColumn).value_or(QString()).trimmed() == SentResult)
            sent.push_back(std::move(record));
    }
    std::vector<CsvRecord> lastOfEach;
    QSet<QString> seen;
    for (auto record = sent.rbegin(); record != sent.rend(); ++record) {
        const QString key = AddressKey(columns.cell(*record, NewIpColumn).value_or(QString()));
        if (!seen.contains(key)) {
            seen.insert(key);
            lastOfEach.push_back(std::move(*record));
        }
    }
    return { std::make_move_iterator(lastOfEach.rbegin()), std::make_move_iterator(lastOfEach.rend()) };
}

} // namespace

QString PlanImportMessage(const PlanImportFailure& failure)
{
    if (failure.tooLarge)
        return QCoreApplication::translate("PlanImport", "清单过大：%1").arg(failure.reason);
    if (failure.line == 0)
        return QCoreApplication::translate("PlanImport", "清单无法导入：%1").arg(failure.reason);
    return QCoreApplication::translate("PlanImport", "清单无法导入：第 %1 行：%2")
        .arg(failure.line)
        .arg(failure.reason);
}

std::variant<ImportedPlan, PlanImportFailure> ReadPlan(const QByteArray& bytes, const DeviceSettings& pageSettings)
{
    std::variant<CsvTable, CsvFailure> read = ReadCsv(bytes, MaxPlanRows);
    if (const auto* failure = std::get_if<CsvFailure>(&read))
        return PlanImportFailure { failure->line, failure->reason };
    CsvTable& table = std::get<CsvTable>(read);
    if (table.cut)
        return PlanImportFailure { 0, QCoreApplication::translate("PlanImport", "超过 %1 行").arg(MaxPlanRows), true };
    DropComments(table);

    const FileColumns columns(table.header);
    if (!columns.hasAnyOf(KnownNames()))
        return PlanImportFailure { 0,
            QCoreApplication::translate("PlanImport", "表头中没有清单的列（如“设备类型”“更新后设备IP”）") };
    const bool isRecord = columns.hasAnyOf({ RecordResultColumn });
    const bool isReport = !isRecord && columns.indexOf(ReportColumns()[PlanDownloadColumn]) >= 0;
    std::vector<CsvRecord> records = isRecord ? SentLines(columns, std::move(table.records)) : std::move(table.records);
    if (records.empty())
        return PlanImportFailure { 0, QCoreApplication::translate("PlanImport", "清单中没有设备") };

    std::map<protocol::DeviceType, std::vector<FieldColumns>> fieldsOfType;
    ImportedPlan plan;
    const std::vector<int> ownIndexes = isRecord ? std::vector<int>() : OwnColumnIndexes(columns);
    for (const int index : ownIndexes)
        plan.ownColumns << columns.names()[index];
    plan.rows.reserve(records.size());
    for (const CsvRecord& record : records) {
        DeviceSettings device = pageSettings;
        if (const std::optional<QString> typeText = columns.cell(record, TypeColumn)) {
            const std::optional<protocol::DeviceType> type = DeviceTypeOfText(CellText(*typeText));
            if (!type)
                return PlanImportFailure { record.line,
                    QCoreApplication::translate("PlanImport", "设备类型“%1”既不是类型的名称，也不是 1 到 13")
                        .arg(*typeText) };
            device.deviceType = *type;
        }
        auto fields = fieldsOfType.find(device.deviceType);
        if (fields == fieldsOfType.end())
            fields = fieldsOfType.emplace(device.deviceType, FieldColumnsOf(columns, device.deviceType)).first;
        for (const FieldColumns& field : fields->second)
            device.*field.text = FieldText(field, record, pageSettings.*field.text);
        device.deviceMac = CellText(columns.cell(record, DeviceMacColumn).value_or(QString()));
        PlanRow row;
        row.settings = std::move(device);
        for (const int index : ownIndexes)
            row.ownCells << record.fields.value(index);
        if (isReport)
            TakeResults(columns, record, row);
        plan.rows.push_back(std::move(row));
    }
    return plan;
}

std::variant<ImportedPlan, PlanImportFailure> ReadPlanFile(const QString& path, const DeviceSettings& pageSettings)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        const QString fullPath = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
        return PlanImportFailure { 0, QStringLiteral("%1 (%2)").arg(fullPath, file.errorString()) };
    }
    if (file.size() > MaxPlanFileBytes)
        return PlanImportFailure { 0,
            QCoreApplication::translate("PlanImport", "文件超过 %1 MB").arg(MaxPlanFileBytes / (1024 * 1024)), true };
    return ReadPlan(file.readAll(), pageSettings);
}

} // namespace core
