/*
 * Drives core::LoadPlan with small CSV files and compares the faults, the notice or the progress
 * it leaves. Each test writes its bytes to one temporary path, then loads that path with the
 * initial settings and a shared control, which carries cancellation in and progress out.
 */
#include "core/plan/PlanLoad.h"
#include "core/plan/PlanFaults.h"
#include "core/plan/PlanImport.h"
#include "tests/support/InitialSettings.h"
#include "tests/support/QStringPrinting.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <variant>

namespace
{

class PlanLoad : public testing::Test
{
protected:
    QString write(const QByteArray& bytes)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        // The local QFile closes as it goes out of scope, so the bytes are on disk before a load
        // opens the path.
        return path;
    }

    QTemporaryDir dir;
    // Built from dir, so it must stay declared after it.
    const QString path = dir.filePath(QStringLiteral("清单.csv"));
    core::PlanLoadControl control;
};

TEST_F(PlanLoad, TestsEveryRowAsTheTableWouldAndGetsToTheEnd)
{
    write(QByteArrayLiteral("设备类型,更新后设备IP,命令端口\r\n1,192.168.1.10,7500\r\n1,192.168.1.11,abc\r\n"
                            "1,192.168.001.010,7500\r\n1,192.168.1.11,7500\r\n"));
    std::variant<core::LoadedPlan, QString> load = core::LoadPlan(path, initialSettings(), control);
    ASSERT_TRUE(std::holds_alternative<core::LoadedPlan>(load)) << std::get<QString>(load).toStdString();
    core::LoadedPlan& plan = std::get<core::LoadedPlan>(load);
    QStringList faults;
    for (const core::PlanRow& row : plan.rows)
        faults << row.fault.written();
    EXPECT_EQ(faults,
        (QStringList { QStringLiteral("更新后设备IP与第 3 行相同"),
            QStringLiteral("不合规则：命令端口：'abc' 不是数字"), QStringLiteral("更新后设备IP与第 1 行相同"),
            QStringLiteral("更新后设备IP与第 2 行相同") }));
    EXPECT_EQ(control.done, core::PlanLoadSteps);

    // The rows by address come with it: an edit of the first row frees the third.
    plan.rows[0].settings.edtUpip = QStringLiteral("192.168.1.12");
    // Takes a zero-based index, while the fault texts count rows from 1.
    core::RetestRow(plan.rows, plan.keys, 0);
    EXPECT_EQ(plan.rows[2].fault.written(), QString());
}

TEST_F(PlanLoad, ARefusedFileGivesTheImportsNotice)
{
    write(QByteArrayLiteral("名称\r\n一楼\r\n"));
    EXPECT_EQ(std::get<QString>(core::LoadPlan(path, initialSettings(), control)),
        QStringLiteral("清单无法导入：表头中没有清单的列（如“设备类型”“更新后设备IP”）"));

    QFile file(path);
    ASSERT_TRUE(file.resize(core::MaxPlanFileBytes + 1));
    EXPECT_EQ(std::get<QString>(core::LoadPlan(path, initialSettings(), control)),
        QStringLiteral("清单过大：文件超过 50 MB"));
}

TEST_F(PlanLoad, ACancelledLoadTestsNoMoreRows)
{
    write(QByteArrayLiteral("设备类型\r\n1\r\n1\r\n"));
    // Set before the call, so the load yields a plan without rows, not a notice.
    control.cancelled = true;
    const std::variant<core::LoadedPlan, QString> load = core::LoadPlan(path, initialSettings(), control);
    ASSERT_TRUE(std::holds_alternative<core::LoadedPlan>(load));
    EXPECT_TRUE(std::get<core::LoadedPlan>(load).rows.empty());
    EXPECT_LT(control.done, core::PlanLoadSteps);
}

} // namespace
