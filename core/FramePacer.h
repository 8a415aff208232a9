#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <chrono>
#include <functional>

namespace core
{

// Runs an action at most once per frame: at once when its last run is a frame or more ago, otherwise
// when that frame ends. Every request made meanwhile is served by that one run.
class FramePacer
{
public:
    FramePacer(std::chrono::milliseconds frame, std::function<void()> action);

    void request();

private:
    void run();

    const std::chrono::milliseconds m_frame;
    const std::function<void()> m_action;
    QTimer m_frameEnd;
    QElapsedTimer m_sinceRun;
};

} // namespace core
