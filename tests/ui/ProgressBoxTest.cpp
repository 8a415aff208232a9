#include "tests/support/QStringPrinting.h"
#include "ui/MessageBoxDialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{

using namespace std::chrono_literals;

// The box's moment is 400 ms; a coarse timer may run out 5% early.
constexpr std::chrono::milliseconds Moment(400);
constexpr std::chrono::milliseconds EarliestBox(380);

QProgressDialog* shownBox()
{
    return qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
}

// A task that ends within the moment shows no box. The test times the task itself: a machine too busy to run it
// within the moment may rightly show one, but never before the moment has passed.
TEST(ProgressBox, ATaskDoneWithinAMomentShowsNoBox)
{
    gui::MessageBoxDialogs dialogs;
    QElapsedTimer task;
    task.start();
    {
        const auto progress = dialogs.startProgress(QStringLiteral("正在导出成文件……"), 100);
        EXPECT_TRUE(progress->advance(0));
        EXPECT_TRUE(progress->advance(100));
        const bool boxShown = shownBox() != nullptr;
        const qint64 took = task.elapsed();
        EXPECT_TRUE(!boxShown || took >= EarliestBox.count()) << "a box after " << took << " ms";
    }
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "gone with its task";
}

TEST(ProgressBox, ALongerTaskShowsTheBoxAndTellsOfACancel)
{
    gui::MessageBoxDialogs dialogs;
    const auto progress = dialogs.startProgress(QStringLiteral("正在导出成文件……"), 100);
    EXPECT_TRUE(progress->advance(0));
    EXPECT_TRUE(progress->advance(10));
    // Sleeps at least this long, however busy the machine: the moment has passed at the next step.
    std::this_thread::sleep_for(Moment + 100ms);
    EXPECT_TRUE(progress->advance(20));
    QProgressDialog* box = shownBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("终端设备配置工具软件"));
    EXPECT_EQ(box->labelText(), QStringLiteral("正在导出成文件……"));
    EXPECT_EQ(box->maximum(), 100);
    EXPECT_EQ(box->value(), 20);

    QPushButton* cancel = box->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), QStringLiteral("取消"));
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_FALSE(progress->advance(30));
}

} // namespace
