/*
 * Checks the real progress box by timing: no box while the task is young, a modal one after half a
 * second, and a cancel that reaches the task through the result of advance().
 */
#include "tests/support/QStringPrinting.h"
#include "ui/MessageBoxDialogs.h"

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{

TEST(ProgressBox, ShowsOnlyWhenTheTaskRunsLongerThanAMomentAndTellsOfACancel)
{
    gui::MessageBoxDialogs dialogs;
    const auto progress = dialogs.startProgress(QStringLiteral("正在导出成文件……"), 100);
    EXPECT_TRUE(progress->advance(0));
    EXPECT_TRUE(progress->advance(10));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "a short task shows no box";

    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // The sleep delivers no events, so it is this call that has to bring the box up.
    EXPECT_TRUE(progress->advance(20));
    auto* box = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("终端设备配置工具软件"));
    EXPECT_EQ(box->labelText(), QStringLiteral("正在导出成文件……"));
    EXPECT_EQ(box->maximum(), 100);
    EXPECT_EQ(box->value(), 20);

    QPushButton* cancel = box->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), QStringLiteral("取消"));
    QTest::mouseClick(cancel, Qt::LeftButton);
    // The click only marks the box as cancelled; the task learns of it at its next step.
    EXPECT_FALSE(progress->advance(30));
}

} // namespace
