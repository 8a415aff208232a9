#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <limits>
#include <variant>
#include <vector>

namespace core
{

// A record and the file's line it starts on, 1-based, counting every line break (also one inside quotes),
// so that it is the line a text editor shows.
struct CsvRecord {
    int line = 0;
    QStringList fields;

    bool operator==(const CsvRecord&) const = default;
};

struct CsvTable {
    QStringList header;
    std::vector<CsvRecord> records;
    // The file goes on past the records the reader was allowed: records holds the first of them only.
    bool cut = false;
};

// Why a file cannot be read, as a short phrase for the operator in the window's language, and the line at fault
// (0 where none is).
struct CsvFailure {
    int line = 0;
    QString reason;
};

// Reads a CSV file as a spreadsheet program saves it. The encoding is UTF-8 when the file starts with its
// byte-order mark (dropped) or is valid UTF-8, GBK otherwise; UTF-16 is refused. Fields are comma-separated
// with RFC 4180 quoting; a line ends with CR LF, LF or a lone CR. Records whose fields are all empty (empty
// lines, lines of commas only) are skipped; the first one left is the header. Reading stops after maxRecords
// records below the header, so that a file far too long costs no more than that.
std::variant<CsvTable, CsvFailure> ReadCsv(
    const QByteArray& bytes, std::size_t maxRecords = std::numeric_limits<std::size_t>::max());

} // namespace core
