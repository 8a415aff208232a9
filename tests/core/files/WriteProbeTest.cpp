/*
 * Checks FolderWriteFailure() on a writable, a read-only and a missing folder. A refusal must
 * carry the system's own reason, and a success must leave the folder's entries as they were. Both
 * sides of a comparison are brought to an optional std::string, where an empty optional means that
 * writing works.
 */
#include "core/files/WriteProbe.h"
#include "os/ErrorText.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ReadOnlyFolder.h"
#include "tests/support/SystemErrorCodes.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace core
{

namespace
{

std::optional<std::string> reason(os::ErrorCode code)
{
    return os::ErrorText(code);
}

// Keeps "no failure" apart from an empty text, which a plain string could not.
std::optional<std::string> utf8(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    return text->toStdString();
}

class WriteProbe : public testing::Test
{
protected:
    // Hidden entries are listed too, so a leftover whose name starts with a dot would show.
    QStringList entries() const
    {
        return QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    QString file() const { return folder.filePath(QStringLiteral("IPSet.Ini")); }

    void makeFile() { writeBytes(file(), "[UpdateLog]\r\nLog=kept\r\n"); }
    // False where the system lets the test write all the same.
    bool makeFolderReadOnly()
    {
        readOnlyFolder.emplace(folder.path());
        return readOnlyFolder->refuses();
    }

    QTemporaryDir folder;
    // Declared after folder and so destroyed before it, while the folder still exists.
    std::optional<ReadOnlyFolder> readOnlyFolder;
};

TEST_F(WriteProbe, AWritableFolderPassesAndKeepsNothingOfTheTry)
{
    makeFile();
    EXPECT_EQ(utf8(FolderWriteFailure(folder.path())), std::nullopt);
    // The second call would show a first try that left something in its way.
    EXPECT_EQ(utf8(FolderWriteFailure(folder.path())), std::nullopt) << "a second try of the same process";
    EXPECT_EQ(entries(), QStringList { QStringLiteral("IPSet.Ini") });
}

TEST_F(WriteProbe, AFolderThatRefusesNewFilesGivesTheSystemsReason)
{
    // Some accounts may write in spite of the folder's permissions; no refusal can be expected
    // there.
    if (!makeFolderReadOnly())
        GTEST_SKIP() << WritesWhereItMayNot;
    EXPECT_EQ(utf8(FolderWriteFailure(folder.path())), reason(AccessDenied));
    EXPECT_EQ(entries(), QStringList {});
}

TEST_F(WriteProbe, AMissingFolderGivesTheSystemsReason)
{
    EXPECT_EQ(utf8(FolderWriteFailure(folder.filePath(QStringLiteral("missing")))), reason(NoSuchFolder));
}

} // namespace

} // namespace core
