#pragma once

#include "calc/PIDCalibration.h"
#include "calc/UnitPID2.h"

#include <string>
#include <vector>

namespace quellix {

// The test readout of the "PID tuning" page for a test value x (a -log10 pO2, 0 ... 25): the
// curves at x with the given elasticity (set on the curves first) and the hard current limit.
// A test value outside 0 ... 25 gives the single line "log(pO2) must be between 0 and -25".
// With a controller (passed only while the program is Uninitialized) its process variable is
// set to -x, which runs one full update, and its lookups there are added.
std::vector<std::string> PIDTestReadout(TPIDCurves& curves, double elasticity, double testValue,
                                        TPID* controller);

} // namespace quellix
