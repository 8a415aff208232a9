#pragma once

#include <QFont>

namespace gui
{

// The form's text size in pixels; a few captions and the received list have sizes of their own.
inline constexpr int FormFontPixels = 14;

// 宋体 where installed, else a CJK font that, like it, draws Latin letters half as wide as Chinese ones, at a size
// in pixels. The form's fonts are set as widget fonts rather than in a style sheet: a style sheet has Qt polish
// every widget through its style sheet style, which was a third of the start-up.
QFont FormFont(int pixelSize, QFont::Weight weight = QFont::Normal);

} // namespace gui
