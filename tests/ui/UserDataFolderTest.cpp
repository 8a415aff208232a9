#include "tests/support/QStringPrinting.h"
#include "tests/support/RowNames.h"
#include "tests/ui/ScopedEnvironment.h"
#include "ui/ToolFilesFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace
{

using rows::PrintTo;

// XDG_DATA_HOME (nothing for unset; <root> is the test's folder, with HOME at <root>/home) and the folder expected
// below <root>.
struct DataHomeCase {
    const char* name;
    std::optional<const char*> dataHome;
    const char* expected;
};

class UserDataFolder : public testing::TestWithParam<DataHomeCase>
{
};

TEST_P(UserDataFolder, FollowsXdgDataHomeAndIsMadeWhenMissing)
{
    const DataHomeCase& row = GetParam();
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("home")));
    // A relative XDG_DATA_HOME would land below the folder the tool was started in.
    const QString startedIn = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(root.path()));
    const ScopedEnvironment home("HOME", QFile::encodeName(root.filePath(QStringLiteral("home"))));
    std::optional<QByteArray> dataHome;
    if (row.dataHome)
        dataHome = QByteArray(*row.dataHome).replace("<root>", QFile::encodeName(root.path()));
    const ScopedEnvironment xdgDataHome("XDG_DATA_HOME", dataHome);

    const QString folder = gui::UserDataFolder();
    QDir::setCurrent(startedIn);

    EXPECT_EQ(folder, root.path() + QString::fromUtf8(row.expected));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_FALSE(QFileInfo::exists(root.filePath(QStringLiteral("relative"))));
}

const std::vector<DataHomeCase> DataHomeCases = {
    { "Unset", std::nullopt, "/home/.local/share/terminal-config-tool/" },
    { "Empty", "", "/home/.local/share/terminal-config-tool/" },
    { "Set", "<root>/data", "/data/terminal-config-tool/" },
    { "SetWithTrailingSlash", "<root>/data/", "/data/terminal-config-tool/" },
    { "SetBelowFoldersNotMadeYet", "<root>/a/b/data", "/a/b/data/terminal-config-tool/" },
    { "Relative", "relative/data", "/home/.local/share/terminal-config-tool/" },
};

INSTANTIATE_TEST_SUITE_P(DataHomes, UserDataFolder, testing::ValuesIn(DataHomeCases), rows::rowName);

// The tool then tells of each failed write with this path, so the folder is named even when it cannot be made.
TEST(UserDataFolderThatCannotBeMade, IsStillNamed)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QFile file(root.filePath(QStringLiteral("data")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const ScopedEnvironment xdgDataHome("XDG_DATA_HOME", QFile::encodeName(file.fileName()));

    EXPECT_EQ(gui::UserDataFolder(), root.path() + QStringLiteral("/data/terminal-config-tool/"));
}

} // namespace
