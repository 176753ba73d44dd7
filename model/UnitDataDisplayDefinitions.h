#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace quellix {

// The program states; the ordinals are handed to the SourceMeter thread and written into the
// "Mode" column of mode rows, and the names are the status bar's mode texts.
enum class TProgramState {
    Uninitialized = 0,
    Paused = 1,
    SetCurrent = 2,
    SetVoltage = 3,
    PIDSet = 4,
    PIDStep = 5,
    PPS = 6,
    ToExit = 7
};

std::string_view ProgramStateName(TProgramState state);

// The kinds of value the data table holds; every reference to a column goes through ColumnInfo.
enum class TProperty {
    Mode,
    Time,
    PumpV,
    PumpI,
    CellpO2,
    Temp,
    FlushpO2,
    RCpO2,
    RCI,
    StablepO2,
    RangepO2,
    StableI,
    Step,
    SetPoint,
    Date,
    CellpO2P,
    Interval
};

inline constexpr std::size_t kPropertyCount = 17;
inline constexpr int kDataColumnCount = 17;

struct RColInfo {
    std::string_view Caption; // UTF-8
    bool Time = false;        // nothing sets or reads it
    std::string_view Format;  // number picture, or the date-time picture for Date
    int ColID = -1;
    int ColWidth = 0;
};

// Indexed by TProperty.
inline constexpr std::array<RColInfo, kPropertyCount> ColumnInfo{{
    {"Mode", false, "0", 1, 35},
    {"Duration, s", false, "0.00", 0, 120},
    {"Pump V, V", false, "0.00000E+0", 4, 80},
    {"Pump I, A", false, "0.000E+0", 5, 60},
    {"Cell pO2, atm", false, "0.000000E+00", 6, 85},
    {"Cell T, \u00BAC", false, "0.00", 3, 55},
    {"Flush pO2, atm", false, "0.00E+0", 7, 80},
    {"RC pO2, %", false, "0.000", 8, 80},
    {"RC I, %", false, "0.000", 11, 80},
    {"Stable pO2", false, "0", 9, 65},
    {"Range pO2", false, "0", 10, 65},
    {"Stable I", false, "0", 12, 55},
    {"Step", false, "0", 2, 40},
    {"SP", false, "0", 13, 30},
    {"Time", false, "yyyy-mm-dd_hh:mm:ss:zzz", 14, 150},
    {"Cell pO2P, atm", false, "0.000000E+00", 15, 90},
    {"Interval, s", false, "0.00", 16, 120},
}};

constexpr const RColInfo& Column(TProperty property) {
    return ColumnInfo[static_cast<std::size_t>(property)];
}

// The captions in column order (row 0 of the data table).
std::array<std::string_view, kDataColumnCount> ColumnCaptions();

} // namespace quellix
