#include "tests/support/FakeEchoProbe.h"
#include "tests/support/FakeLocalInterfaces.h"
#include "tests/support/RowNames.h"
#include "tests/support/WindowDriver.h"
#include "tests/ui/RecordingDialogs.h"
#include "ui/PageIndex.h"
#include "ui/ProgressBox.h"
#include "ui/Translators.h"
#include "ui/Unit1.h"
#include "ui/WindowPlacement.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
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

std::string Place(const QWidget& widget)
{
    const QRect place = widget.geometry();
    return std::to_string(place.x()) + "," + std::to_string(place.y()) + " " + std::to_string(place.width()) + "x"
        + std::to_string(place.height());
}

// A caption's text has room in its control, so that none is cut at an edge: a label's on its line, by the
// letters' ink, a check box's beside its box, a button's beside its icon. Labels that wrap, rich texts and
// pictures are left out.
void ExpectCaptionFits(const QWidget& control, const std::string& name)
{
    if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        if (label->text().isEmpty() || label->wordWrap() || Qt::mightBeRichText(label->text()))
            return;
        const int room = label->contentsRect().width() - 2 * label->margin() - std::max(label->indent(), 0);
        EXPECT_LE(label->fontMetrics().tightBoundingRect(label->text()).width(), room)
            << name << " \"" << label->text().toStdString() << "\" at " << Place(control);
    } else if (const auto* box = qobject_cast<const QCheckBox*>(&control)) {
        EXPECT_LE(box->sizeHint().width(), box->width())
            << name << " \"" << box->text().toStdString() << "\" at " << Place(control);
    } else if (const auto* button = qobject_cast<const QPushButton*>(&control)) {
        const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
        EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()) + icon, button->width())
            << name << " \"" << button->text().toStdString() << "\" at " << Place(control);
    } else if (const auto* group = qobject_cast<const QGroupBox*>(&control)) {
        EXPECT_LE(group->fontMetrics().horizontalAdvance(group->title()), group->width())
            << name << " \"" << group->title().toStdString() << "\" at " << Place(control);
    }
}

// Every shown control lies inside the widget that holds it, so that none loses an edge or a line, and its caption
// has room in it. What a scroll area holds is left out: it scrolls by design.
void ExpectNothingCut(const QWidget& widget, const QString& path)
{
    for (const QWidget* child : widget.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow() || !child->isVisible())
            continue;
        const std::string name = (path + u'/' + child->objectName()).toStdString();
        EXPECT_TRUE(widget.rect().contains(child->geometry()))
            << name << " at " << Place(*child) << " in " << widget.width() << "x" << widget.height();
        ExpectCaptionFits(*child, name);
        if (!qobject_cast<const QAbstractScrollArea*>(child))
            ExpectNothingCut(*child, QString::fromStdString(name));
    }
}

struct PageScene {
    const char* name;
    int page;
    int deviceType; // the device page's list index, or -1
};

using namespace gui;

class EveryPage : public testing::TestWithParam<std::tuple<PageScene, Language>>
{
};

TEST_P(EveryPage, ShowsWholeAtTheLaptopsScale)
{
    const auto& [scene, language] = GetParam();
    const std::vector<std::unique_ptr<QTranslator>> translators = InstallTranslators(language);
    LaptopWindow window;
    if (scene.page == TestPageIndex)
        window.showTestPage();
    window.showPage(scene.page);
    if (scene.deviceType >= 0)
        window.chooseType(scene.deviceType);
    QApplication::processEvents();
    ExpectNothingCut(window.form(), window.form().objectName());
}

// The device page in every type, since each shows its own fields and captions.
std::vector<PageScene> Scenes()
{
    static const char* const DeviceTypes[] = { "device_page_plain_terminal", "device_page_channel_terminal",
        "device_page_on_demand_terminal", "device_page_alarm_with_both_group_boxes", "device_page_paging_console",
        "device_page_zone_switch", "device_page_audio_matrix", "device_page_fire_matrix", "device_page_power_sequencer",
        "device_page_network_radio", "device_page_network_cd", "device_page_network_amplifier",
        "device_page_kr9_with_its_group_box" };
    std::vector<PageScene> scenes;
    for (int type = 0; type < static_cast<int>(std::size(DeviceTypes)); ++type)
        scenes.push_back({ DeviceTypes[type], DevicePageIndex, type });
    for (const PageScene& page :
        { PageScene { "server_page", ServerPageIndex, -1 }, PageScene { "test_page", TestPageIndex, -1 },
            PageScene { "plan_page", PlanPageIndex, -1 }, PageScene { "find_devices_page", FindDevicesPageIndex, -1 } })
        scenes.push_back(page);
    return scenes;
}

using rows::PrintTo;
INSTANTIATE_TEST_SUITE_P(SmallScreen, EveryPage,
    testing::Combine(testing::ValuesIn(Scenes()), testing::Values(Language::Chinese, Language::English)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name)
            + (std::get<1>(info.param) == Language::English ? "_in_english" : "_in_chinese");
    });

// 全部下载's box stands at the window's top, above the plan's table, so that the rows it reports on stay in view.
// Windows puts the box's title bar above what the box holds: some 31 px at 125 %.
TEST(SmallScreen, ThePlanRunsBoxLeavesTheTableInView)
{
    constexpr int TitleBar = 31;
    for (const Language language : { Language::Chinese, Language::English }) {
        SCOPED_TRACE(language == Language::English ? "in English" : "in Chinese");
        const std::vector<std::unique_ptr<QTranslator>> translators = InstallTranslators(language);
        LaptopWindow window;
        window.showPage(PlanPageIndex);
        const ProgressBox progress(QStringLiteral("正在下载清单……"), 15, &window.form());
        auto* box = window.form().findChild<QProgressDialog*>();
        ASSERT_NE(box, nullptr);
        box->show();
        QApplication::processEvents();
        const auto* table = window.control<QTableView>("tvPlan");
        const int tableTop = table->mapToGlobal(QPoint(0, 0)).y();
        EXPECT_LT(box->y() + TitleBar + box->height(), tableTop)
            << "box at " << box->y() << ", " << box->height() << " high; the table from " << tableTop;
    }
}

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
