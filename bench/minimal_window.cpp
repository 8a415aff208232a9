// The baseline of the start-up bench: the least a Qt Widgets program does to show a window of the tool's size.

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(889, 496);
    window.show();
    return app.exec();
}
