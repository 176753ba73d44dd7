#pragma once

#include "sim/SimParameters.h"

namespace quellix::testing {

// The fast cell without noise or drift, on a manual clock, with instant instruments: results
// follow from the equations alone.
inline TSimParameters QuietFastCell() {
    TSimParameters p = TSimParameters::Fast();
    p.noise = 0;
    p.furnaceDriftC = 0;
    p.coldJunctionDriftC = 0;
    p.manualClock = true;
    p.realisticTiming = false;
    return p;
}

} // namespace quellix::testing
