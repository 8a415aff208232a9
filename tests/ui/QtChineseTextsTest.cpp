/*
 * Installs the Chinese translator and looks up three texts of Qt's own.
 */
#include "ui/QtChineseTexts.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace
{

TEST(QtChineseTexts, GiveQtsOwnBoxesAndFileDialogChineseTexts)
{
    const std::unique_ptr<QTranslator> texts = gui::QtChineseTexts();
    ASSERT_NE(texts, nullptr) << "no qtbase_zh_CN.qm beside the program nor in the Qt installation";
    // The application does not own the translator, so texts has to live through the lookups below;
    // its destructor takes it out again.
    QCoreApplication::installTranslator(texts.get());
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "OK"), QStringLiteral("确定"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "&Save"), QStringLiteral("保存(&S)"));
}

} // namespace
