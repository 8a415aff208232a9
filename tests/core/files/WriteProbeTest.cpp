#include "core/files/WriteProbe.h"
#include "os/ErrorText.h"
#include "tests/support/FileBytes.h"
#include "tests/support/FilePermissionsApply.h"
#include "tests/support/ReadOnlyFolder.h"
#include "tests/support/RowNames.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#endif

namespace core
{

namespace
{

using rows::PrintTo;

#ifdef _WIN32
const os::ErrorCode AccessDenied = ERROR_ACCESS_DENIED;
const os::ErrorCode NoSuchFolder = ERROR_PATH_NOT_FOUND;
#else
const os::ErrorCode AccessDenied = EACCES;
const os::ErrorCode NoSuchFolder = ENOENT;
#endif

const char* const WritesReadOnly = "this system lets the test write where it may not (as Wine run as root does)";

std::optional<std::string> reason(std::optional<os::ErrorCode> code)
{
    if (!code)
        return std::nullopt;
    return os::ErrorText(*code);
}

std::optional<std::string> utf8(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    return text->toStdString();
}

// Public, so that the rows of a table can arrange their obstacle.
class WriteProbe : public testing::Test
{
public:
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
    bool makeFileReadOnly()
    {
        makeFile();
        QFile::setPermissions(file(), QFile::ReadOwner);
        const FilePermissionsApply asAnOperator;
        QFile probe(file());
        return !probe.open(QIODevice::Append);
    }

    QTemporaryDir folder;
    std::optional<ReadOnlyFolder> readOnlyFolder;
};

TEST_F(WriteProbe, AWritableFolderPassesAndKeepsNothingOfTheTry)
{
    makeFile();
    EXPECT_EQ(utf8(FolderWriteFailure(folder.path())), std::nullopt);
    EXPECT_EQ(utf8(FolderWriteFailure(folder.path())), std::nullopt) << "a second try of the same process";
    EXPECT_EQ(entries(), QStringList { QStringLiteral("IPSet.Ini") });
}

TEST_F(WriteProbe, AFolderThatRefusesNewFilesGivesTheSystemsReason)
{
    if (!makeFolderReadOnly())
        GTEST_SKIP() << WritesReadOnly;
    EXPECT_EQ(utf8(FolderWriteFailure(folder.path())), reason(AccessDenied));
    EXPECT_EQ(entries(), QStringList {});
}

TEST_F(WriteProbe, AMissingFolderGivesTheSystemsReason)
{
    EXPECT_EQ(utf8(FolderWriteFailure(folder.filePath(QStringLiteral("missing")))), reason(NoSuchFolder));
}

struct FileCase {
    const char* name;
    // Puts the obstacle in place; false where the system does not let it bind.
    std::function<bool(WriteProbe&)> arrange;
    std::optional<std::string> failure;
};

class WriteProbeOfAFile : public WriteProbe, public testing::WithParamInterface<FileCase>
{
};

// An existing file keeps every byte; a missing one stays missing.
TEST_P(WriteProbeOfAFile, TriesWithoutChangingAnything)
{
    if (!GetParam().arrange(*this))
        GTEST_SKIP() << WritesReadOnly;
    const QStringList before = entries();
    const std::string bytes = readBytes(file());
    const FilePermissionsApply asAnOperator;
    EXPECT_EQ(utf8(FileWriteFailure(file())), GetParam().failure);
    EXPECT_EQ(entries(), before);
    EXPECT_EQ(readBytes(file()), bytes);
}

const std::vector<FileCase> FileCases = {
    { "ExistingFile",
        [](WriteProbe& test) {
            test.makeFile();
            return true;
        },
        std::nullopt },
    { "MissingFile", [](WriteProbe&) { return true; }, std::nullopt },
    { "ReadOnlyFile", [](WriteProbe& test) { return test.makeFileReadOnly(); }, reason(AccessDenied) },
    { "FolderInTheWay", [](WriteProbe& test) { return QDir().mkdir(test.file()); }, "IPSet.Ini 不是普通文件" },
    { "MissingFileInAReadOnlyFolder", [](WriteProbe& test) { return test.makeFolderReadOnly(); },
        reason(AccessDenied) },
    // Where the folder takes no new file, an existing one is still written in place.
    { "ExistingFileInAReadOnlyFolder",
        [](WriteProbe& test) {
            test.makeFile();
            return test.makeFolderReadOnly();
        },
        std::nullopt },
};

INSTANTIATE_TEST_SUITE_P(Cases, WriteProbeOfAFile, testing::ValuesIn(FileCases), rows::rowName);

} // namespace

} // namespace core
