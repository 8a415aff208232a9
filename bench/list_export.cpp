// Measures "导出成文件" on the path the operator's press takes: the real window with Memo1 holding the lines of a
// real loopback flood, a right click in Memo1, a click on the item of its popup menu, the real save dialog answered
// with a path and Enter, and the real progress box. Each export is timed from the dialog's acceptance until the
// file is in place, beside fwrite + fsync of the same bytes, with the longest time the window's event loop was
// away meanwhile. Run it offscreen and under an X server (QT_QPA_PLATFORM=xcb): the tables say which.

#include "bench/FileSync.h"
#include "bench/LoopbackFlood.h"
#include "bench/ProcessMeters.h"
#include "bench/StallProbe.h"
#include "tests/support/DrivenWindow.h"
#include "tests/support/FakeEchoProbe.h"
#include "ui/MessageBoxDialogs.h"
#include "ui/PageIndex.h"
#include "ui/SystemInterfaces.h"

#include <QAction>
#include <QApplication>
#include <QChildEvent>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;

// Each size of the list is exported this many times.
constexpr int Runs = 9;
// The stall probe: a timer of this period whose longest gap is the longest time the event loop was away.
constexpr int StallProbeMilliseconds = 2;
// Receiving is over when nothing has arrived for this long after the sender stopped.
constexpr int QuietMilliseconds = 300;
// The sizes of the list, in lines of the default 53 bytes.
constexpr int ListSizes[] = { 100'000, 1'000'000 };

double msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

double median(std::vector<double> values)
{
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

struct Export {
    // From the making of the export's progress box, its first step once the save dialog has returned, until the
    // file is in place; and from the dialog's acceptance.
    double ms = 0;
    double fromAcceptanceMs = 0;
    // The longest time the event loop was away, and the UI thread's CPU time, from the progress box's making on.
    double longestStallMs = 0;
    double uiCpuMs = 0;
    // From the press on the item until the save dialog was up, and the longest stall while it closed: the dialog's
    // own costs, not the export's.
    double dialogOpenMs = 0;
    double dialogCloseStallMs = 0;
};

// Calls back when the next widget is made with the form as its parent: in an export, its progress box.
class ChildWatch final : public QObject
{
public:
    explicit ChildWatch(QObject& parent) { parent.installEventFilter(this); }
    void onNext(std::function<void()> made) { m_made = std::move(made); }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::ChildAdded && m_made && static_cast<QChildEvent*>(event)->child()->isWidgetType())
            std::exchange(m_made, nullptr)();
        return false;
    }

private:
    std::function<void()> m_made;
};

class Bench
{
public:
    Bench()
    {
        m_dialogs.setParent(&form());
        m_window.connectOn();
        m_window.showTestPage();
        m_window.showPage(gui::TestPageIndex);
        m_window.click("ChOK");
        m_memo = m_window.control<QPlainTextEdit>("Memo1");
        WindowDriver::processEventsUntil([] { return false; }, 300);
    }

    // Floods the window until Memo1 lists this many lines in all.
    void listUpTo(int lines)
    {
        const int more = lines - form().receivedCount();
        const bench::LoopbackFlood flood(form().udpServer().localPort(), { 1, more });
        QLabel* count = m_window.control<QLabel>("LbNum");
        QString last;
        QElapsedTimer quiet;
        quiet.start();
        WindowDriver::processEventsUntil(
            [&] {
                if (count->text() != last) {
                    last = count->text();
                    quiet.restart();
                }
                return flood.done() && quiet.elapsed() > QuietMilliseconds;
            },
            600'000);
    }

    int listed() const { return form().receivedCount(); }

    // The press on "导出成文件" in Memo1's popup menu, the save dialog answered with path.
    Export exportTo(const QString& path)
    {
        QFile::remove(path);
        Export result;
        QWidget* viewport = m_memo->viewport();
        QTest::mouseClick(viewport->window()->windowHandle(), Qt::RightButton, {},
            viewport->mapTo(viewport->window(), viewport->rect().center()));
        auto* menu = form().findChild<QMenu*>(QStringLiteral("PopupMenu1"));
        WindowDriver::processEventsUntil([&] { return menu->isVisible(); });
        QAction* item = m_window.control<QAction>("N2");

        const Clock::time_point pressed = Clock::now();
        Clock::time_point accepted, begun;
        double cpuAtStart = 0;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, &answer, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            answer.stop();
            result.dialogOpenMs = msBetween(pressed, Clock::now());
            QObject::connect(dialog, &QDialog::finished, dialog, [&] {
                accepted = Clock::now();
                m_stalls.start();
            });
            // Closing the save dialog is the dialog's cost: the export's stalls are counted from the making of its
            // progress box, its first step.
            m_boxMade.onNext([&] {
                result.dialogCloseStallMs = m_stalls.stop();
                begun = Clock::now();
                cpuAtStart = uiCpuMs();
                m_stalls.start();
            });
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            name->setText(path);
            QTest::keyClick(name, Qt::Key_Return);
        });
        answer.start(1);
        QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, menu->actionGeometry(item).center());
        WindowDriver::processEventsUntil([&] { return !m_memo->isReadOnly() && QFile::exists(path); }, 600'000);
        const Clock::time_point end = Clock::now();
        result.ms = msBetween(begun, end);
        result.fromAcceptanceMs = msBetween(accepted, end);
        result.uiCpuMs = uiCpuMs() - cpuAtStart;
        result.longestStallMs = m_stalls.stop();
        return result;
    }

private:
    TfrmMain& form() const { return m_window.form(); }
    double uiCpuMs() const { return bench::ThreadCpuMilliseconds(m_uiThread).value_or(0); }

    gui::MessageBoxDialogs m_dialogs;
    gui::SystemInterfaces m_interfaces;
    // The bench downloads nothing; a probe that sends nothing all the same.
    FakeEchoProbe m_probe;
    DrivenWindow m_window { m_dialogs, m_interfaces, m_probe };
    QPlainTextEdit* m_memo = nullptr;
    bench::ThreadId m_uiThread = bench::CurrentThread();
    bench::StallProbe m_stalls { StallProbeMilliseconds };
    ChildWatch m_boxMade { form() };
};

std::vector<char> fileBytes(const QString& path)
{
    std::ifstream in(path.toStdString(), std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

double fwriteSyncMs(const std::vector<char>& bytes, const std::string& path)
{
    const Clock::time_point start = Clock::now();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return -1;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    bench::SyncToDisk(file);
    std::fclose(file);
    return msBetween(start, Clock::now());
}

} // namespace

int main(int argc, char* argv[])
{
    DefaultToOffscreenPlatform();
    QApplication app(argc, argv);
    Bench bench;
    QTemporaryDir folder;
    const QString exported = folder.filePath(QStringLiteral("list.txt"));
    const std::string plain = folder.filePath(QStringLiteral("plain.txt")).toStdString();

    std::printf("导出成文件 through Memo1's popup menu and the save dialog on the platform \"%s\", %d runs, each "
                "followed by fwrite + fsync of the same bytes; medians, and the longest stall of them all\n",
        qPrintable(QGuiApplication::platformName()), Runs);
    std::printf("%9s %7s %8s %8s %7s %8s %7s %8s %8s %8s %7s %7s\n", "lines", "MB", "export", "fwrite+", "ratio",
        "from", "ratio", "stall", "longest", "UI CPU", "dialog", "close");
    std::printf("%9s %7s %8s %8s %7s %8s %7s %8s %8s %8s %7s %7s\n", "", "", "ms", "fsync ms", "", "Enter ms", "", "ms",
        "stall ms", "ms", "open ms", "stall");
    for (const int lines : ListSizes) {
        bench.listUpTo(lines);
        std::vector<double> ms, reference, ratio, fromEnter, fromEnterRatio, stall, cpu, opening, closing;
        std::vector<char> bytes;
        for (int i = 0; i < Runs; ++i) {
            const Export run = bench.exportTo(exported);
            if (bytes.empty())
                bytes = fileBytes(exported);
            // Right after the export, so that both meet the machine as it is.
            reference.push_back(fwriteSyncMs(bytes, plain));
            ms.push_back(run.ms);
            ratio.push_back(run.ms / reference.back());
            fromEnter.push_back(run.fromAcceptanceMs);
            fromEnterRatio.push_back(run.fromAcceptanceMs / reference.back());
            stall.push_back(run.longestStallMs);
            cpu.push_back(run.uiCpuMs);
            opening.push_back(run.dialogOpenMs);
            closing.push_back(run.dialogCloseStallMs);
        }
        std::printf("%9d %7.1f %8.0f %8.0f %7.2f %8.0f %7.2f %8.1f %8.1f %8.0f %7.0f %7.1f\n", bench.listed(),
            bytes.size() / 1e6, median(ms), median(reference), median(ratio), median(fromEnter), median(fromEnterRatio),
            median(stall), *std::max_element(stall.begin(), stall.end()), median(cpu), median(opening),
            *std::max_element(closing.begin(), closing.end()));
        std::fflush(stdout);
    }
    std::printf("  export: from the export's first step (its progress box made, the save dialog gone) until the file "
                "is in place; ratio: the median of each over the fwrite + fsync after it (target at most 2); from "
                "Enter: the same from the save dialog's acceptance; stall: the longest time the event loop was away "
                "in an export, the median and the longest (target at most 16 ms); dialog open: from the press on the "
                "item until the save dialog was up; close stall: the longest stall from its acceptance until the "
                "export began, the dialog's own\n");
    return 0;
}
