#include "ui/ListExport.h"

#include "core/ExportFile.h"
#include "ui/Dialogs.h"

#include <QElapsedTimer>
#include <QString>
#include <QTextBlock>
#include <QTextDocument>

#include <chrono>
#include <future>
#include <memory>
#include <utility>

namespace gui
{

namespace
{

// The list goes to the file in chunks of whole blocks, about this many characters each: the file converts and encodes
// each on a thread of its own. Listed lines share blocks, a few to one, so reading the list block by block costs one
// search of the document per few lines; a selection would cost as much, and the layout of the block where it ends.
constexpr qsizetype ChunkCharacters = 1024 * 1024;
// The window gets its events after this much work, and this often while the file waits for the disk: it stays
// responsive to paint, timers and the progress box, whose every step paints.
constexpr std::chrono::milliseconds Slice(20);

const QString ProgressText = QStringLiteral("正在导出成文件……");

} // namespace

void ExportList(const QTextDocument& list, const QString& path, Dialogs& dialogs)
{
    core::ExportFile file(path);
    const int blocks = list.blockCount();
    const std::unique_ptr<Progress> progress = dialogs.startProgress(ProgressText, blocks);
    if (!progress->advance(0))
        return;
    QElapsedTimer slice;
    slice.start();
    QString chunk;
    int done = 0;
    for (QTextBlock block = list.begin(); block.isValid(); block = block.next()) {
        if (chunk.isEmpty())
            chunk.reserve(ChunkCharacters + block.length());
        chunk += block.text();
        ++done;
        // Between blocks, as the document's own text holds it; after the last block the file ends the line.
        if (done < blocks)
            chunk += QChar::ParagraphSeparator;
        if (chunk.size() < ChunkCharacters && done < blocks)
            continue;
        // The chunks on their way may wait for the disk: the window goes on meanwhile.
        while (!file.hasRoom(Slice)) {
            if (!progress->advance(done))
                return;
            slice.restart();
        }
        file.append(std::exchange(chunk, QString()));
        if (slice.hasExpired(Slice.count()) || done == blocks) {
            if (!progress->advance(done))
                return;
            slice.restart();
        }
    }
    // Waiting for the disk can take a good part of the export: the window goes on meanwhile. A cancel that
    // comes before the rename still leaves the earlier file.
    std::future<void> finished = std::async(std::launch::async, [&file] { file.finish(); });
    bool cancelled = false;
    while (finished.wait_for(Slice) != std::future_status::ready)
        cancelled = !progress->advance(done) || cancelled;
    finished.get();
    if (cancelled || !progress->advance(done))
        return;
    file.commit();
}

} // namespace gui
