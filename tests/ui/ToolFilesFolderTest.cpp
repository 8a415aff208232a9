#include "ui/ToolFilesFolder.h"
#include "tests/support/QStringPrinting.h"
#include "tests/ui/ScopedEnvironment.h"
#include "ui/ToolFilesPlace.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// Run in the ordinary build, the zip's and the Windows installer's, and again in the Linux package's build.
TEST(ToolFilesFolder, IsBesideTheProgramOrInTheUserDataFolderAsTheBuildSays)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const ScopedEnvironment dataHome("XDG_DATA_HOME", QFile::encodeName(root.filePath(QStringLiteral("data"))));
    const QString folder = gui::ToolFilesFolder(root.filePath(QStringLiteral("安装/terminal-config-tool.exe")));

    if (gui::KeepsFilesInUserData) {
        EXPECT_EQ(folder, QDir::toNativeSeparators(root.path() + QStringLiteral("/data/terminal-config-tool/")));
        EXPECT_TRUE(QFileInfo(folder).isDir());
    } else {
        EXPECT_EQ(folder, QDir::toNativeSeparators(root.path() + QStringLiteral("/安装/")));
        EXPECT_FALSE(QFileInfo::exists(root.filePath(QStringLiteral("data"))))
            << "a build that keeps its files beside the program made a folder among the user's";
    }
}

// The messages of the server page name IPSet.Ini so.
TEST(ToolFilesFolder, MessagesNameAFileInTheUserDataFolderByItsPath)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const ScopedEnvironment dataHome("XDG_DATA_HOME", QFile::encodeName(root.filePath(QStringLiteral("data"))));
    const QString ini = gui::ToolFilesFolder(root.filePath(QStringLiteral("安装/terminal-config-tool.exe")))
        + QStringLiteral("IPSet.Ini");

    if (gui::KeepsFilesInUserData)
        EXPECT_EQ(gui::ToolFileAsNamed(ini),
            QDir::toNativeSeparators(root.path() + QStringLiteral("/data/terminal-config-tool/IPSet.Ini")));
    else
        EXPECT_EQ(gui::ToolFileAsNamed(ini), QStringLiteral("IPSet.Ini"));
}

// Beside the program the operator can move the tool; the user's data folder is no place to unpack it into.
TEST(ToolFilesFolder, UnwritableFolderNoticeSaysWhatTheUserCanDo)
{
    const QString notice = gui::UnwritableFolderNotice(QStringLiteral("/srv/工具"));
    EXPECT_TRUE(notice.contains(QDir::toNativeSeparators(QStringLiteral("/srv/工具")))) << notice.toStdString();
    if (gui::KeepsFilesInUserData)
        EXPECT_TRUE(notice.startsWith(QStringLiteral("数据文件夹不可写入"))) << notice.toStdString();
    else
        EXPECT_TRUE(notice.endsWith(QStringLiteral("请把程序解压到可写入的文件夹（如桌面）后再运行。")))
            << notice.toStdString();
}

} // namespace
