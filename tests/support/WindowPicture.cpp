/*
 * Grabs the window from a single-shot timer while the event loop runs, and hands the outcome back
 * through a local variable.
 */
#include "tests/support/WindowPicture.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QTimer>

#include <cstdio>

int SaveWindowPicture(QWidget& window, const char* path, std::chrono::milliseconds after)
{
    int status = 0;
    QTimer::singleShot(after, &window, [&] {
        if (!window.grab().save(QString::fromLocal8Bit(path))) {
            std::fprintf(stderr, "cannot write %s\n", path);
            status = 1;
        }
        // Closing the last window ends exec() under Qt's default setting.
        window.close();
    });
    QCoreApplication::exec();
    return status;
}
