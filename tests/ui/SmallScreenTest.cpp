#include "tests/support/FakeEchoProbe.h"
#include "tests/support/FakeLocalInterfaces.h"
#include "tests/ui/RecordingDialogs.h"
#include "ui/Unit1.h"
#include "ui/WindowPlacement.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace
{

// 1366 × 768 at 125 % is 1093 × 614 logical pixels; the taskbar takes 32 of them.
const QRect SmallScreen(0, 0, 1093, 582);

TEST(SmallScreen, TheWholeWindowShowsWithItsBottomRowOnTheScreen)
{
    ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry(), SmallScreen);
    RecordingDialogs dialogs;
    FakeLocalInterfaces interfaces;
    FakeEchoProbe probe;
    QTemporaryDir exeDir;
    TfrmMain window(dialogs, interfaces, probe, exeDir.filePath(QStringLiteral("terminal-config-tool")));
    gui::ShowPlaced(window, QPoint(214, 138));

    const QRect frame = window.frameGeometry();
    EXPECT_TRUE(SmallScreen.contains(frame))
        << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    EXPECT_EQ(frame.left(), 214) << "it fits across, so it keeps its place across";
    EXPECT_EQ(frame.bottom(), SmallScreen.bottom()) << "moved up no more than it takes";
}

} // namespace

// The window on the offscreen platform with one screen of that size. The platform reads the screen from a file;
// its argument is split at colons, so the file is named relative to the working folder, not by a Windows
// path.
int main(int argc, char* argv[])
{
    QTemporaryDir folder;
    QFile config(folder.filePath(QStringLiteral("screen.json")));
    if (!config.open(QIODevice::WriteOnly))
        return 1;
    config.write(R"({ "screens": [ { "name": "laptop", "x": 0, "y": 0, "width": 1093, "height": 582 } ] })");
    config.close();
    const QString started = QDir::currentPath();
    QDir::setCurrent(folder.path());
    char platform[] = "-platform";
    char offscreen[] = "offscreen:configfile=screen.json";
    std::vector<char*> arguments(argv, argv + argc);
    arguments.insert(arguments.begin() + 1, { platform, offscreen });
    int count = static_cast<int>(arguments.size());
    QApplication app(count, arguments.data());
    QDir::setCurrent(started);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
