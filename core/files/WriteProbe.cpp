#include "core/files/WriteProbe.h"

#include "core/files/SystemFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <atomic>

namespace core
{

namespace
{

// The process's own name for each try: the process number keeps copies of the tool apart, the count the tries of
// one copy.
QString ProbeName()
{
    static std::atomic<unsigned> tries = 0;
    return QStringLiteral("~terminal-config-tool-%1-%2.tmp").arg(QCoreApplication::applicationPid()).arg(tries++);
}

} // namespace

std::optional<QString> FolderWriteFailure(const QString& folder)
{
    const QString path = QDir(folder).filePath(ProbeName());
    SystemFile probe(path, SystemFile::Opening::CreateEmptyExclusive);
    if (!probe.isOpen())
        return probe.failure();
    const bool closed = probe.close();
    QFile made(path);
    if (!made.remove())
        return made.errorString();
    if (!closed)
        return probe.failure();
    return std::nullopt;
}

} // namespace core
