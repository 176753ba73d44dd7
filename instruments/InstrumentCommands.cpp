#include "instruments/InstrumentCommands.h"

#include "base/NumberPicture.h"
#include "instruments/Exchange.h"

namespace quellix {

void SendCommands(Exchange& port, std::span<const std::string_view> commands) {
    for (std::string_view command : commands)
        port.Send2(std::string(command) + "\r", false);
}

std::string CommandNumber(double value) {
    return FormatFloat("0.000000", value, '.');
}

std::string VoltageProtectionFragment(double level) {
    return ";:SENS:VOLT:PROT:LEV " + CommandNumber(level);
}

std::string CurrentSourceCommand(double currentLimitA, std::string_view protectionFragment,
                                 std::string_view amps) {
    return ":SENS:CURR:PROT:LEV " + CommandNumber(currentLimitA) + std::string(protectionFragment) +
           ";:SOUR:FUNC CURR;:SOUR:CURR:LEV " + std::string(amps) + ";:OUTPUT:STATE 1";
}

std::string VoltageSourceCommand(double currentLimitA, std::string_view protectionFragment,
                                 double volts) {
    return ":SENS:CURR:PROT:LEV " + CommandNumber(currentLimitA) + std::string(protectionFragment) +
           ";:SOUR:FUNC VOLT;:SOUR:VOLT:LEV " + CommandNumber(volts) + ";:OUTPUT:STATE 1";
}

std::string CloseChannelCommand(int channel) {
    return ":ROUT:CLOSE (@" + std::to_string(channel) + ")";
}

} // namespace quellix
