#pragma once

#include "tests/support/LoopbackPeer.h"
#include "tests/ui/WindowTest.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

#include <chrono>
#include <cstdint>
#include <vector>

// The window unlocked, sending to a loopback peer instead of the form's device address.
class DevicePage : public WindowTest
{
protected:
    DevicePage()
    {
        connectOn();
        setText("edtCurrIP", QStringLiteral("127.0.0.1"));
        setText("edtCurrPort", QString::number(peer.port()));
    }

    // Picks the type in the open list as the operator does, also when it is the one already shown.
    void chooseType(protocol::DeviceType type)
    {
        auto* list = control<QComboBox>("cmbType");
        list->showPopup();
        QAbstractItemView* items = list->view();
        const int item = static_cast<int>(type) - 1;
        items->setCurrentIndex(list->model()->index(item, 0));
        QTest::keyClick(items, Qt::Key_Return);
        ASSERT_EQ(list->currentIndex(), item);
        // Once the list has closed, the offscreen platform leaves no window active; a window system gives the
        // window back its activation, and with it its focus.
        settle();
        QApplication::setActiveWindow(window.get());
    }

    // What one press delivered: exactly one datagram, from the window's own endpoint.
    std::vector<std::uint8_t> onlyDatagram()
    {
        const auto datagram = peer.receive(std::chrono::seconds(2));
        if (!datagram) {
            ADD_FAILURE() << "nothing reached the peer";
            return {};
        }
        EXPECT_EQ(datagram->senderPort, window->udpServer().localPort());
        EXPECT_FALSE(peer.receive(std::chrono::milliseconds(100))) << "a second datagram";
        return datagram->bytes;
    }

    bool nothingSent() { return !peer.receive(std::chrono::milliseconds(100)); }

    LoopbackPeer peer;
};

template <typename Row> class DevicePageWith : public DevicePage, public testing::WithParamInterface<Row>
{
};
