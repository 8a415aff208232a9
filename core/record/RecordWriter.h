#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

namespace core
{

// Appends lines to configuration records (ConfigRecord::append: the repair, the header of a new file, each line
// whole and on the disk) on a thread of its own, so that a line's wait for the disk never holds up the thread
// that gives it. The lines are written one at a time in the order they were given, whatever their paths.
// It belongs to the thread that makes it, which gives it its lines and hears of its failures.
class RecordWriter final : public QObject
{
    Q_OBJECT

public:
    explicit RecordWriter(QStringList header, QObject* parent = nullptr);
    // Returns once every line given has been written, or has failed.
    ~RecordWriter() override;

    // Returns at once; a failure to write the line comes as failed(), on this object's thread.
    void append(const QString& path, const QStringList& values);
    // Returns once the line is on the disk, after every line given before it, written on the caller's thread: the
    // reason when it is not
    // (ConfigRecord's "<full path> (<system's reason>)"), else an empty text. Its failure comes as no failed().
    QString appendNow(const QString& path, const QStringList& values);
    // Returns once every line given so far has been written, or has failed; their failed() are posted by then.
    void drain();

Q_SIGNALS:
    // reason: ConfigRecord's "<full path> (<system's reason>)".
    void failed(const QString& path, const QString& reason);

private:
    struct Line {
        QString path;
        QStringList values;
    };

    // The line's number in the order of all lines given.
    std::uint64_t give(Line line);
    void waitForLine(std::uint64_t number);
    void run();

    const QStringList m_header;
    std::mutex m_mutex;
    std::condition_variable m_changed; // a line given, a line written, or closing
    std::deque<Line> m_lines;
    std::uint64_t m_given = 0;
    std::uint64_t m_written = 0;
    bool m_closing = false;
    std::thread m_thread; // last: it starts once everything it uses is there
};

} // namespace core
