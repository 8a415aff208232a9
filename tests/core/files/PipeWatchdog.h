#pragma once

// POSIX only: Windows has no named pipe under a file's name.

#include <QFile>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// A named pipe where the tool looks for a file of its own.
inline bool makePipe(const QString& path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0666) == 0;
}

// While it lives, a guard against a test that hangs on the pipe at path: should the code under test still be
// running long after any opening should have failed, the guard opens the pipe's two ends itself, over and over,
// which lets a waiting opening go on and a waiting read end, and fired() then fails the test. Nothing waits for it when
// the code is right: the test goes on at once and the guard ends with it.
class PipeWatchdog
{
public:
    explicit PipeWatchdog(const QString& path, std::chrono::seconds limit = std::chrono::seconds(20))
        : m_name(QFile::encodeName(path))
        , m_thread([this, limit] { watch(limit); })
    {
    }
    ~PipeWatchdog()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }
    PipeWatchdog(const PipeWatchdog&) = delete;
    PipeWatchdog& operator=(const PipeWatchdog&) = delete;

    bool fired() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_fired;
    }

private:
    // Once fired, it goes on letting waiters go until the test ends: the code may wait on the pipe more than once.
    void watch(std::chrono::seconds limit)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_wake.wait_for(lock, limit, [this] { return m_done; }))
            return;
        m_fired = true;
        // A writer let go finds no reader: its write fails instead of ending the process.
        std::signal(SIGPIPE, SIG_IGN);
        do {
            const int both = ::open(m_name.constData(), O_RDWR | O_NONBLOCK);
            if (both >= 0)
                ::close(both);
        } while (!m_wake.wait_for(lock, std::chrono::milliseconds(10), [this] { return m_done; }));
    }

    const QByteArray m_name;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    bool m_fired = false;
    std::thread m_thread;
};
