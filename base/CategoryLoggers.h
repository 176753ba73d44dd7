#pragma once

#include "base/CategoryLogger.h"

#include <vector>

namespace quellix {

// The program's category loggers, one per module. They come into being together on first use;
// CreateCategoryLoggers() makes that happen at program load, before any window exists, and runs
// each module's load-time actions (clearing the viewers of "Serial port", "K2000" and
// "Thread 2401", then "SerialPort unit initialize"). Only "PID" starts enabled.
CategoryLogger& LogSerialPort();    // "Serial port"
CategoryLogger& LogThermocouples(); // "Thermocouples unit"
CategoryLogger& LogSynchronizer();  // "Synchronizer"
CategoryLogger& LogPID();           // "PID"
CategoryLogger& LogK2000();         // "K2000"
CategoryLogger& LogLLS();           // "LLS"
CategoryLogger& LogForm();          // "Form"
CategoryLogger& LogThread2401();    // "Thread 2401"

void CreateCategoryLoggers();
// All eight, in load order.
std::vector<CategoryLogger*> AllCategoryLoggers();

} // namespace quellix
