#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>

class QWidget;

namespace gui
{

// Where a window goes on its screen: where it was meant to when the whole window, frame included, fits the
// available area; otherwise moved the least distance that makes it fit; along a side on which the area is
// smaller than the window, at the area's start, so that its title bar stays within reach. form is the window's
// client area at the place it was meant for, frame the margins its frame adds; the result is the client area at
// its place.
QRect PlacedGeometry(const QRect& form, const QMargins& frame, const QRect& area);

// Shows the window with its frame's top-left corner at framePosition, or placed as above on the screen that
// holds that point (else the primary screen).
void ShowPlaced(QWidget& window, const QPoint& framePosition);

} // namespace gui
