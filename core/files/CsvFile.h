#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace core
{

// Writes a whole CSV file as the record is written (UTF-8 with a byte-order mark, one core::CsvLine per line)
// through a ReplacingFile, so that an earlier file at path stays as it was unless the new one is complete.
// Throws std::runtime_error "<full path> (<system's reason>)" when that fails.
void WriteCsvFile(const QString& path, const std::vector<QStringList>& lines);

} // namespace core
