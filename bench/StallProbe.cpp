#include "bench/StallProbe.h"

#include <algorithm>

namespace bench
{

StallProbe::StallProbe(int periodMilliseconds)
    : m_periodMilliseconds(periodMilliseconds)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
        m_longestMs = std::max(m_longestMs, m_sinceTick.nsecsElapsed() / 1e6 - m_periodMilliseconds);
        m_sinceTick.start();
    });
}

void StallProbe::start()
{
    m_longestMs = 0;
    m_sinceTick.start();
    m_timer.start(m_periodMilliseconds);
}

double StallProbe::stop()
{
    m_timer.stop();
    return std::max(m_longestMs, m_sinceTick.nsecsElapsed() / 1e6 - m_periodMilliseconds);
}

} // namespace bench
