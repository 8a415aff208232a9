#include "core/files/SystemFile.h"

#include "core/files/FileOpening.h"
#include "os/ErrorText.h"

#include <QDir>

#include <windows.h>

#include <algorithm>
#include <string>

namespace core
{

namespace
{

std::wstring NativePath(const QString& path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

QString Reason(DWORD code)
{
    return QString::fromStdString(os::ErrorText(code));
}

QString LastReason()
{
    return Reason(GetLastError());
}

HANDLE HandleOf(std::intptr_t handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

// Small enough to stay in the processor's cache and to come from the heap, not from pages of its own.
constexpr qsizetype ReadBackPiece = 64 * 1024;

// A second in all: far longer than a read of a file of the tool's takes.
constexpr int RenameTries = 100;
constexpr DWORD RenameRetryMilliseconds = 10;

} // namespace

bool SystemFile::write(const char* data, std::size_t size)
{
    if (!isOpen())
        return fail(Reason(ERROR_INVALID_HANDLE));
    while (size > 0) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1 << 20));
        DWORD written = 0;
        if (!WriteFile(HandleOf(m_handle), data, chunk, &written, nullptr))
            return fail(LastReason());
        // A file that takes nothing is full.
        if (written == 0)
            return fail(Reason(ERROR_DISK_FULL));
        data += written;
        size -= written;
    }
    return true;
}

bool SystemFile::seek(std::int64_t offset)
{
    if (!isOpen())
        return fail(Reason(ERROR_INVALID_HANDLE));
    LARGE_INTEGER position {};
    position.QuadPart = offset;
    return SetFilePointerEx(HandleOf(m_handle), position, nullptr, FILE_BEGIN) || fail(LastReason());
}

// Unlike SetEndOfFile, leaves the next write where the last one ended, as ftruncate does.
bool SystemFile::resize(std::int64_t size)
{
    if (!isOpen())
        return fail(Reason(ERROR_INVALID_HANDLE));
    FILE_END_OF_FILE_INFO end {};
    end.EndOfFile.QuadPart = size;
    return SetFileInformationByHandle(HandleOf(m_handle), FileEndOfFileInfo, &end, sizeof end) || fail(LastReason());
}

// The allocation is never set below the file's length, which would cut the file.
bool SystemFile::reserve(std::int64_t size)
{
    if (!isOpen())
        return fail(Reason(ERROR_INVALID_HANDLE));
    LARGE_INTEGER length {};
    if (!GetFileSizeEx(HandleOf(m_handle), &length))
        return fail(LastReason());
    FILE_ALLOCATION_INFO allocation {};
    allocation.AllocationSize.QuadPart = std::max<LONGLONG>(size, length.QuadPart);
    if (SetFileInformationByHandle(HandleOf(m_handle), FileAllocationInfo, &allocation, sizeof allocation))
        return true;
    // Wine, and some network shares, know no allocation of their own.
    const DWORD error = GetLastError();
    return error == ERROR_CALL_NOT_IMPLEMENTED || error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION
        || fail(Reason(error));
}

bool SystemFile::flushToDisk()
{
    if (!isOpen())
        return fail(Reason(ERROR_INVALID_HANDLE));
    return FlushFileBuffers(HandleOf(m_handle)) || fail(LastReason());
}

bool SystemFile::close()
{
    if (!isOpen())
        return fail(Reason(ERROR_INVALID_HANDLE));
    const bool closed = CloseHandle(HandleOf(m_handle));
    m_handle = NoFile;
    return closed || fail(LastReason());
}

// A program that has the target open (a reader, a virus scanner, an indexer) keeps Windows from replacing it,
// whatever sharing it allowed, but only for the moment it reads: the rename is tried again meanwhile.
bool SystemFile::renameOver(const QString& target)
{
    const std::wstring from = NativePath(m_path);
    const std::wstring to = NativePath(target);
    for (int tried = 1;; ++tried) {
        if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        const DWORD error = GetLastError();
        const DWORD attributes = GetFileAttributesW(to.c_str());
        const bool folder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
        const bool inUse = (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION) && !folder;
        if (!inUse || tried == RenameTries)
            return fail(Reason(error));
        Sleep(RenameRetryMilliseconds);
    }
}

std::optional<QByteArray> ReadRegularFile(const QString& path, QString& failure)
{
    const OpenedFile opened = OpenRegularFile(path, FileUse::Read, FileCreation::Existing);
    if (!opened.isOpen()) {
        failure = FailureOf(opened, path);
        return std::nullopt;
    }
    const HANDLE handle = HandleOf(opened.handle);
    LARGE_INTEGER length {};
    // A byte more than the file holds, so that one read finds the end unless the file grows meanwhile.
    QByteArray bytes(
        GetFileSizeEx(handle, &length) ? static_cast<qsizetype>(length.QuadPart) + 1 : 1 << 16, Qt::Uninitialized);
    qsizetype filled = 0;
    for (;;) {
        if (filled == bytes.size())
            bytes.resize(2 * bytes.size());
        const DWORD chunk = static_cast<DWORD>(std::min<qsizetype>(bytes.size() - filled, 1 << 20));
        DWORD got = 0;
        if (!ReadFile(handle, bytes.data() + filled, chunk, &got, nullptr)) {
            failure = LastReason();
            CloseHandle(handle);
            return std::nullopt;
        }
        if (got == 0) {
            CloseHandle(handle);
            bytes.resize(filled);
            return bytes;
        }
        filled += got;
    }
}

std::optional<bool> HoldsExactly(const QString& path, QByteArrayView bytes, QString& failure)
{
    const OpenedFile opened = OpenRegularFile(path, FileUse::Read, FileCreation::Existing);
    if (!opened.isOpen()) {
        failure = FailureOf(opened, path);
        return std::nullopt;
    }
    const HANDLE handle = HandleOf(opened.handle);
    QByteArray piece(ReadBackPiece, Qt::Uninitialized);
    qsizetype compared = 0;
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(handle, piece.data(), static_cast<DWORD>(piece.size()), &got, nullptr)) {
            failure = LastReason();
            CloseHandle(handle);
            return std::nullopt;
        }
        if (got == 0 || got > bytes.size() - compared
            || QByteArrayView(piece).first(got) != bytes.sliced(compared, got)) {
            CloseHandle(handle);
            return got == 0 && compared == bytes.size();
        }
        compared += got;
    }
}

} // namespace core
