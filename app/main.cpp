#include "net/SystemEchoProbe.h"
#include "ui/ApplicationTitle.h"
#include "ui/FormFont.h"
#include "ui/Language.h"
#include "ui/MessageBoxDialogs.h"
#include "ui/SystemInterfaces.h"
#include "ui/Translators.h"
#include "ui/Unit1.h"
#include "ui/WindowPlacement.h"

#include <QApplication>
#include <QFont>
#include <QLocale>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const std::vector<std::unique_ptr<QTranslator>> translators
        = gui::InstallTranslators(gui::ChooseLanguage(QApplication::arguments(), QLocale::system()));
    QApplication::setApplicationName(gui::ApplicationTitle());
    // Where SimSun is missing (Linux), a CJK font of the system stands in for it.
    QFont::insertSubstitutions(QStringLiteral("宋体"),
        { QStringLiteral("SimSun"), QStringLiteral("NSimSun"), QStringLiteral("WenQuanYi Zen Hei Mono"),
            QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("Noto Sans CJK SC") });
    // The window's boxes, dialogs and tooltips are windows of their own, which take no font from the window.
    QApplication::setFont(gui::FormFont(gui::FormFontPixels));

    gui::MessageBoxDialogs dialogs;
    gui::SystemInterfaces interfaces;
    net::SystemEchoProbe echoProbe;
    TfrmMain frmMain(dialogs, interfaces, echoProbe, QApplication::applicationFilePath());
    dialogs.setParent(&frmMain);
    // Where the tool's window has always opened, so installers find it where they expect it, unless the screen
    // is too small for that.
    gui::ShowPlaced(frmMain, QPoint(214, 138));
    return app.exec();
}
