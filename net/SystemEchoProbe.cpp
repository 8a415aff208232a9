#include "net/SystemEchoProbe.h"

#include "net/EchoWorker.h"

#include <QObject>

#include <utility>

namespace net
{

namespace
{

// The worker's thread emits an outcome through one of these per probe, connected to the receiver: Qt breaks
// the connection, and drops the posted call, when the receiver is destroyed, even while the worker emits.
class OutcomeRelay : public QObject
{
    Q_OBJECT

Q_SIGNALS:
    void arrived(const net::EchoOutcome& outcome);
};

} // namespace

SystemEchoProbe::SystemEchoProbe()
    : m_alive(std::make_shared<std::atomic<bool>>(true))
    , m_worker(std::make_unique<EchoWorker>())
{
}

SystemEchoProbe::~SystemEchoProbe()
{
    *m_alive = false;
}

void SystemEchoProbe::probe(
    Ipv4Address address, int echoes, std::chrono::milliseconds within, QObject* receiver, Done done)
{
    // Deleted on its own thread, once the worker has emitted or dropped the probe.
    std::shared_ptr<OutcomeRelay> relay(new OutcomeRelay, [](OutcomeRelay* ended) { ended->deleteLater(); });
    QObject::connect(
        relay.get(), &OutcomeRelay::arrived, receiver,
        [alive = m_alive, done = std::move(done)](const EchoOutcome& outcome) {
            if (*alive)
                done(outcome);
        },
        Qt::QueuedConnection);
    m_worker->probe(address, echoes, within, [relay](const EchoOutcome& outcome) { Q_EMIT relay->arrived(outcome); });
}

} // namespace net

#include "SystemEchoProbe.moc"
