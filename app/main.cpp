#include <QApplication>
#include <QLabel>

// Placeholder until the main window exists.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QLabel placeholder(QStringLiteral("终端设备配置工具软件"));
    placeholder.show();
    return app.exec();
}
