#include "ui/WindowPlacement.h"
#include "tests/support/RowNames.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace
{

using rows::PrintTo;

// The form's client area as Windows 10 frames it at 96 dots per inch: 889 × 496 outside, its frame at (214, 138).
const QMargins WindowsFrame(8, 31, 8, 8);
const QRect Form(222, 169, 873, 457);

struct PlacementCase {
    const char* name;
    QRect form;
    QMargins frame;
    QRect area;
    QRect placed;
};

class WindowPlacement : public testing::TestWithParam<PlacementCase>
{
};

TEST_P(WindowPlacement, KeepsTheWindowWhereItFitsAndMovesItTheLeastOtherwise)
{
    const PlacementCase& row = GetParam();
    EXPECT_EQ(gui::PlacedGeometry(row.form, row.frame, row.area), row.placed);
}

const std::vector<PlacementCase> PlacementCases = {
    { "FullHdScreen", Form, WindowsFrame, QRect(0, 0, 1920, 1040), Form },
    { "ExactlyTheWindowsSize", Form, WindowsFrame, QRect(214, 138, 889, 496), Form },
    // 1366 × 768 at 125 % less the taskbar: the bottom row with the download button was off the screen.
    { "LaptopAt125Percent", Form, WindowsFrame, QRect(0, 0, 1093, 582), QRect(212, 117, 873, 457) },
    { "OffTheRightEdge", Form, WindowsFrame, QRect(0, 0, 1000, 800), QRect(119, 169, 873, 457) },
    { "NarrowerThanTheWindow", Form, WindowsFrame, QRect(0, 0, 800, 800), QRect(8, 169, 873, 457) },
    { "LowerThanTheWindow", Form, WindowsFrame, QRect(0, 0, 1280, 400), QRect(222, 31, 873, 457) },
    { "SmallerThanTheWindow", Form, WindowsFrame, QRect(0, 0, 640, 400), QRect(8, 31, 873, 457) },
    // A taskbar at the top, or a screen whose area does not start at the origin.
    { "AreaBelowATopTaskbar", QRect(8, 31, 873, 457), WindowsFrame, QRect(0, 40, 1920, 1040), QRect(8, 71, 873, 457) },
    { "AreaOfAScreenLeftOfThePrimary", QRect(-300, 100, 873, 457), WindowsFrame, QRect(-1280, 0, 1280, 984),
        QRect(-889 + 8, 100, 873, 457) },
    { "SmallerAreaNotAtTheOrigin", Form, WindowsFrame, QRect(100, 50, 600, 300), QRect(108, 81, 873, 457) },
    { "NoFrame", QRect(500, 300, 873, 457), QMargins(), QRect(0, 0, 1093, 582), QRect(220, 125, 873, 457) },
};

INSTANTIATE_TEST_SUITE_P(Screens, WindowPlacement, testing::ValuesIn(PlacementCases), rows::rowName);

} // namespace
