#include "tests/support/FileBytes.h"
#include "tests/ui/DevicePageFixture.h"
#include "ui/Translators.h"

#include <QLabel>

#include <memory>
#include <vector>

namespace
{

using enum protocol::DeviceType;

// The device page with the window's English installed: what it shows is English, what it writes stays Chinese.
class DevicePageInEnglish : public DevicePage
{
protected:
    DevicePageInEnglish()
        : translators(gui::InstallTranslators(gui::Language::English))
    {
    }

    QStringList recordLines() const
    {
        window->downloadSender().drainRecord();
        return QString::fromStdString(readBytes(exeDir.filePath(QStringLiteral("配置记录.csv"))))
            .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }

    const std::vector<std::unique_ptr<QTranslator>> translators;
};

TEST_F(DevicePageInEnglish, ACaptionAndItsFieldsFaultNameTheFieldAlike)
{
    chooseType(OneKeyAlarm);
    EXPECT_EQ(control<QLabel>("Lbl_GroupIP")->text(), QStringLiteral("Subnet mask:"));
    EXPECT_EQ(control<QLabel>("Lbl_YM")->text(), QStringLiteral("Alarm host 1 IP:"));
    EXPECT_EQ(control<QLabel>("Lbl_CallServerIP")->text(), QStringLiteral("Alarm host 2 IP:"));

    setText("edtCallIp", QString());
    download();
    EXPECT_EQ(dialogs.notices(), QStringList { QStringLiteral("Alarm host 2 IP: must not be empty!") });
    EXPECT_EQ(focusedName(), QStringLiteral("edtCallIp"));
    EXPECT_TRUE(nothingSent());
}

// The captions a type gives, in English, whole within the page or the box around their fields.
TEST_F(DevicePageInEnglish, EachTypesCaptionsFitWhereTheyStand)
{
    for (const protocol::DeviceType type : { OneKeyAlarm, PagingStation, ZoneSwitch, Kr9OnDemandTerminal }) {
        chooseType(type);
        for (const char* name : { "Lbl_GroupIP", "Lbl_YM", "Lbl_CallServerIP" }) {
            const auto* label = control<QLabel>(name);
            if (!label->isVisibleTo(window.get()) || label->text().isEmpty())
                continue;
            EXPECT_GE(label->width(), label->sizeHint().width()) << name << " " << label->text().toStdString();
            EXPECT_TRUE(label->parentWidget()->contentsRect().contains(label->geometry()))
                << name << " " << label->text().toStdString() << " stands outside its place";
        }
    }
}

TEST_F(DevicePageInEnglish, ADownloadIsNoticedInEnglishAndRecordedInChinese)
{
    chooseType(OneKeyAlarm);
    download();
    EXPECT_EQ(onlyDatagram().size(), 41u);
    EXPECT_EQ(dialogs.notices(), QStringList { QStringLiteral("Settings downloaded!") });

    const QStringList lines = recordLines();
    ASSERT_EQ(lines.size(), 2) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("时间,设备类型,当前设备IP,"))) << lines[0].toStdString();
    const QStringList fields = lines[1].split(u',');
    EXPECT_EQ(fields.value(1), QStringLiteral("一键报警"));
    EXPECT_EQ(fields.value(fields.size() - 2), QStringLiteral("已发送"));
}

} // namespace
