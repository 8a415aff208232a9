#include "core/files/PrivateFolder.h"

#include "os/ErrorText.h"

#include <QDir>
#include <QFileInfo>

#include <windows.h>

#include <string>

namespace core
{

namespace
{

bool Fail(QString& failure, DWORD code)
{
    failure = QString::fromStdString(os::ErrorText(code));
    return false;
}

} // namespace

bool MakePrivateFolder(const QString& path, QString& failure)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
    if (CreateDirectoryW(native.c_str(), nullptr))
        return true;
    if (GetLastError() != ERROR_ALREADY_EXISTS)
        return Fail(failure, GetLastError());
    const DWORD attributes = GetFileAttributesW(native.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return Fail(failure, GetLastError());
    // A junction or a link there would lead the files elsewhere.
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY) || (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return Fail(failure, ERROR_DIRECTORY);
    return true;
}

} // namespace core
