#pragma once

#include "os/ErrorText.h"

#include <QString>

#include <cstdint>

// Private to core/files: the one way its classes open a file, so that each of them refuses alike whatever is no
// regular file. FileOpeningPosix.cpp and FileOpeningWindows.cpp hold the halves.
namespace core
{

enum class FileUse {
    Read,
    Write,
    Lock, // for a lock that only a writer of the file can take
};

enum class FileCreation {
    Existing,
    New, // fails when anything has the name
    NewPrivate, // as New, and open to this user alone
    IfMissing,
};

// A descriptor on POSIX, a HANDLE on Windows; both systems spell a failed opening -1.
inline constexpr std::intptr_t NoFile = -1;

struct OpenedFile {
    std::intptr_t handle = NoFile;
    os::ErrorCode error = 0; // the system's code when the opening failed
    bool notRegular = false; // the name holds a folder, a link, a pipe, a device or the like
    bool missing = false; // nothing has the name
    bool denied = false; // the system denied the access, as a folder that takes no new file does
    bool nameTaken = false; // a creation of a new file found the name taken

    bool isOpen() const { return handle != NoFile; }
};

// Opens path never through a link under that name and never waiting on what is no regular file: a pipe or a
// device is opened without blocking and refused, as are a folder and a link.
OpenedFile OpenRegularFile(const QString& path, FileUse use, FileCreation creation);

// The system's words for a failed opening, or NotARegularFile.
QString FailureOf(const OpenedFile& opened, const QString& path);

// The reason given for a name that holds something else than a regular file, in the window's language as the
// system's reasons are; it names the file, since the name may be another than the one the operator knows (the
// lock's beside IPSet.Ini).
QString NotARegularFile(const QString& path);

// The reason given, in the window's language, when a file read back does not hold the bytes just written to it.
QString NotAsWritten(const QString& path);

enum class FileKind {
    Missing,
    Regular, // or it cannot be told: opening it then says why
    Folder,
    Other, // a link, a pipe, a device or the like
};

// What has the name, a link taken as itself.
FileKind KindOfFileAt(const QString& path);

} // namespace core
