#pragma once

#include "net/EchoProbe.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

// A probe that sends nothing: each address answers as the test says (silent, with no MAC, when it says
// nothing), a moment later on the receiver's thread as the real one does. Holding keeps the answers back until
// the test releases them. It records every request.
class FakeEchoProbe final : public net::EchoProbe
{
public:
    // Outcomes to answer with.
    static net::EchoOutcome answer(
        std::optional<net::MacAddress> mac, std::chrono::milliseconds roundTrip = std::chrono::milliseconds(1))
    {
        net::EchoOutcome outcome = silence(mac);
        outcome.kind = net::EchoOutcome::Kind::Answered;
        outcome.roundTrip = roundTrip;
        return outcome;
    }
    // Silent, with what the neighbour table holds: a device that drops echo still answers ARP.
    static net::EchoOutcome silence(std::optional<net::MacAddress> mac = std::nullopt)
    {
        net::EchoOutcome outcome;
        outcome.mac = mac;
        outcome.macConfirmed = mac.has_value();
        return outcome;
    }
    // Silent, with an entry the table kept from earlier and has not heard from since.
    static net::EchoOutcome keptEntry(net::MacAddress mac)
    {
        net::EchoOutcome outcome = silence(mac);
        outcome.macConfirmed = false;
        return outcome;
    }
    static net::EchoOutcome failure(const std::string& reason)
    {
        net::EchoOutcome outcome;
        outcome.kind = net::EchoOutcome::Kind::Failed;
        outcome.reason = reason;
        return outcome;
    }

    struct Request {
        net::Ipv4Address address = 0;
        int echoes = 0;
        std::chrono::milliseconds within { 0 };
    };

    void probe(
        net::Ipv4Address address, int echoes, std::chrono::milliseconds within, QObject* receiver, Done done) override
    {
        requests.push_back({ address, echoes, within });
        net::EchoOutcome outcome = outcomeFor(address);
        if (echoes == 0 && outcome.kind == net::EchoOutcome::Kind::Answered)
            outcome.kind = net::EchoOutcome::Kind::Silent; // a table read sends nothing
        if (holding) {
            held.push_back({ receiver, std::move(done), outcome });
            return;
        }
        QTimer::singleShot(0, receiver, [done = std::move(done), outcome] { done(outcome); });
    }

    // Answers what was held, with the outcomes the addresses had when asked.
    void release()
    {
        std::vector<Held> answering;
        answering.swap(held);
        for (Held& request : answering)
            if (request.receiver)
                request.done(request.outcome);
    }

    net::EchoOutcome outcomeFor(net::Ipv4Address address) const
    {
        const auto found = answers.find(address);
        return found == answers.end() ? net::EchoOutcome {} : found->second;
    }

    int requestsTo(net::Ipv4Address address, int echoes) const
    {
        int count = 0;
        for (const Request& request : requests)
            if (request.address == address && request.echoes == echoes)
                ++count;
        return count;
    }

    std::map<net::Ipv4Address, net::EchoOutcome> answers;
    bool holding = false;
    std::vector<Request> requests;

private:
    struct Held {
        QPointer<QObject> receiver;
        Done done;
        net::EchoOutcome outcome;
    };
    std::vector<Held> held;
};
