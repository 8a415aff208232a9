#include "ui/MessageBoxDialogs.h"
#include "tests/support/QStringPrinting.h"
#include "tests/support/RowNames.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace
{

// A copy of what the box showed, since the box itself cannot be relied on once the call has
// returned. The fields are filled by position in answerWithEnter, so their order must match the
// list there.
struct SeenBox {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    Qt::TextFormat format = Qt::AutoText;
    QStringList buttonTexts;
};

// Runs show while a timer looks at the modal box it opens and answers it with Enter, as an operator
// who only presses Enter would.
SeenBox answerWithEnter(const std::function<void()>& show)
{
    SeenBox seen;
    // The timer is set before show() because show() does not return until the box is answered. The
    // reference to seen stays valid, as this function is still waiting in show() when the timer
    // fires.
    QTimer::singleShot(0, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        QStringList buttonTexts;
        // Asking in a fixed order, Ok before Cancel, keeps the list of texts independent of how
        // the platform arranges its buttons.
        for (const QMessageBox::StandardButton button : { QMessageBox::Ok, QMessageBox::Cancel })
            if (const QAbstractButton* shown = box->button(button))
                buttonTexts << shown->text();
        // Everything is read before the key press below, which closes the box. A box without a
        // default button is recorded as NoButton.
        seen = { box->windowTitle(), box->text(), box->icon(), box->standardButtons(),
            box->defaultButton() ? box->standardButton(box->defaultButton()) : QMessageBox::NoButton, box->textFormat(),
            buttonTexts };
        QTest::keyClick(box, Qt::Key_Return);
    });
    show();
    return seen;
}

TEST(MessageBoxDialogs, NoticesConfirmationsAndErrorsLookAsTheToolsBoxesDo)
{
    gui::MessageBoxDialogs dialogs;

    const SeenBox notice = answerWithEnter([&] { dialogs.notice(QStringLiteral("一\r二")); });
    EXPECT_EQ(notice.caption, QStringLiteral("信息提示："));
    EXPECT_EQ(notice.text, QStringLiteral("一\n二"));
    EXPECT_EQ(notice.icon, QMessageBox::Information);
    EXPECT_EQ(notice.buttons, QMessageBox::Ok);
    EXPECT_EQ(notice.buttonTexts, QStringList { QStringLiteral("确定") });

    // Starts as true so that the false expected below can only come from confirm().
    bool answer = true;
    const SeenBox confirmation = answerWithEnter([&] { answer = dialogs.confirm(QStringLiteral("确定？")); });
    EXPECT_FALSE(answer) << "Enter must pick Cancel, the default";
    EXPECT_EQ(confirmation.caption, QStringLiteral("信息提示："));
    EXPECT_EQ(confirmation.icon, QMessageBox::Question);
    EXPECT_EQ(confirmation.buttons, QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(confirmation.defaultButton, QMessageBox::Cancel);
    // The extra parentheses are needed: the comma inside the braces would otherwise split the
    // macro's argument in two.
    EXPECT_EQ(confirmation.buttonTexts, (QStringList { QStringLiteral("确定"), QStringLiteral("取消") }));

    const SeenBox error
        = answerWithEnter([&] { dialogs.showError(QStringLiteral("'abc' is not a valid integer value.")); });
    EXPECT_EQ(error.caption, QStringLiteral("终端设备配置工具软件"));
    EXPECT_EQ(error.text, QStringLiteral("'abc' is not a valid integer value."));
    EXPECT_EQ(error.icon, QMessageBox::Critical);
    EXPECT_EQ(error.buttons, QMessageBox::Ok);
    EXPECT_EQ(error.buttonTexts, QStringList { QStringLiteral("确定") });
}

using rows::PrintTo;

struct ShownTextCase {
    const char* name;
    QString text;
    QString shown;
};

class MessageBoxText : public testing::TestWithParam<ShownTextCase>
{
};

TEST_P(MessageBoxText, IsPlainTextWithOneLineBreakPerCrLfCrOrLf)
{
    gui::MessageBoxDialogs dialogs;
    const std::vector<std::pair<const char*, std::function<void()>>> boxes = {
        { "notice", [&] { dialogs.notice(GetParam().text); } },
        { "confirmation", [&] { dialogs.confirm(GetParam().text); } },
        { "error", [&] { dialogs.showError(GetParam().text); } },
    };
    // Each kind is a separate call, so each has to convert the text; kind names the one that
    // fails.
    for (const auto& [kind, show] : boxes) {
        const SeenBox seen = answerWithEnter(show);
        EXPECT_EQ(seen.text, GetParam().shown) << kind;
        EXPECT_EQ(seen.format, Qt::PlainText) << kind;
    }
}

const std::vector<ShownTextCase> ShownTextCases = {
    { "Markup", QStringLiteral("'<b>5' is not a valid integer value."),
        QStringLiteral("'<b>5' is not a valid integer value.") },
    { "SocketErrorWithCrLf", QStringLiteral("Socket Error # 10054\r\nConnection reset by peer."),
        QStringLiteral("Socket Error # 10054\nConnection reset by peer.") },
    { "LoneCr", QStringLiteral("一\r二"), QStringLiteral("一\n二") },
    { "LoneLf", QStringLiteral("一\n二"), QStringLiteral("一\n二") },
    { "TwoCrsAreABlankLine", QStringLiteral("一\r\r二"), QStringLiteral("一\n\n二") },
    // A word joiner after each hyphen of a MAC, and only of a MAC, so that no line ends inside it.
    { "MacKeptWhole", QStringLiteral("已有设备应答（MAC 02-1A-2B-3C-4D-5E），1-2"),
        QStringLiteral("已有设备应答（MAC 02-\u20601A-\u20602B-\u20603C-\u20604D-\u20605E），1-2") },
};

INSTANTIATE_TEST_SUITE_P(Cases, MessageBoxText, testing::ValuesIn(ShownTextCases), rows::rowName);

} // namespace
