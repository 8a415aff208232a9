#include "LoopbackPeer.h"
#include "PageIndex.h"
#ifdef HAVE_NAMESPACE_RIG
#include "RigWindowTest.h"
#endif
#include "SubnetRule.h"
#include "SystemInterfaces.h"
#include "WindowTest.h"

#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include <vector>

namespace
{

// The window unlocked, sending to a loopback peer instead of the form's device address.
class Commissioning : public WindowTest
{
protected:
    Commissioning()
    {
        connectOn();
        setText("edtCurrIP", QStringLiteral("127.0.0.1"));
        setText("edtCurrPort", QString::number(peer.port()));
    }

    LoopbackPeer peer;
};

// --- The reach hint ---

constexpr net::LocalIpv4Address Office { 0xC0A8010A, 0xFFFFFF00, true }; // 192.168.1.10/24

TEST_F(Commissioning, TheReachHintFollowsTheDeviceAddressAsItIsTyped)
{
    interfaces.addresses.push_back(Office);
    control<QTabWidget>("PageControl1")->setCurrentIndex(ServerPageIndex);
    control<QTabWidget>("PageControl1")->setCurrentIndex(DevicePageIndex); // looks at the interfaces now
    const auto* hint = control<QLabel>("LbReachHint");
    struct Typed {
        const char* text;
        bool shown;
    };
    const std::vector<Typed> table = { { "192.168.1.200", false }, { "192.168.2.200", true },
        { "192.168.1.255", false }, { "10.20.30.40", true }, { "255.255.255.255", false }, { "224.0.1.48", false },
        { "127.0.0.1", false }, { "localhost", false }, { "device.example", false }, { "", false } };
    for (const Typed& row : table) {
        setText("edtCurrIP", QString::fromUtf8(row.text));
        EXPECT_EQ(hint->isVisible(), row.shown) << row.text;
    }

    // Key by key: the hint comes and goes with the text so far.
    auto* edit = control<QLineEdit>("edtCurrIP");
    edit->clear();
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("192.168.1.2"));
    EXPECT_FALSE(hint->isVisible());
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, QStringLiteral("9.2"));
    EXPECT_EQ(edit->text(), QStringLiteral("192.168.9.2"));
    EXPECT_TRUE(hint->isVisible());
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(Commissioning, TheReachHintFollowsThePcsInterfacesWhileThePageIsOnView)
{
    const auto* hint = control<QLabel>("LbReachHint");
    setText("edtCurrIP", QStringLiteral("192.168.1.200"));
    ASSERT_TRUE(hint->isVisible()) << "only loopback at first";

    interfaces.addresses.push_back({ 0xC0A8010A, 0xFFFFFF00, false });
    EXPECT_FALSE(processEventsUntil([&] { return !hint->isVisible(); }, 2500)) << "an interface that is down";
    interfaces.addresses.back().up = true;
    EXPECT_TRUE(processEventsUntil([&] { return !hint->isVisible(); }, 2500)) << "the interface came up";

    // Another page in front: the interfaces are not looked at.
    control<QTabWidget>("PageControl1")->setCurrentIndex(ServerPageIndex);
    const int lookedAt = interfaces.lookedAt;
    processEventsUntil([] { return false; }, 2300);
    EXPECT_EQ(interfaces.lookedAt, lookedAt);
    interfaces.addresses.pop_back();
    control<QTabWidget>("PageControl1")->setCurrentIndex(DevicePageIndex);
    EXPECT_EQ(interfaces.lookedAt, lookedAt + 1) << "at once when the page comes back";
    EXPECT_TRUE(hint->isVisible());
}

// --- Where the new controls stand ---

TEST_F(Commissioning, TheNewControlsLieInFreeSpaceOfThePageAtTheInitialSize)
{
    const auto* page = control<QWidget>("TabSheet1");
    ASSERT_TRUE(page->isVisible());
    for (const char* name : { "LbReachHint" }) {
        const auto* added = control<QWidget>(name);
        EXPECT_TRUE(page->rect().contains(added->geometry())) << name << " lies outside the page";
        EXPECT_GE(added->width(), added->sizeHint().width()) << name << " cuts its text";
        const QList<QWidget*> others = page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        for (const QWidget* other : others) {
            if (other != added) {
                EXPECT_FALSE(added->geometry().intersects(other->geometry()))
                    << name << " covers " << other->objectName().toStdString();
            }
        }
    }
}

// --- The form's own addresses, inside namespaces made for the test ---

#ifdef HAVE_NAMESPACE_RIG

using CommissioningInNamespaces = RigWindowTest;

TEST_F(CommissioningInNamespaces, TheSystemsInterfacesAreThoseOfThePcsOwnNetwork)
{
    const std::vector<net::LocalIpv4Address> addresses = SystemInterfaces().ipv4Addresses();
    EXPECT_FALSE(net::OutsideLocalSubnets("192.168.1.200", addresses));
    EXPECT_FALSE(net::OutsideLocalSubnets("192.168.1.248", addresses));
    EXPECT_TRUE(net::OutsideLocalSubnets("192.168.2.200", addresses));
    EXPECT_TRUE(net::OutsideLocalSubnets("10.0.0.1", addresses));
}

#endif

} // namespace
