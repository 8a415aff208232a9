#pragma once

#include <QString>

namespace gui
{

// A box the find-devices page hands to the plan: its address, and its MAC as six upper-case hex pairs (empty for
// one found through a gateway).
struct FoundBox {
    QString ip;
    QString mac;
};

} // namespace gui
