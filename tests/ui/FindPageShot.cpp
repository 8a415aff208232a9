#include "tests/support/PlannedSiteWindow.h"
#include "tests/support/WindowPicture.h"
#include "ui/Language.h"
#include "ui/PageIndex.h"
#include "ui/Translators.h"
#include "ui/find/FindDevicesPage.h"

#include <QApplication>
#include <QLocale>
#include <QTranslator>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

// Saves a picture of the real window's find-devices page after a sweep of a small site's /24: the findings are
// handed to the page as the sweep reports them, so nothing leaves the machine.
// Usage: find_page_shot [--lang en] output.png
namespace
{

// The plan the installer has imported: the boxes of the ground floor, already at their new addresses.
const char PlanCsv[] = "设备类型,当前设备IP,更新后设备IP,设备地址,备注\r\n"
                       "普通终端,192.168.1.200,192.168.1.11,11,一楼大厅\r\n"
                       "普通终端,192.168.1.200,192.168.1.12,12,一楼走廊\r\n"
                       "网络功放,192.168.1.200,192.168.1.14,14,二楼走廊\r\n";

constexpr net::Ipv4Address Site = 0xC0A80100;

class FindPageShot final
{
public:
    FindPageShot()
    {
        m_site.window().showPage(gui::FindDevicesPageIndex);

        net::NetworkSweep& sweep = form().findDevicesPage().sweep();
        const auto found = [&sweep](int octet, std::optional<int> roundTripMs, std::optional<net::MacAddress> mac,
                               bool own = false) {
            std::optional<std::chrono::milliseconds> roundTrip;
            if (roundTripMs)
                roundTrip = std::chrono::milliseconds(*roundTripMs);
            Q_EMIT sweep.found({ Site + static_cast<net::Ipv4Address>(octet), roundTrip, mac, own });
        };
        // The site's router, the installer's laptop, the boxes of the plan, one that drops echo, a new box at the
        // factory address, and a box that took the address of another.
        found(1, 1, net::MacAddress { 0xF4, 0xBD, 0x9E, 0x01, 0x02, 0x03 });
        found(10, std::nullopt, std::nullopt, true);
        for (const int octet : { 11, 12, 14, 16 })
            found(octet, 2 + octet % 3,
                net::MacAddress { 0x02, 0x1A, 0x2B, 0x3C, 0x4D, static_cast<std::uint8_t>(0x40 + octet) });
        found(21, std::nullopt, net::MacAddress { 0x70, 0xB3, 0xD5, 0xF2, 0xF0, 0x15 });
        found(23, 4, net::MacAddress { 0x02, 0x1A, 0x2B, 0x3C, 0x4D, 0x57 });
        found(23, 3, net::MacAddress { 0x02, 0x1A, 0x2B, 0x3C, 0x4D, 0x63 });
        found(200, 3, net::MacAddress { 0x20, 0x85, 0x93, 0xB1, 0x23, 0x45 });
        Q_EMIT sweep.progress(254, 254);
        WindowDriver::processEventsUntil([] { return false; }, 200);
    }

    TfrmMain& form() { return m_site.window().form(); }

private:
    PlannedSiteWindow m_site { PlanCsv };
};

} // namespace

int main(int argc, char* argv[])
{
    using namespace std::chrono_literals;
    QApplication app(argc, argv);
    if (argc != 2 && !(argc == 4 && std::strcmp(argv[1], "--lang") == 0)) {
        std::fprintf(stderr, "usage: find_page_shot [--lang en] output.png\n");
        return 2;
    }
    const std::vector<std::unique_ptr<QTranslator>> translators
        = gui::InstallTranslators(gui::ChooseLanguage(QApplication::arguments(), QLocale::c()));
    FindPageShot shot;
    // Once the first paint is done.
    return SaveWindowPicture(shot.form(), argv[argc - 1], 1000ms);
}
