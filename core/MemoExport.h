#pragma once

#include <QByteArray>
#include <QString>

// The file name the save dialog gives back, with ".txt" added when it has no extension.
QString ExportFileName(const QString& chosenName);

// The list's lines as the export file holds them: in the system's 8-bit code page, each ending in CR LF.
QByteArray ExportFileBytes(const QString& listText);

// Writes the list to path, replacing an existing file. Throws std::runtime_error
// "Cannot create file "<full path>". <system's reason>" when that fails.
void WriteExportFile(const QString& path, const QString& listText);
