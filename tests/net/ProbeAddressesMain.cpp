#include "net/HostAddress.h"
#include "net/SystemEchoProbe.h"
#include "tests/net/ProbeAll.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <string>

// probe_addresses <echoes> <within ms> <address>...: probes every address at once, as this process may, and
// prints one line for each: Answered, Silent or Failed, the MAC or "-", and the reason if any. The tests run
// it where this process cannot be: with fewer rights, inside a namespace.
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc < 4) {
        std::fputs("usage: probe_addresses <echoes> <within ms> <address>...\n", stderr);
        return 2;
    }
    const int echoes = std::atoi(argv[1]);
    const std::chrono::milliseconds within(std::atoi(argv[2]));
    std::vector<ProbeRequest> requests;
    for (int i = 3; i < argc; ++i) {
        const auto address = net::parseDottedQuad(argv[i]);
        if (!address) {
            std::fprintf(stderr, "not an address: %s\n", argv[i]);
            return 2;
        }
        requests.push_back({ *address, echoes, within });
    }
    net::SystemEchoProbe probe;
    for (const auto& outcome : probeAll(probe, requests)) {
        if (!outcome) {
            std::puts("None - no outcome");
            continue;
        }
        const char* const kinds[] = { "Answered", "Silent", "Failed" };
        std::string line = kinds[static_cast<int>(outcome->kind)];
        line += outcome->mac ? " " + net::MacText(*outcome->mac) : " -";
        if (!outcome->reason.empty())
            line += " " + outcome->reason;
        std::puts(line.c_str());
    }
    return 0;
}
