/*
 * Checks that the folder of a chosen file outlasts the settings object it was remembered through,
 * survives a cancelled choice and is withheld once deleted. The settings live in an ini file
 * inside each test's temporary directory, so the user's own are not touched.
 */
#include "ui/PlanFolder.h"
#include "tests/support/QStringPrinting.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

class PlanFolderTest : public testing::Test
{
protected:
    // Stays first: the two paths below are initialised from it.
    QTemporaryDir dir;
    // The user's settings of one start of the tool; a new one reads them as the next start does.
    QString settingsPath = dir.filePath(QStringLiteral("settings.ini"));
    QString site = dir.filePath(QStringLiteral("工地 3号楼"));

    void SetUp() override { ASSERT_TRUE(QDir().mkpath(site)); }
};

TEST_F(PlanFolderTest, TheFolderOfTheFileChosenIsWhereTheNextStartOpens)
{
    {
        QSettings settings(settingsPath, QSettings::IniFormat);
        gui::PlanFolder folder(settings);
        EXPECT_EQ(folder.folder(), QString()) << "nothing chosen yet: the dialog's own folder";
        folder.remember(site + QStringLiteral("/批量配置报告.csv"));
        EXPECT_EQ(folder.folder(), site);
    }
    // The block above destroyed the first QSettings, which writes its changes out, so this one
    // reads the folder from the file.
    QSettings nextStart(settingsPath, QSettings::IniFormat);
    gui::PlanFolder folder(nextStart);
    EXPECT_EQ(folder.folder(), site);

    folder.remember(QString());
    EXPECT_EQ(folder.folder(), site) << "a cancelled dialog forgot the folder";
}

TEST_F(PlanFolderTest, AFolderThatIsGoneIsNotOffered)
{
    QSettings settings(settingsPath, QSettings::IniFormat);
    gui::PlanFolder folder(settings);
    folder.remember(site + QStringLiteral("/清单.csv"));
    ASSERT_TRUE(QDir(site).removeRecursively());
    EXPECT_EQ(folder.folder(), QString());
}

} // namespace
