#include "tests/support/DrivenWindow.h"
#include "tests/support/FakeEchoProbe.h"
#include "tests/support/FakeLocalInterfaces.h"
#include "tests/support/LoopbackPeer.h"
#include "tests/support/StrictDialogs.h"
#include "tests/support/WindowPicture.h"
#include "ui/PageIndex.h"

#include <QApplication>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

// Saves a picture of the real window's device page, unlocked as an installer commissioning devices sees it,
// count-up checked. The first scene has the PC on another network, so the reach hint is up; it presses nothing
// that sends. The second has downloaded to a device that answered: a loopback socket of this program takes the
// command and a fake probe answers for the device, so nothing leaves the machine.
// Usage: device_page_shot [--verified] output.png
namespace
{

using namespace std::chrono_literals;

// Loopback, and an interface at 10.0.0.5/24 or, on the devices' network, at 192.168.1.10/24.
std::vector<net::LocalIpv4Address> PcInterfaces(bool onTheDevicesNetwork)
{
    return { { net::LoopbackAddress, 0xFF000000, true },
        { onTheDevicesNetwork ? 0xC0A8010A : 0x0A000005, 0xFFFFFF00, true } };
}

class DevicePageShot final
{
public:
    explicit DevicePageShot(bool verified)
        : m_interfaces(PcInterfaces(verified))
    {
        // Any box but the completion of the scene's own download would mean that something went wrong.
        m_dialogs.expectedNotices = QStringList { QStringLiteral("下载配置参数完成！") };
        m_window.connectOn();
        m_window.setText("edtMM", QString());
        m_window.showPage(gui::DevicePageIndex);
        m_window.click("chCountUp");
        if (verified)
            downloadToAnsweringDevice();
    }

    QWidget& form() const { return m_window.form(); }

private:
    // The device at 192.168.1.200 takes 192.168.1.201 and is back after a restart of a few seconds. The command
    // goes to this program's own socket; the form then shows the device's address again, as on site.
    void downloadToAnsweringDevice()
    {
        m_window.setText("edtCurrIP", QStringLiteral("127.0.0.1"));
        m_window.setText("edtCurrPort", QString::number(m_device.port()));
        m_window.setText("edtUpip", QStringLiteral("192.168.1.201"));
        m_window.setText("edtAddress", QStringLiteral("201"));
        m_window.click("SpeedButton1");
        WindowDriver::processEventsUntil([] { return false; }, 100);
        m_window.setText("edtCurrIP", QStringLiteral("192.168.1.200"));
        m_window.setText("edtCurrPort", QStringLiteral("7500"));
        QTimer::singleShot(4500ms, &m_window.form(), [this] {
            m_probe.answers[0xC0A801C9] = FakeEchoProbe::answer(net::MacAddress { 0x02, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E });
        });
    }

    StrictDialogs m_dialogs;
    FakeLocalInterfaces m_interfaces;
    FakeEchoProbe m_probe;
    LoopbackPeer m_device;
    DrivenWindow m_window { m_dialogs, m_interfaces, m_probe };
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const bool verified = argc == 3 && std::strcmp(argv[1], "--verified") == 0;
    if (argc != 2 && !verified) {
        std::fprintf(stderr, "usage: device_page_shot [--verified] output.png\n");
        return 2;
    }
    DevicePageShot shot(verified);
    // Once the first paint is done; in the second scene, once the device has answered.
    return SaveWindowPicture(shot.form(), argv[argc - 1], verified ? 6500ms : 1000ms);
}
