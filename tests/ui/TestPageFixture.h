#pragma once

#include "tests/support/LoopbackPeer.h"
#include "tests/support/QStringPrinting.h"
#include "tests/ui/WindowTest.h"
#include "ui/PageIndex.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTabWidget>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// Unlocked, on the test page, receiving. Every send goes to 127.0.0.1 and the peer's port, and the
// peer plays the device that sends to the window.
class TestPage : public WindowTest
{
protected:
    TestPage()
    {
        connectOn();
        showTestPage();
        control<QTabWidget>("PageControl1")->setCurrentIndex(gui::TestPageIndex);
        control<QCheckBox>("ChOK")->setChecked(true);
        memo = control<QPlainTextEdit>("Memo1");
        // Before anything can press "发送": the form's initial destination is a broadcast.
        setText("edtIP", QStringLiteral("127.0.0.1"));
        setText("edtPort", QString::number(peer.port()));
    }

    void pressSend() { click("Button12"); }

    // "发送" is the only way to change DisplayByteCount; the datagram it sends is taken off the peer.
    void takeDisplayByteCount(int count)
    {
        setText("edtNum", QString::number(count));
        pressSend();
        ASSERT_TRUE(peer.receive());
        ASSERT_EQ(window->displayByteCount(), count);
    }

    void deliver(const Bytes& bytes) { peer.sendTo(window->udpServer().localPort(), bytes); }

    std::size_t queued() const { return window->udpServer().queuedDatagrams(); }
    // Holds the UI thread, as a busy window does, until the endpoint's receiving thread has queued count datagrams;
    // the limit only guards a failure.
    void holdUntilQueued(std::size_t count) const
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (queued() < count && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_GE(queued(), count) << "the receiving thread queued too few";
    }

    // Memo1 takes the received lines once per frame, and LbNum shows the count with them.
    bool listed(int count) const
    {
        return window->receivedCount() >= count && lbNum() == QString::number(window->receivedCount());
    }

    void waitListed(int count)
    {
        ASSERT_TRUE(processEventsUntil([&] { return listed(count); }))
            << "counted " << window->receivedCount() << ", LbNum " << lbNum().toStdString();
        EXPECT_EQ(window->receivedCount(), count);
    }

    void deliverAndWait(const Bytes& bytes)
    {
        const int before = window->receivedCount();
        deliver(bytes);
        waitListed(before + 1);
    }

    // The list's lines: every listed line ends in a line break, so the text's last piece is not a line.
    QStringList listedLines() const
    {
        QStringList lines = memo->toPlainText().split(QLatin1Char('\n'));
        if (lines.constLast().isEmpty())
            lines.removeLast();
        return lines;
    }

    QString lbNum() const { return control<QLabel>("LbNum")->text(); }
    QAction* menuItem(const char* name) const { return control<QAction>(name); }
    QString localPortText() const { return QString::number(window->udpServer().localPort()); }

    static QString zeros(int count) { return QStringLiteral("0,").repeated(count); }

    LoopbackPeer peer;
    QPlainTextEdit* memo = nullptr;
};
