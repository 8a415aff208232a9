/*
 * Starts all probes before waiting, so they run side by side, and returns the outcomes in the
 * order of the requests.
 */
#include "tests/net/ProbeAll.h"

#include <QObject>
#include <QTest>

#include <algorithm>

std::vector<std::optional<net::EchoOutcome>> probeAll(
    net::EchoProbe& probe, const std::vector<ProbeRequest>& requests, std::chrono::milliseconds limit)
{
    // Sized in full beforehand, since each callback writes to its own index.
    std::vector<std::optional<net::EchoOutcome>> outcomes(requests.size());
    QObject receiver;
    for (std::size_t i = 0; i < requests.size(); ++i)
        probe.probe(requests[i].address, requests[i].echoes, requests[i].within, &receiver,
            [&outcomes, i](const net::EchoOutcome& outcome) { outcomes[i] = outcome; });
    // Running out of time is no error here: an outcome still missing stays empty.
    [[maybe_unused]] const bool allCame = QTest::qWaitFor(
        [&] {
            return std::all_of(
                outcomes.begin(), outcomes.end(), [](const auto& outcome) { return outcome.has_value(); });
        },
        static_cast<int>(limit.count()));
    return outcomes;
}
