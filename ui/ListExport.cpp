#include "ui/ListExport.h"

#include "core/files/ExportFile.h"
#include "ui/Dialogs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <QTextBlock>
#include <QTextDocument>

#include <chrono>
#include <future>
#include <memory>

namespace gui
{

namespace
{

// The window gets its events after this much work, and this often while the file waits for the disk: a third
// of a frame, so that a slice and what the window does after it fit in one frame even on a busy PC.
constexpr std::chrono::milliseconds Slice(5);
// The clock is read, and the chunks on their way asked for room, every this many blocks: a block holds a few
// lines, and reading one costs about a microsecond.
constexpr int BlocksBetweenChecks = 64;

} // namespace

// Only reading the list's blocks runs on the window's thread, in slices; the file converts, encodes and writes
// the text on threads of its own.
void ExportList(const QTextDocument& list, const QString& path, Dialogs& dialogs)
{
    core::ExportFile file(path);
    const std::unique_ptr<Progress> progress
        = dialogs.startProgress(QCoreApplication::translate("ListExport", "正在导出成文件……"), list.blockCount());
    int done = 0;
    QElapsedTimer slice;
    // The window's events, once a slice is over; false once the operator has cancelled.
    const auto sliceOver = [&] {
        const bool goOn = progress->advance(done);
        slice.start();
        return goOn;
    };
    if (!sliceOver())
        return;
    for (QTextBlock block = list.begin(); block.isValid(); block = block.next()) {
        if (done > 0)
            file.endLine();
        file.append(block.text());
        ++done;
        if (done % BlocksBetweenChecks != 0
            || (file.hasRoom(std::chrono::milliseconds(0)) && !slice.hasExpired(Slice.count())))
            continue;
        // The chunks on their way may wait for the disk: the window goes on meanwhile.
        do {
            if (!sliceOver())
                return;
        } while (!file.hasRoom(Slice));
    }
    if (!sliceOver())
        return;
    // A cancel that comes before the rename still leaves the earlier file.
    std::future<void> finished = std::async(std::launch::async, [&file] { file.finish(); });
    bool cancelled = false;
    while (finished.wait_for(Slice - std::chrono::milliseconds(slice.elapsed())) != std::future_status::ready)
        cancelled = !sliceOver() || cancelled;
    finished.get();
    if (cancelled || !sliceOver())
        return;
    file.commit();
}

} // namespace gui
