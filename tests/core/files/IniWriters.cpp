// Copies of the tool writing IPSet.Ini at once and a program reading it meanwhile, each a process of this program,
// for the test that runs them side by side (IniFileWritersTest.cpp). Not a test itself.
//   ini_writers init <path>                     the file the others start from: a long section and one per writer
//   ini_writers write <path> <writer> <count> try|wait
//                                               count writes of the writer's Log, made as the server page makes
//                                               them (try: in two steps, the first refused without waiting while
//                                               the other holds the lock), or by the write alone, which waits for
//                                               the lock
//   ini_writers read <path> <stop file>         reads the file until the stop file exists
//   ini_writers whole <path> <log 1> <log 2>    exits with 0 when the file is whole and holds these two logs
// write and read end by printing one line of counts.
#include "core/files/IniFile.h"
#include "tests/core/files/SharedRead.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <chrono>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <thread>

namespace
{

// About 65.7 KB, the size of IPSet.Ini files that other tools of the site have filled, ahead of the writers'
// sections, so that a write takes long enough for the copies to meet.
QByteArray Filler()
{
    QByteArray filler = "[Filler]\r\n";
    for (int i = 0; i < 1026; ++i)
        filler += QStringLiteral("Key%1=").arg(i, 4, 10, QLatin1Char('0')).toLatin1() + QByteArray(54, 'x') + "\r\n";
    return filler;
}

QString Section(int writer)
{
    return QStringLiteral("Writer%1").arg(writer);
}

// The filler untouched and after it both writers' sections, each with a Log the writer wrote or began with.
bool Whole(const QByteArray& bytes)
{
    static const QByteArray filler = Filler();
    static const QRegularExpression sections(QRegularExpression::anchoredPattern(
        QStringLiteral("\\[Writer1\\]\r\nLog=(start|w1-\\d+)\r\n\\[Writer2\\]\r\nLog=(start|w2-\\d+)\r\n")));
    return bytes.startsWith(filler) && sections.match(QString::fromLatin1(bytes.mid(filler.size()))).hasMatch();
}

QByteArray WholeFile(const QString& log1, const QString& log2)
{
    return Filler() + "[Writer1]\r\nLog=" + log1.toLatin1() + "\r\n[Writer2]\r\nLog=" + log2.toLatin1() + "\r\n";
}

// The Log of the writer's section in a whole file.
std::optional<QString> LogOf(const std::optional<QByteArray>& bytes, int writer)
{
    if (!bytes || !Whole(*bytes))
        return std::nullopt;
    const QByteArray head = "[" + Section(writer).toLatin1() + "]\r\nLog=";
    const qsizetype start = bytes->indexOf(head) + head.size();
    return QString::fromLatin1(bytes->mid(start, bytes->indexOf("\r\n", start) - start));
}

int Init(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly)
            && file.write(WholeFile(QStringLiteral("start"), QStringLiteral("start"))) > 0
        ? 0
        : 1;
}

// Each write ends written or failed, and says so. Made as the server page makes it, a write's first step is refused
// while the other copy holds the lock, says so and is tried again a moment later, as the operator would; made by the
// write alone, it waits for the lock itself, and the writer pauses a moment after it, as a copy of the tool writes
// once per click. lost counts the times the writer found its last written Log gone from a whole file.
int Write(const QString& path, int writer, int count, bool tryFirst)
{
    constexpr std::chrono::milliseconds Moment { 1 };
    int written = 0;
    int refused = 0;
    int failed = 0;
    int lost = 0;
    QString last = QStringLiteral("start");
    for (int i = 1; i <= count; ++i) {
        if (const std::optional<QString> found = LogOf(ReadShared(path), writer); found && *found != last) {
            ++lost;
            std::cout << "lost " << last.toStdString() << ", found " << found->toStdString() << '\n';
        }
        core::IniFile ini(path);
        const QString log = QStringLiteral("w%1-%2").arg(writer).arg(i);
        try {
            if (tryFirst) {
                core::IniFile::Preparation preparation = core::IniFile::Preparation::Busy;
                while ((preparation = ini.prepareString(Section(writer), QStringLiteral("Log"), log))
                    == core::IniFile::Preparation::Busy) {
                    ++refused;
                    std::cout << "refused " << i << '\n';
                    std::this_thread::sleep_for(Moment);
                }
                if (preparation == core::IniFile::Preparation::Failed)
                    throw std::runtime_error(ini.failure().toStdString());
                ini.finishWrite();
            } else {
                ini.WriteString(Section(writer), QStringLiteral("Log"), log);
            }
            ++written;
            last = log;
        } catch (const std::runtime_error& error) {
            ++failed;
            std::cout << "failed " << i << ": " << error.what() << '\n';
        }
        if (!tryFirst)
            std::this_thread::sleep_for(Moment);
    }
    std::cout << "written " << written << " refused " << refused << " failed " << failed << " lost " << lost << " last "
              << last.toStdString() << std::endl;
    return 0;
}

int Read(const QString& path, const QString& stop)
{
    int reads = 0;
    int unopened = 0;
    int empty = 0;
    int torn = 0;
    while (!QFileInfo::exists(stop)) {
        const std::optional<QByteArray> bytes = ReadShared(path);
        ++reads;
        if (!bytes)
            ++unopened;
        else if (bytes->isEmpty())
            ++empty;
        else if (!Whole(*bytes))
            ++torn;
    }
    std::cout << "reads " << reads << " unopened " << unopened << " empty " << empty << " torn " << torn << std::endl;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const QString mode = arguments.value(1);
    const QString path = arguments.value(2);
    if (mode == QLatin1String("init") && arguments.size() == 3)
        return Init(path);
    if (mode == QLatin1String("write") && arguments.size() == 6)
        return Write(path, arguments[3].toInt(), arguments[4].toInt(), arguments[5] == QLatin1String("try"));
    if (mode == QLatin1String("read") && arguments.size() == 4)
        return Read(path, arguments[3]);
    if (mode == QLatin1String("whole") && arguments.size() == 5) {
        const std::optional<QByteArray> bytes = ReadShared(path);
        return bytes == WholeFile(arguments[3], arguments[4]) ? 0 : 1;
    }
    std::cerr << "usage: ini_writers init|write|read|whole <path> ...\n";
    return 2;
}
