#include "bench/PlainReceiver.h"

namespace bench
{

PlainReceiver::PlainReceiver()
    : m_receiving([this] { receive(); })
{
    while (!m_started)
        std::this_thread::yield();
}

PlainReceiver::~PlainReceiver()
{
    m_socket.interruptWait();
    m_receiving.join();
}

void PlainReceiver::receive()
{
    m_thread = CurrentThread();
    m_started = true;
    while (m_socket.waitForDatagram()) {
        for (auto batch = m_socket.receiveBatch(); !batch.empty(); batch = m_socket.receiveBatch())
            m_received += static_cast<int>(batch.size());
        m_lastArrival = Clock::now().time_since_epoch().count();
    }
}

} // namespace bench
