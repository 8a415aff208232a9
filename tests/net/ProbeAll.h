#pragma once

#include "net/EchoProbe.h"

#include <chrono>
#include <optional>
#include <vector>

struct ProbeRequest {
    net::Ipv4Address address = 0;
    int echoes = 3;
    std::chrono::milliseconds within { 1000 };
};

// Starts every probe at once, with one receiver on the calling thread, and runs the thread's events until
// each has its outcome; in the order asked, nothing for one still without an outcome after the limit.
std::vector<std::optional<net::EchoOutcome>> probeAll(net::EchoProbe& probe, const std::vector<ProbeRequest>& requests,
    std::chrono::milliseconds limit = std::chrono::seconds(30));
