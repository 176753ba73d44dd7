#pragma once

// What the program sends to its two instruments, byte for byte without the closing CR: the
// set-up sequences, the SourceMeter thread's source commands and readings, the multimeter's
// channel switching and readings, and the validation queries.
#include <array>
#include <span>
#include <string>
#include <string_view>

namespace quellix {

class Exchange;

inline constexpr std::array<std::string_view, 20> kSourceMeterSetup = {
    "*RST",
    ":ROUT:TERM REAR",
    ":SOUR:FUNC VOLT",
    ":SOUR:VOLT:MODE FIXED",
    ":SOUR:VOLT:RANGE:AUTO 1",
    ":SOUR:VOLT:LEVEL 0",
    ":SOUR:FUNC CURR",
    ":SOUR:CURR:MODE FIXED",
    ":SOUR:CURR:RANGE:AUTO 1",
    ":SOUR:CURR:LEVEL 0",
    ":SENS:VOLT:PROT 1",
    ":SENS:CURR:PROT 1",
    ":SENS:VOLT:PROT:LEV 1.1",
    ":SENS:CURR:PROT:LEV 0.005",
    ":SENS:FUNC:CONC ON",
    ":SENS:FUNC:ON \"VOLT\", \"CURR\"",
    ":SENS:VOLT:NPLC MIN",
    ":SENS:CURR:RANGE:AUTO 1",
    ":FORM:ELEM VOLT,CURR",
    ":OUTPUT:STATE 1",
};

inline constexpr std::array<std::string_view, 11> kMultimeterSetup = {
    "*RST",
    ":SYST:BEEP:STAT 0",
    ":DISPLAY:ENABLE 1",
    ":INIT:CONT 0",
    ":SYST:AZER:STAT 1",
    ":SENS:FUNC 'VOLT:DC'",
    ":SENS:VOLT:DC:NPLC 1",
    ":SENS:VOLT:DC:AVER:STAT 0",
    ":SENS:FUNC 'RES'",
    ":SENS:RES:NPLC 1",
    ":SENS:RES:AVER:STAT OFF",
};

inline constexpr std::string_view kIdentify = "*IDN?";
inline constexpr std::string_view kFrontRearSwitch = ":SYST:FRSW?";
inline constexpr std::string_view kInitiate = ":INIT";
inline constexpr std::string_view kRead = ":READ?";
inline constexpr std::string_view kOpenAllChannels = ":ROUT:OPEN:ALL";
inline constexpr std::string_view kReadResistance = ":FUNC \"RES\";:READ?";
inline constexpr std::string_view kReadVoltage = ":FUNC \"VOLT:DC\";:READ?";

// Sends each command with its CR, waiting for no reply; every outcome is ignored (a set-up
// sequence).
void SendCommands(Exchange& port, std::span<const std::string_view> commands);

// A number in an instrument command: six decimals with a period, whatever the locale.
std::string CommandNumber(double value);

// ";:SENS:VOLT:PROT:LEV " and the level, for the first source command after a change.
std::string VoltageProtectionFragment(double level);

// The SourceMeter thread's source commands: the current protection, the voltage protection
// fragment (empty when unchanged), the source function and level, and the output on.
std::string CurrentSourceCommand(double currentLimitA, std::string_view protectionFragment,
                                 std::string_view amps);
std::string VoltageSourceCommand(double currentLimitA, std::string_view protectionFragment,
                                 double volts);

// ":ROUT:CLOSE (@n)".
std::string CloseChannelCommand(int channel);

} // namespace quellix
