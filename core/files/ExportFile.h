#pragma once

#include "core/files/ExportEncoder.h"
#include "core/files/ReplacingFile.h"

#include <QString>
#include <QStringView>
#include <QThreadPool>

#include <array>
#include <chrono>
#include <cstddef>
#include <deque>
#include <future>
#include <optional>

namespace core
{

// The file name the save dialog gives back, with ".txt" added when it has no extension.
QString ExportFileName(const QString& chosenName);

// The export file while it is written. The list's text goes in piece by piece, as it is read, and out in chunks of
// about a million characters: each chunk's line ends are converted and its text encoded as ExportEncoder does (the
// 8-bit code page, or UTF-8 where that cannot hold the text) on a thread of its own, side by side with the chunks
// before it, and written once they are, into a file that replaces the one at path only once it is complete. Every
// line ends in CR LF: '\n' and the line separator U+2028 (which the list puts between the lines of one block, and
// pasted text may hold) end lines, and a no-break space is written as a space, as the list's plain text shows them.
// Every failure throws std::runtime_error "Cannot create file "<full path>". <system's reason>", and an earlier
// file at path stays as it was; so does it when the object goes before commit().
class ExportFile
{
public:
    explicit ExportFile(const QString& path, ExportCodePage codePage = SystemExportCodePage);

    void append(QStringView text);
    // The same as append("\n"), for a caller that hands over the list line by line.
    void endLine();
    // Whether the next chunk can go on its way without waiting, after waiting at most `wait` for the chunks on
    // their way to the disk. An append that fills a chunk when there is no room waits as long as it takes.
    bool hasRoom(std::chrono::milliseconds wait);
    // Ends the last line and waits until the whole file is on the disk; may run on a thread of its own.
    void finish();
    // Puts the finished file in place.
    void commit();

private:
    // Converting and encoding a chunk cost more than reading it from the list: this many chunks are converted and
    // encoded side by side while the list is read on, and no more wait in memory while the disk is slow.
    static constexpr std::size_t ChunksOnTheirWay = 4;

    // A chunk's text as read, and as converted for the file. The chunks take turns in a few of these, so that
    // their memory is taken from the system once: fresh memory costs more than copying into it.
    struct Chunk {
        QString text;
        QString converted;
    };

    template <typename Step> void checked(Step step);
    void sendChunk();
    void writeInTurn(Chunk& chunk, const std::shared_future<void>& before);
    void write(const QByteArray& bytes);
    void waitForOldestChunk();

    const QString m_path;
    std::optional<ReplacingFile> m_file;
    ExportEncoder m_encoder;
    // The chunks on their way and the one being filled.
    std::array<Chunk, ChunksOnTheirWay + 1> m_chunks;
    std::size_t m_filling = 0;
    // The threads that convert, encode and write the chunks; they stay for the whole export. Declared after the
    // file and the chunks: the pool goes first, and waits for its threads to be done with them.
    QThreadPool m_writers;
    // The chunks on their way, oldest first: each is written once the one before it is, or hands on its failure.
    std::deque<std::shared_future<void>> m_chunksOnTheirWay;
    bool m_empty = true;
    bool m_endsInLineBreak = false;
};

} // namespace core
