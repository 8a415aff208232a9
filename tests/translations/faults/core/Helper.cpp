// A text below the window, as a helper that builds one for it would have.
#include <QCoreApplication>

QString HelperText()
{
    return QCoreApplication::translate("Helper", "核心未译");
}
