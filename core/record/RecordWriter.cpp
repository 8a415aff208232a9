#include "core/record/RecordWriter.h"

#include "core/record/ConfigRecord.h"

#include <exception>
#include <utility>

namespace core
{

RecordWriter::RecordWriter(QStringList header, QObject* parent)
    : QObject(parent)
    , m_header(std::move(header))
    , m_thread([this] { run(); })
{
}

// The thread writes what is left before it ends.
RecordWriter::~RecordWriter()
{
    {
        const std::lock_guard lock(m_mutex);
        m_closing = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void RecordWriter::append(const QString& path, const QStringList& values)
{
    give({ path, values });
}

// Through the same queue as the others, so that it keeps its place among them and one thread alone ever writes.
// Written on the caller's thread once the queue is empty, so that the line keeps its place and is written with the
// caller's own rights; the writer's thread takes nothing meanwhile, since only the caller gives it lines.
QString RecordWriter::appendNow(const QString& path, const QStringList& values)
{
    drain();
    try {
        ConfigRecord(path, m_header).append(values);
    } catch (const std::runtime_error& error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

void RecordWriter::drain()
{
    std::uint64_t last = 0;
    {
        const std::lock_guard lock(m_mutex);
        last = m_given;
    }
    waitForLine(last);
}

std::uint64_t RecordWriter::give(Line line)
{
    std::uint64_t number = 0;
    {
        const std::lock_guard lock(m_mutex);
        m_lines.push_back(std::move(line));
        number = ++m_given;
    }
    m_changed.notify_all();
    return number;
}

void RecordWriter::waitForLine(std::uint64_t number)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_written >= number; });
}

void RecordWriter::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_closing || !m_lines.empty(); });
        if (m_lines.empty())
            return;
        const Line line = std::move(m_lines.front());
        m_lines.pop_front();
        lock.unlock();
        QString failure;
        try {
            ConfigRecord(line.path, m_header).append(line.values);
        } catch (const std::exception& error) {
            failure = QString::fromUtf8(error.what());
        }
        // Posted before the line counts as written, so that it is there once drain returns.
        if (!failure.isEmpty()) {
            QMetaObject::invokeMethod(
                this, [this, path = line.path, failure] { Q_EMIT failed(path, failure); }, Qt::QueuedConnection);
        }
        lock.lock();
        ++m_written;
        m_changed.notify_all();
    }
}

} // namespace core
