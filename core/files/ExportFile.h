#pragma once

#include "core/files/ExportEncoder.h"
#include "core/files/ReplacingFile.h"

#include <QString>
#include <QStringView>

#include <future>
#include <optional>

namespace core
{

// The file name the save dialog gives back, with ".txt" added when it has no extension.
QString ExportFileName(const QString& chosenName);

// The export file while it is written. The list's text goes in piece by piece and out in chunks, as ExportEncoder
// encodes it (the system's 8-bit code page, or UTF-8 where that cannot hold the text), with every line ending in
// CR LF, into a file that replaces the one at path only once it is complete. '\n' and the line separator U+2028
// (which pasted text may hold) end lines, and a no-break space is written as a space, as the list's plain text
// shows them. Every failure throws std::runtime_error "Cannot create file "<full path>". <system's reason>", and
// an earlier file at path stays as it was; so does it when the object goes before commit().
class ExportFile
{
public:
    explicit ExportFile(const QString& path);

    void append(QStringView text);
    // The same as append("\n"), for a caller that hands over the list line by line.
    void endLine();
    // Ends the last line and waits until the whole file is on the disk; may run on a thread of its own.
    void finish();
    // Puts the finished file in place.
    void commit();

private:
    template <typename Step> void checked(Step step);
    void writeChunk();
    void write(const QByteArray& bytes);
    void waitForWrite();

    const QString m_path;
    std::optional<ReplacingFile> m_file;
    ExportEncoder m_encoder;
    // The chunk before this one, encoded and written on a thread of its own while the list is read on. Declared
    // after the file: it goes first, and its thread is done with the file before the file closes.
    std::future<void> m_writing;
    QString m_chunk;
    bool m_empty = true;
    bool m_endsInLineBreak = false;
};

} // namespace core
