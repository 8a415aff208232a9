// Texts in every state the check tells apart; see faults_en.ts.
#include <QCoreApplication>

QStringList ShownTexts()
{
    return { QCoreApplication::translate("Shown", "已译"), QCoreApplication::translate("Shown", "未译"),
        QCoreApplication::translate("Shown", "待译"), QCoreApplication::translate("Shown", "空译") };
}
