#pragma once

#include "net/NetworkSweep.h"

#include <QObject>

#include <optional>
#include <string>
#include <vector>

// Everything a sweep hands its owner, in order.
class SweepRecorder
{
public:
    explicit SweepRecorder(net::NetworkSweep& sweep);

    // Processes events until the sweep has finished, or timeoutMs; whether it finished.
    bool waitFinished(int timeoutMs);

    std::vector<net::SweepFinding> found;
    std::vector<std::pair<int, int>> progress;
    std::optional<std::string> finished;
    int signals = 0;

private:
    QObject m_receiver;
};
