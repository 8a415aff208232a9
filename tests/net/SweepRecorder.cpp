#include "tests/net/SweepRecorder.h"

#include <QTest>

SweepRecorder::SweepRecorder(net::NetworkSweep& sweep)
{
    QObject::connect(&sweep, &net::NetworkSweep::found, &m_receiver, [this](const net::SweepFinding& finding) {
        found.push_back(finding);
        ++signals;
    });
    QObject::connect(&sweep, &net::NetworkSweep::progress, &m_receiver, [this](int done, int total) {
        progress.emplace_back(done, total);
        ++signals;
    });
    QObject::connect(&sweep, &net::NetworkSweep::finished, &m_receiver, [this](const std::string& reason) {
        finished = reason;
        ++signals;
    });
}

bool SweepRecorder::waitFinished(int timeoutMs)
{
    return QTest::qWaitFor([this] { return finished.has_value(); }, timeoutMs);
}
