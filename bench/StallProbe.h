#pragma once

#include <QElapsedTimer>
#include <QTimer>

namespace bench
{

// The longest time the event loop was away: the longest gap between the ticks of a short timer, less its period.
class StallProbe
{
public:
    explicit StallProbe(int periodMilliseconds);

    void start();
    double stop();

private:
    const int m_periodMilliseconds;
    QTimer m_timer;
    QElapsedTimer m_sinceTick;
    double m_longestMs = 0;
};

} // namespace bench
