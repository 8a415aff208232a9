#include "tests/support/FakeEchoProbe.h"
#include "tests/support/FakeLocalInterfaces.h"
#include "tests/support/RowNames.h"
#include "tests/support/WindowDriver.h"
#include "tests/ui/RecordingDialogs.h"
#include "ui/PageIndex.h"
#include "ui/Unit1.h"
#include "ui/WindowPlacement.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QScreen>
#include <QTabWidget>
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
    ASSERT_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), 1.25);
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

// The window unlocked, as the operator drives it.
class LaptopWindow final : public WindowDriver
{
public:
    LaptopWindow()
    {
        m_window.show();
        connectOn();
    }

    TfrmMain& form() { return m_window; }
    void showPage(int index) { control<QTabWidget>("PageControl1")->setCurrentIndex(index); }
    void chooseType(int listIndex)
    {
        auto* types = control<QComboBox>("cmbType");
        types->setCurrentIndex(listIndex);
        Q_EMIT types->activated(listIndex);
    }

private:
    QWidget& drivenWindow() const override { return const_cast<TfrmMain&>(m_window); }
    void missingControl(const char* name) const override { ADD_FAILURE() << "no control " << name; }

    RecordingDialogs m_dialogs;
    FakeLocalInterfaces m_interfaces;
    FakeEchoProbe m_probe;
    QTemporaryDir m_exeDir;
    TfrmMain m_window { m_dialogs, m_interfaces, m_probe, m_exeDir.filePath(QStringLiteral("terminal-config-tool")) };
};

// Every shown control lies inside the widget that holds it, so that none loses an edge or a line. What a
// scroll area holds is left out: it scrolls by design.
void ExpectNothingCut(const QWidget& widget, const QString& path)
{
    for (const QWidget* child : widget.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow() || !child->isVisible())
            continue;
        const QString name = path + u'/' + child->objectName();
        const QRect place = child->geometry();
        EXPECT_TRUE(widget.rect().contains(place))
            << name.toStdString() << " at " << place.x() << "," << place.y() << " " << place.width() << "x"
            << place.height() << " in " << widget.width() << "x" << widget.height();
        if (!qobject_cast<const QAbstractScrollArea*>(child))
            ExpectNothingCut(*child, name);
    }
}

struct PageScene {
    const char* name;
    int page;
    int deviceType; // the device page's list index, or -1
};

using namespace gui;

class EveryPage : public testing::TestWithParam<PageScene>
{
};

TEST_P(EveryPage, ShowsWholeAtTheLaptopsScale)
{
    LaptopWindow window;
    if (GetParam().page == TestPageIndex)
        window.showTestPage();
    window.showPage(GetParam().page);
    if (GetParam().deviceType >= 0)
        window.chooseType(GetParam().deviceType);
    QApplication::processEvents();
    ExpectNothingCut(window.form(), window.form().objectName());
}

using rows::PrintTo;
INSTANTIATE_TEST_SUITE_P(SmallScreen, EveryPage,
    testing::Values(PageScene { "device_page_plain_terminal", DevicePageIndex, 0 },
        PageScene { "device_page_alarm_with_both_group_boxes", DevicePageIndex, 3 },
        PageScene { "device_page_kr9_with_its_group_box", DevicePageIndex, 12 },
        PageScene { "server_page", ServerPageIndex, -1 }, PageScene { "test_page", TestPageIndex, -1 },
        PageScene { "plan_page", PlanPageIndex, -1 }, PageScene { "find_devices_page", FindDevicesPageIndex, -1 }),
    rows::rowName);

// At 125 % Windows drops the right and bottom lines of a group box whose far edge falls between device pixels;
// gb1's edges are whole, so the boxes beneath it keep its left and right edges.
TEST(SmallScreen, TheGroupBoxesBeneathTheFirstShareItsEdges)
{
    LaptopWindow window;
    const QRect first = window.control<QGroupBox>("gb1")->geometry();
    for (const char* name : { "gb2", "gpKR" }) {
        const QRect box = window.control<QGroupBox>(name)->geometry();
        EXPECT_EQ(box.left(), first.left()) << name;
        EXPECT_EQ(box.right(), first.right()) << name;
        EXPECT_GT(box.top(), first.bottom()) << name;
    }
}

} // namespace

// The window on the offscreen platform with one screen of that size at 125 %: 1366 × 728 pixels at 120 dpi, as
// Windows reports such a screen to Qt, which scales by 1.25 from it. The platform reads the screen from a file;
// its argument is split at colons, so the file is named relative to the working folder, not by a Windows
// path.
int main(int argc, char* argv[])
{
    QTemporaryDir folder;
    QFile config(folder.filePath(QStringLiteral("screen.json")));
    if (!config.open(QIODevice::WriteOnly))
        return 1;
    config.write(R"({ "screens": [ { "name": "laptop", "x": 0, "y": 0, "width": 1366, "height": 728,
        "logicalDpi": 120, "logicalBaseDpi": 96 } ] })");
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
