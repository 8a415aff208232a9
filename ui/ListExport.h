#pragma once

class QString;
class QTextDocument;

namespace gui
{

class Dialogs;

// Writes the list's text as the export file at path, block by block, with a progress box that lets the window
// go on meanwhile. Cancelled, it leaves no file and an earlier one as it was. Throws the export file's error.
void ExportList(const QTextDocument& list, const QString& path, Dialogs& dialogs);

} // namespace gui
