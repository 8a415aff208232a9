#pragma once

#include "net/Ipv4Address.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace net
{

class UdpSocket;

// One received datagram, as the read handler sees it.
struct ReceivedDatagram {
    QByteArray data;
    QString senderAddress; // dotted decimal
    quint16 senderPort = 0;
    quint16 localPort = 0;
};

// The window's UDP endpoint: one IPv4 socket bound on all local addresses, opened on demand, with
// broadcast allowed. While open, a thread of its own receives every datagram reaching the local port,
// and the thread that owns the endpoint (the UI thread) gets them one at a time, in arrival order.
// Failures throw SocketError with the system's text.
class UdpEndpoint : public QObject
{
    Q_OBJECT

public:
    explicit UdpEndpoint(QObject* parent = nullptr);
    ~UdpEndpoint() override;

    // The local port of the next open; only the low 16 bits are bound, 0 lets the system choose.
    void setDefaultPort(int port);

    // false closes: the receiving thread ends, the port is free, and what the thread had queued is delivered
    // before it returns (dropped when a read handler closes), none after. Never fails. true opens when closed.
    void setActive(bool active);
    bool active() const;

    // Opens a closed endpoint on the default port.
    void ensureOpen();

    // The port actually bound (what the system chose for port 0); 0 while closed.
    quint16 localPort() const;

    // The time-to-live of the multicast datagrams it sends; opens a closed endpoint first.
    void setMulticastTimeToLive(int hops);

    // Sends the first count bytes as one datagram from the endpoint's own socket. The host is
    // "LOCALHOST" in any case, a dotted quad, or a name resolved to its first IPv4 address; the
    // port is taken modulo 65536. A closed endpoint is first opened on the default port.
    void send(const QString& host, int port, const std::uint8_t* data, std::size_t count);

    // The address send() sends a host text to; throws SocketError, as send() does, for a name that does not
    // resolve.
    static Ipv4Address resolve(const QString& host);

    // Delivers at once what the receiving thread has queued until now, ahead of the spacing of deliveries, so that
    // an operator's action comes after every datagram that reached the endpoint before it. Does nothing while a
    // read handler runs: no datagram overtakes the one it handles.
    void deliverQueued();
    // The datagrams the receiving thread has queued and not yet delivered. Tests wait on it where the thread must
    // have taken theirs.
    std::size_t queuedDatagrams() const;

Q_SIGNALS:
    void datagramReceived(const ReceivedDatagram& datagram);
    // After each batch of datagrams delivered in one turn of the event loop, when it delivered any (also
    // when a handler closed the endpoint during it): a place to show what the batch added.
    void drainFinished();

private:
    class Receiver;

    void close();
    // The posted wake-up of the receiver of one open.
    void deliver(quint64 openCount);
    // Every datagram the receiver holds now, however long it takes, while receiverKept holds.
    void deliverWaiting(Receiver& receiver, quint16 localPort, const std::function<bool()>& receiverKept);
    // One datagram's read event; false when none is waiting.
    bool deliverNext(Receiver& receiver, quint16 localPort);
    // After a delivery that took the queue's wake-up: it goes on while datagrams remain.
    void wakeUpTaken();
    const QString& senderText(std::uint32_t address);

    // The port the window's form gave its endpoint; a connect always sets its own before the first open.
    int m_defaultPort = 7500;
    std::unique_ptr<UdpSocket> m_socket;
    std::unique_ptr<Receiver> m_receiver;
    bool m_delivering = false;
    // Tells a delivery whether the socket it delivers for was closed, or replaced, meanwhile.
    quint64 m_openCount = 0;
    // The open whose wake-up came while a handler of an earlier delivery waited in a nested loop.
    quint64 m_deferredOpen = 0;
    // Since the last delivery emptied the queue; not running while datagrams wait.
    QElapsedTimer m_sinceQueueEmptied;
    std::uint32_t m_lastSender = 0;
    QString m_lastSenderText;
};

} // namespace net
