#pragma once

#include "core/ReplacingFile.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QThreadPool>

#include <chrono>
#include <deque>
#include <future>
#include <optional>

namespace core
{

// The file name the save dialog gives back, with ".txt" added when it has no extension.
QString ExportFileName(const QString& chosenName);

// The list's text with every line ending in CR LF, as the file holds it: '\n', the line separator U+2028 (which pasted
// text may hold and the list puts between the lines of one block) and the paragraph separator U+2029 (between the
// blocks of a document) end lines, and a no-break space is written as a space, as the list's plain text shows them.
QString WithFileLineEnds(QStringView text);
// The file's bytes for that text: the system's 8-bit code page.
QByteArray EncodedForFile(QStringView text);

// The export file while it is written. The list's text goes in piece by piece and out in chunks, each converted and
// encoded as above on a thread of its own while the caller reads on, and written in turn, into a file that replaces the
// one at path only once it is complete. Every failure throws std::runtime_error "Cannot create file "<full path>".
// <system's reason>", and an earlier file at path stays as it was; so does it when the object goes before commit().
class ExportFile
{
public:
    explicit ExportFile(const QString& path);

    // Waits for the chunks on their way until another one may go, at most for the time given: false when it may not
    // yet. An append when it may not waits for as long as it takes.
    bool hasRoom(std::chrono::milliseconds wait);
    void append(QString text);
    // Ends the last line and waits until the whole file is on the disk; may run on a thread of its own.
    void finish();
    // Puts the finished file in place.
    void commit();

private:
    template <typename Step> void checked(Step step);
    void writeChunk();
    void waitForOldestChunk();

    const QString m_path;
    std::optional<ReplacingFile> m_file;
    // The threads that convert, encode and write the chunks; they stay for the whole export, so that each reuses the
    // memory of its last chunk. Declared after the file: the pool goes first, and waits for its threads to be done
    // with the file before the file closes.
    QThreadPool m_writers;
    // The chunks on their way, oldest first: each is written once the one before it is, or hands on that one's failure.
    std::deque<std::shared_future<void>> m_chunksOnTheirWay;
    QString m_chunk;
    bool m_empty = true;
    bool m_endsInLineBreak = false;
};

} // namespace core
