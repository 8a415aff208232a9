#include "ui/ListExport.h"

#include "core/files/ExportFile.h"
#include "ui/Dialogs.h"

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

// The window gets its events after this much work: it stays responsive to paint, timers and the progress box.
constexpr qint64 SliceMilliseconds = 25;
// The clock is read every this many blocks.
constexpr int BlocksBetweenClockReads = 128;

const QString ProgressText = QStringLiteral("正在导出成文件……");

} // namespace

void ExportList(const QTextDocument& list, const QString& path, Dialogs& dialogs)
{
    core::ExportFile file(path);
    const std::unique_ptr<Progress> progress = dialogs.startProgress(ProgressText, list.blockCount());
    if (!progress->advance(0))
        return;
    QElapsedTimer slice;
    slice.start();
    int done = 0;
    for (QTextBlock block = list.begin(); block.isValid(); block = block.next()) {
        if (done > 0)
            file.endLine();
        file.append(block.text());
        ++done;
        if (done % BlocksBetweenClockReads == 0 && slice.hasExpired(SliceMilliseconds)) {
            if (!progress->advance(done))
                return;
            slice.restart();
        }
    }
    // Waiting for the disk can take a good part of the export: the window goes on meanwhile. A cancel that
    // comes before the rename still leaves the earlier file.
    std::future<void> finished = std::async(std::launch::async, [&file] { file.finish(); });
    bool cancelled = false;
    while (finished.wait_for(std::chrono::milliseconds(SliceMilliseconds)) != std::future_status::ready)
        cancelled = !progress->advance(done) || cancelled;
    finished.get();
    if (cancelled || !progress->advance(done))
        return;
    file.commit();
}

} // namespace gui
