#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

constexpr int WritesPerCopy = 1000;

// ini_writers (IniWriters.cpp), built beside this program.
std::unique_ptr<QProcess> start(const QStringList& arguments)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(
        QCoreApplication::applicationDirPath() + QStringLiteral("/") + QStringLiteral(INI_WRITERS), arguments);
    EXPECT_TRUE(process->waitForStarted()) << process->errorString().toStdString();
    return process;
}

// The program's output, once it has ended with status 0.
QString outputOf(QProcess& process)
{
    EXPECT_TRUE(process.waitForFinished(-1));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    return QString::fromLocal8Bit(process.readAllStandardOutput()).remove(QLatin1Char('\r'));
}

int exitCodeOf(const QStringList& arguments)
{
    const std::unique_ptr<QProcess> process = start(arguments);
    process->waitForFinished(-1);
    return process->exitCode();
}

// The line of counts the program ends with: "written 767 refused 233 failed 0 lost 0 last w1-1000".
struct Counts {
    QString line;

    explicit Counts(const QString& output)
    {
        const QStringList lines = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        line = lines.value(lines.size() - 1);
    }
    int operator[](const char* name) const { return word(name).toInt(); }
    QString word(const char* name) const
    {
        return QRegularExpression(QStringLiteral("\\b%1 (\\S+)").arg(QLatin1String(name))).match(line).captured(1);
    }
};

// Two copies of the tool each write their own Log into one IPSet.Ini of 65.7 KB a thousand times while a third
// program reads the file over and over. The first writes as the server page does, trying the lock first and
// refusing, then trying again, while the other holds it; the second leaves the waiting to the write.
TEST(IniFileWriters, TwoCopiesWritingAtOnceNeverTearNorLoseTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("IPSet.Ini"));
    const QString stop = dir.filePath(QStringLiteral("stop"));
    ASSERT_EQ(exitCodeOf({ QStringLiteral("init"), path }), 0);

    const std::unique_ptr<QProcess> reader = start({ QStringLiteral("read"), path, stop });
    const std::unique_ptr<QProcess> pageLike = start(
        { QStringLiteral("write"), path, QStringLiteral("1"), QString::number(WritesPerCopy), QStringLiteral("try") });
    const std::unique_ptr<QProcess> waiting = start(
        { QStringLiteral("write"), path, QStringLiteral("2"), QString::number(WritesPerCopy), QStringLiteral("wait") });
    QStringList lastLogs;
    for (QProcess* writer : { pageLike.get(), waiting.get() }) {
        const QString output = outputOf(*writer);
        const Counts counts(output);
        SCOPED_TRACE(counts.line.toStdString());
        // A write that fails says so and is no loss: under Wine, a rename over a file that the reader has open
        // can keep failing for longer than the write tries it.
        EXPECT_EQ(counts["written"] + counts["failed"], WritesPerCopy);
        EXPECT_GT(counts["written"], 0);
        for (const char* outcome : { "refused", "failed" })
            EXPECT_EQ(output.count(QRegularExpression(
                          QStringLiteral("^%1 \\d+").arg(QLatin1String(outcome)), QRegularExpression::MultilineOption)),
                counts[outcome])
                << "every " << outcome << " write said";
        EXPECT_EQ(counts["lost"], 0);
        lastLogs << counts.word("last");
    }
    QFile(stop).open(QIODevice::WriteOnly);
    const Counts reads(outputOf(*reader));
    SCOPED_TRACE(reads.line.toStdString());
    EXPECT_GT(reads["reads"], 0);
    EXPECT_EQ(reads["unopened"], 0);
    EXPECT_EQ(reads["empty"], 0);
    EXPECT_EQ(reads["torn"], 0);
    EXPECT_EQ(exitCodeOf({ QStringLiteral("whole"), path, lastLogs.value(0), lastLogs.value(1) }), 0)
        << "at the end the file holds the long section and both last logs";
    EXPECT_EQ(
        QDir(dir.path()).entryList(QDir::Files).join(QLatin1Char(' ')).toStdString(), "IPSet.Ini IPSet.Ini.lock stop");
}

} // namespace
