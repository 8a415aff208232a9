/*
 * Checks that the language chosen from the arguments reaches the window, the message boxes and
 * Qt's own texts. Each case installs its translators, builds a window, opens a real confirmation
 * box and then looks up two of Qt's texts. The translators have to be in place before the window
 * is built and stay alive until the last lookup.
 */
#include "ui/Translators.h"
#include "tests/support/FakeEchoProbe.h"
#include "tests/support/FakeLocalInterfaces.h"
#include "tests/support/QStringPrinting.h"
#include "tests/support/RowNames.h"
#include "tests/support/StrictDialogs.h"
#include "ui/ApplicationTitle.h"
#include "ui/Language.h"
#include "ui/MessageBoxDialogs.h"
#include "ui/Unit1.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace
{

using rows::PrintTo;

// The window as the program opens it, in the language its arguments and a C locale choose, with every text
// that is translated so far.
struct WindowLanguageCase {
    const char* name;
    // As a program receives them, with its own name first.
    QStringList arguments;
    QString windowTitle;
    QString applicationTitle;
    QString caption;
    QStringList buttons;
    // Qt's own texts, as its file dialog shows them.
    QString qtOk;
    // The ampersand marks the shortcut key and is part of the translated text.
    QString qtSave;
};

class WindowLanguage : public testing::TestWithParam<WindowLanguageCase>
{
};

TEST_P(WindowLanguage, ShowsTheTitleCaptionsAndButtonsInTheChosenLanguage)
{
    const WindowLanguageCase& expected = GetParam();
    // A QTranslator takes itself out of the application when destroyed, so this vector keeps the
    // language for the test and leaves the next case without it.
    const std::vector<std::unique_ptr<QTranslator>> translators
        = gui::InstallTranslators(gui::ChooseLanguage(expected.arguments, QLocale::c()));

    StrictDialogs strictDialogs;
    FakeLocalInterfaces interfaces;
    FakeEchoProbe probe;
    QTemporaryDir exeDir;
    const TfrmMain window(strictDialogs, interfaces, probe, exeDir.filePath(QStringLiteral("terminal-config-tool")));
    EXPECT_EQ(window.windowTitle(), expected.windowTitle);
    EXPECT_EQ(gui::ApplicationTitle(), expected.applicationTitle);

    QString caption;
    QStringList buttons;
    // confirm() blocks in the box's own event loop, so the look at the box is scheduled beforehand
    // and runs inside that loop.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        caption = box->windowTitle();
        for (const QMessageBox::StandardButton button : { QMessageBox::Ok, QMessageBox::Cancel })
            buttons << box->button(button)->text();
        // Closes the box. Until then confirm() does not return.
        QTest::keyClick(box, Qt::Key_Escape);
    });
    gui::MessageBoxDialogs dialogs;
    dialogs.confirm(QStringLiteral("?"));
    EXPECT_EQ(caption, expected.caption);
    EXPECT_EQ(buttons, expected.buttons);

    // Looked up by Qt's own contexts, which needs no file dialog on the screen.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "OK"), expected.qtOk);
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "&Save"), expected.qtSave);
}

const QString Program = QStringLiteral("terminal-config-tool");

const std::vector<WindowLanguageCase> WindowLanguageCases = {
    { "ChineseUnderTheCLocale", { Program }, QStringLiteral("IP网络广播系统终端设备IP地址配置工具软件 V1.0.3"),
        QStringLiteral("终端设备配置工具软件"), QStringLiteral("信息提示："),
        { QStringLiteral("确定"), QStringLiteral("取消") }, QStringLiteral("确定"), QStringLiteral("保存(&S)") },
    { "EnglishWithLangEn", { Program, QStringLiteral("--lang"), QStringLiteral("en") },
        QStringLiteral("IP Network Broadcast System Terminal Device IP Address Configuration Tool V1.0.3"),
        QStringLiteral("Terminal Device Configuration Tool"), QStringLiteral("Information"),
        { QStringLiteral("OK"), QStringLiteral("Cancel") }, QStringLiteral("OK"), QStringLiteral("&Save") },
};

INSTANTIATE_TEST_SUITE_P(Cases, WindowLanguage, testing::ValuesIn(WindowLanguageCases), rows::rowName);

} // namespace
