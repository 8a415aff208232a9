#include "net/SystemEchoProbe.h"
#include "ui/ApplicationTitle.h"
#include "ui/MessageBoxDialogs.h"
#include "ui/SystemInterfaces.h"
#include "ui/Unit1.h"

#include <QApplication>
#include <QFont>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(gui::ApplicationTitle);
    // Where SimSun is missing (Linux), a CJK font of the system stands in for it.
    QFont::insertSubstitutions(QStringLiteral("宋体"),
        { QStringLiteral("SimSun"), QStringLiteral("NSimSun"), QStringLiteral("WenQuanYi Zen Hei Mono"),
            QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("Noto Sans CJK SC") });

    gui::MessageBoxDialogs dialogs;
    gui::SystemInterfaces interfaces;
    net::SystemEchoProbe echoProbe;
    TfrmMain frmMain(dialogs, interfaces, echoProbe, QApplication::applicationFilePath());
    dialogs.setParent(&frmMain);
    // Where the tool's window has always opened, so installers find it where they expect it.
    frmMain.move(214, 138);
    frmMain.show();
    return app.exec();
}
