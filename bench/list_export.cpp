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
#include <optional>
#include <string>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;

// Each size of the list is exported this many times; the median counts, the longest stall of them all.
constexpr int Runs = 5;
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
    double ms = 0;
    double longestStallMs = 0;
    double uiCpuMs = 0;
    // From the press on the item until the save dialog was up: the dialog's own cost, not the export's.
    double dialogOpenMs = 0;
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
        Clock::time_point accepted;
        double cpuAtAccept = 0;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, &answer, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            answer.stop();
            result.dialogOpenMs = msBetween(pressed, Clock::now());
            QObject::connect(dialog, &QDialog::finished, dialog, [&] {
                accepted = Clock::now();
                cpuAtAccept = uiCpuMs();
                m_stalls.start();
            });
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            name->setText(path);
            QTest::keyClick(name, Qt::Key_Return);
        });
        answer.start(1);
        QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, menu->actionGeometry(item).center());
        WindowDriver::processEventsUntil([&] { return !m_memo->isReadOnly() && QFile::exists(path); }, 600'000);
        result.ms = msBetween(accepted, Clock::now());
        result.uiCpuMs = uiCpuMs() - cpuAtAccept;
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

    std::printf(
        "导出成文件 through Memo1's popup menu and the save dialog on the platform \"%s\", the median of %d runs "
        "(stall and dialog: the longest of them)\n",
        qPrintable(QGuiApplication::platformName()), Runs);
    std::printf("%10s %8s %10s %14s %8s %10s %10s %10s\n", "lines", "MB", "export ms", "fwrite+fsync", "ratio",
        "stall ms", "UI CPU ms", "dialog ms");
    for (const int lines : ListSizes) {
        bench.listUpTo(lines);
        std::vector<double> ms, cpu, reference;
        double stall = 0;
        double dialog = 0;
        for (int i = 0; i < Runs; ++i) {
            const Export run = bench.exportTo(exported);
            ms.push_back(run.ms);
            cpu.push_back(run.uiCpuMs);
            stall = std::max(stall, run.longestStallMs);
            dialog = std::max(dialog, run.dialogOpenMs);
        }
        const std::vector<char> bytes = fileBytes(exported);
        for (int i = 0; i < Runs; ++i)
            reference.push_back(fwriteSyncMs(bytes, plain));
        const double exportMs = median(ms);
        const double referenceMs = median(reference);
        std::printf("%10d %8.1f %10.0f %14.0f %8.2f %10.1f %10.0f %10.0f\n", bench.listed(), bytes.size() / 1e6,
            exportMs, referenceMs, exportMs / referenceMs, stall, median(cpu), dialog);
        std::fflush(stdout);
    }
    std::printf("  targets: ratio (export / fwrite + fsync of the same bytes) at most 2, stall at most 16 ms\n");
    return 0;
}
