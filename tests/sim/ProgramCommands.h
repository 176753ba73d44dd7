#pragma once

// What the program sends to the instruments: the set-up sequences, the source commands and the
// readings, byte for byte (without the CR).
#include <array>
#include <string>

namespace quellix::testing {

inline const std::array<const char*, 20> kSourceMeterSetup = {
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

inline const std::array<const char*, 11> kMultimeterSetup = {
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

// The thread's source commands; the first after start carries the voltage protection.
inline std::string CurrentSourceCommand(const std::string& amps, bool withProtection) {
    return ":SENS:CURR:PROT:LEV 0.005000" +
           std::string(withProtection ? ";:SENS:VOLT:PROT:LEV 1.100000" : "") +
           ";:SOUR:FUNC CURR;:SOUR:CURR:LEV " + amps + ";:OUTPUT:STATE 1";
}
inline std::string VoltageSourceCommand(const std::string& volts, bool withProtection) {
    return ":SENS:CURR:PROT:LEV 0.005000" +
           std::string(withProtection ? ";:SENS:VOLT:PROT:LEV 1.100000" : "") +
           ";:SOUR:FUNC VOLT;:SOUR:VOLT:LEV " + volts + ";:OUTPUT:STATE 1";
}

inline const char* kRead = ":READ?";
inline const char* kOpenAll = ":ROUT:OPEN:ALL";
inline std::string CloseChannel(int channel) {
    return ":ROUT:CLOSE (@" + std::to_string(channel) + ")";
}
inline const char* kReadResistance = ":FUNC \"RES\";:READ?";
inline const char* kReadVoltage = ":FUNC \"VOLT:DC\";:READ?";

} // namespace quellix::testing
