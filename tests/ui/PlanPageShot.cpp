#include "tests/support/PlannedSiteWindow.h"
#include "tests/support/WindowPicture.h"

#include <QApplication>

#include <chrono>
#include <cstdio>

// Saves a picture of the real window's site plan page holding a small site's plan at the end of a day: 全部核对
// has asked every device, a fake probe answering for them, so nothing leaves the machine and no command is sent.
// Usage: plan_page_shot output.png
namespace
{

// A plan as an installer draws it up: new terminals at the factory address, one typo, one address twice.
const char PlanCsv[] = "设备类型,当前设备IP,更新后设备IP,设备地址,备注\r\n"
                       "普通终端,192.168.1.200,192.168.1.11,11,一楼大厅\r\n"
                       "普通终端,192.168.1.200,192.168.1.12,12,一楼走廊\r\n"
                       "普通终端,192.168.1.200,192.168.1.13,13,二楼会议室\r\n"
                       "网络功放,192.168.1.200,192.168.1.14,14,二楼走廊\r\n"
                       "寻呼主机,192.168.1.200,192.168.1.15,15,值班室\r\n"
                       "普通终端,192.168.1.200,192.168.1.16,16,三楼东\r\n"
                       "普通终端,192.168.1.200,192.168.1.1.7,17,三楼西\r\n"
                       "普通终端,192.168.1.200,192.168.1.18,18,四楼东\r\n"
                       "普通终端,192.168.1.200,192.168.1.18,19,四楼西\r\n"
                       "一键报警,192.168.1.200,192.168.1.20,20,门卫\r\n"
                       "普通终端,192.168.1.200,192.168.1.21,21,操场\r\n"
                       "普通终端,192.168.1.200,192.168.1.22,22,食堂\r\n"
                       "普通终端,192.168.1.200,192.168.1.23,23,体育馆\r\n";

class PlanPageShot final
{
public:
    PlanPageShot()
    {
        // The devices that are up answer, the two rows with one address answer alike, the last ones are still off.
        for (const int octet : { 11, 12, 13, 14, 15, 16, 18, 20 }) {
            const net::MacAddress mac { 0x02, 0x1A, 0x2B, 0x3C, 0x4D, static_cast<std::uint8_t>(0x40 + octet) };
            m_site.probe().answers[0xC0A80100 + static_cast<net::Ipv4Address>(octet)] = FakeEchoProbe::answer(mac);
        }
        m_site.window().click("btnCheckAll");
        WindowDriver::processEventsUntil([] { return false; }, 200);
    }

    QWidget& form() { return m_site.window().form(); }

private:
    PlannedSiteWindow m_site { PlanCsv };
};

} // namespace

int main(int argc, char* argv[])
{
    using namespace std::chrono_literals;
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: plan_page_shot output.png\n");
        return 2;
    }
    PlanPageShot shot;
    // Once the first paint is done.
    return SaveWindowPicture(shot.form(), argv[1], 1000ms);
}
