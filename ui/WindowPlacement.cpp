#include "ui/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace gui
{

namespace
{

// The start of a span of the given length moved the least into the area's span, or the area's start where the
// span is longer.
int FittedStart(int start, int length, int areaStart, int areaLength)
{
    if (length > areaLength)
        return areaStart;
    return std::clamp(start, areaStart, areaStart + areaLength - length);
}

} // namespace

QRect PlacedGeometry(const QRect& form, const QMargins& frame, const QRect& area)
{
    const QRect outer = form.marginsAdded(frame);
    const QPoint placed(FittedStart(outer.x(), outer.width(), area.x(), area.width()),
        FittedStart(outer.y(), outer.height(), area.y(), area.height()));
    return form.translated(placed - outer.topLeft());
}

// The frame's margins are known once the native window exists, before it is shown: the window never shows
// anywhere else first.
void ShowPlaced(QWidget& window, const QPoint& framePosition)
{
    window.move(framePosition);
    window.winId();
    const QScreen* screen = QGuiApplication::screenAt(framePosition);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QMargins frame = window.windowHandle()->frameMargins();
    const QRect form(framePosition + QPoint(frame.left(), frame.top()), window.size());
    window.setGeometry(PlacedGeometry(form, frame, screen->availableGeometry()));
    window.show();
}

} // namespace gui
