#include "core/files/PrivateFolder.h"

#include "os/ErrorText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

namespace core
{

namespace
{

bool Fail(QString& failure, int code)
{
    failure = QString::fromStdString(os::ErrorText(static_cast<os::ErrorCode>(code)));
    return false;
}

} // namespace

bool MakePrivateFolder(const QString& path, QString& failure)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray name = QFile::encodeName(path);
    if (::mkdir(name.constData(), 0700) == 0)
        return true;
    if (errno != EEXIST)
        return Fail(failure, errno);
    struct stat status;
    if (::lstat(name.constData(), &status) != 0)
        return Fail(failure, errno);
    if (!S_ISDIR(status.st_mode))
        return Fail(failure, ENOTDIR);
    if ((status.st_mode & 077) != 0 && ::chmod(name.constData(), 0700) != 0)
        return Fail(failure, errno);
    return true;
}

} // namespace core
