#pragma once

#include <QByteArray>
#include <QStringList>

namespace core
{

// One line of a CSV file in UTF-8: the fields joined by commas, each quoted where it holds a comma, a double
// quote or a line break (its quotes doubled), and ended by CR LF, as spreadsheet programs write and read it.
QByteArray CsvLine(const QStringList& fields);

} // namespace core
