#include "core/files/FileOpening.h"

#include <QDir>

#include <windows.h>

#include <string>

namespace core
{

namespace
{

// The bit of a reparse tag that says the reparse point stands for another name: a symbolic link, a junction, a
// mount point. Other reparse points (a file that OneDrive keeps in the cloud, a deduplicated one) are files.
constexpr DWORD NameSurrogateBit = 0x20000000;

std::wstring NativePath(const QString& path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

DWORD DesiredAccess(FileUse use)
{
    switch (use) {
    case FileUse::Read:
        return GENERIC_READ;
    case FileUse::Write:
        return GENERIC_WRITE;
    case FileUse::Lock:
        return GENERIC_READ | GENERIC_WRITE;
    }
    return GENERIC_READ;
}

// A reader and a lock stand in the way of no write, rename or removal. A writer lets others read and write: the
// lock of the file it writes may be a handle of the file open for writing, and the writers of the tool's files
// take turns by their locks.
DWORD Sharing(FileUse use)
{
    return use == FileUse::Write ? FILE_SHARE_READ | FILE_SHARE_WRITE
                                 : FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
}

// A private file needs nothing more: it goes into a folder of the user's own profile, whose access it inherits.
DWORD Disposition(FileCreation creation)
{
    switch (creation) {
    case FileCreation::Existing:
        return OPEN_EXISTING;
    case FileCreation::New:
    case FileCreation::NewPrivate:
        return CREATE_NEW;
    case FileCreation::IfMissing:
        return OPEN_ALWAYS;
    }
    return OPEN_EXISTING;
}

bool IsLinkOrFolder(DWORD attributes, DWORD reparseTag)
{
    return (attributes & FILE_ATTRIBUTE_DIRECTORY)
        || ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) && (reparseTag & NameSurrogateBit));
}

// Without opening it: Windows opens no folder as a file and says so as of any denied access.
bool LinkOrFolderAt(const std::wstring& native)
{
    WIN32_FIND_DATAW found {};
    const HANDLE search = FindFirstFileW(native.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    FindClose(search);
    return IsLinkOrFolder(found.dwFileAttributes, found.dwReserved0);
}

enum class HandleKind {
    Regular,
    Other,
    Filtered, // a reparse point of a file system filter, which serves its bytes only to a handle opened through it
    Unknown, // GetLastError() says why
};

HandleKind KindOf(HANDLE handle)
{
    if (GetFileType(handle) != FILE_TYPE_DISK)
        return HandleKind::Other;
    FILE_ATTRIBUTE_TAG_INFO tag {};
    if (!GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag))
        return HandleKind::Unknown;
    if (IsLinkOrFolder(tag.FileAttributes, tag.ReparseTag))
        return HandleKind::Other;
    return tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT ? HandleKind::Filtered : HandleKind::Regular;
}

} // namespace

// FILE_FLAG_OPEN_REPARSE_POINT opens a link as itself, to be refused; a pipe or a device is no disk file.
OpenedFile OpenRegularFile(const QString& path, FileUse use, FileCreation creation)
{
    const std::wstring native = NativePath(path);
    HANDLE handle = CreateFileW(native.c_str(), DesiredAccess(use), Sharing(use), nullptr, Disposition(creation),
        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    OpenedFile opened;
    if (handle == INVALID_HANDLE_VALUE) {
        opened.error = GetLastError();
        opened.missing = opened.error == ERROR_FILE_NOT_FOUND;
        opened.notRegular = !opened.missing && LinkOrFolderAt(native);
        opened.denied = opened.error == ERROR_ACCESS_DENIED && !opened.notRegular;
        opened.nameTaken = Disposition(creation) == CREATE_NEW
            && (opened.error == ERROR_FILE_EXISTS || opened.error == ERROR_ALREADY_EXISTS || opened.notRegular);
        return opened;
    }
    HandleKind kind = KindOf(handle);
    if (kind == HandleKind::Filtered) {
        CloseHandle(handle);
        handle = CreateFileW(
            native.c_str(), DesiredAccess(use), Sharing(use), nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            opened.error = GetLastError();
            return opened;
        }
        kind = KindOf(handle);
    }
    if (kind == HandleKind::Regular || kind == HandleKind::Filtered) {
        opened.handle = reinterpret_cast<std::intptr_t>(handle);
        return opened;
    }
    if (kind == HandleKind::Unknown)
        opened.error = GetLastError();
    opened.notRegular = kind == HandleKind::Other;
    CloseHandle(handle);
    return opened;
}

FileKind KindOfFileAt(const QString& path)
{
    const std::wstring native = NativePath(path);
    const DWORD attributes = GetFileAttributesW(native.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? FileKind::Missing : FileKind::Regular;
    }
    if (!(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
        return FileKind::Regular;
    if (!LinkOrFolderAt(native))
        return FileKind::Regular;
    return attributes & FILE_ATTRIBUTE_REPARSE_POINT ? FileKind::Other : FileKind::Folder;
}

} // namespace core
