// The control language of quellix-sim (standard input and --fault).
#include "base/NumberReading.h"
#include "base/NumberText.h"
#include "sim/Simulator.h"

#include <cctype>
#include <sstream>
#include <vector>

namespace quellix::sim {
namespace {

std::vector<std::string> Words(std::string_view command) {
    std::vector<std::string> words;
    std::string word;
    for (char c : command) {
        if (std::isspace(static_cast<unsigned char>(c)) || c == ':' || c == '=') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

constexpr const char* kHelp =
    "commands:\n"
    "  smu|dmm noreply|late|split|garbage|cut|overflow|extra|stale|digit [N]   fault on the next "
    "N replies (no N: until cleared)\n"
    "  smu|dmm power-cycle [drop]   switched off for power_off_ms, back with its power-on "
    "defaults (drop: the port goes too)\n"
    "  smu|dmm echo on|off      the port echoes everything, the instrument hears nothing\n"
    "  smu|dmm stall on|off     the line holds off the client's bytes (its writes time out)\n"
    "  smu|dmm gone | back      the port disappears / comes back\n"
    "  dmm front | rear         the multimeter's INPUTS switch\n"
    "  smu|dmm clear | clear    no faults on one / both instruments\n"
    "  set KEY VALUE | get KEY  parameters (see --list-parameters)\n"
    "  po2 ATM | delta D        set the gas pO2 / the sample's delta now\n"
    "  advance SECONDS          jump the simulated time ahead\n"
    "  status | help";

std::string Number(double v) {
    return FloatToText(v, '.');
}

} // namespace

std::string Simulator::Status() {
    const CellState s = fCell->State();
    const SimSourceMeter::SettingsSnapshot smu = fSourceMeter->Settings();
    const SimMultimeter::SettingsSnapshot dmm = fMultimeter->Settings();
    std::ostringstream out;
    out << "time " << Number(s.timeS) << " s, furnace " << Number(s.furnaceC)
        << " degC, cold junction " << Number(s.coldJunctionC) << " degC\n"
        << "pO2 " << Number(s.pO2) << " atm, O2 in gas " << Number(s.gasMol) << " mol, delta "
        << Number(s.delta) << ", pump Nernst " << Number(s.nernstVolts) << " V\n"
        << "pump " << Number(s.pump.volts) << " V " << Number(s.pump.amps) << " A"
        << (s.pump.currentLimited ? " (current compliance)" : "")
        << (s.pump.voltageLimited ? " (voltage compliance)" : "") << "; charge "
        << Number(s.chargeC) << " C\n"
        << "2401 on " << SourceMeterPort() << LineState(Instrument::SourceMeter) << ": source "
        << (smu.sourceVoltage ? "VOLT " : "CURR ")
        << Number(smu.sourceVoltage ? smu.voltageLevel : smu.currentLevel) << ", output "
        << (smu.outputOn ? "on" : "off") << ", " << (smu.rearTerminals ? "rear" : "front")
        << ", fault " << SimFaultName(fSourceMeter->ReplyFault())
        << (fSourceMeter->PoweredOff() ? ", switched off" : "") << "\n"
        << "2000 on " << MultimeterPort() << LineState(Instrument::Multimeter) << ": channel "
        << dmm.closedChannel << ", inputs " << (fMultimeter->FrontInputs() ? "front" : "rear")
        << ", fault " << SimFaultName(fMultimeter->ReplyFault())
        << (fMultimeter->PoweredOff() ? ", switched off" : "");
    return out.str();
}

bool Simulator::Control(std::string_view command, std::string& answer) {
    const std::vector<std::string> w = Words(command);
    auto fail = [&](std::string message) {
        answer = std::move(message);
        return false;
    };
    auto ok = [&](std::string message) {
        answer = std::move(message);
        return true;
    };
    if (w.empty()) return ok("");
    const std::string& verb = w[0];
    if (verb == "help" || verb == "?") return ok(kHelp);
    if (verb == "status") return ok(Status());
    if (verb == "clear" && w.size() == 1) {
        ClearFaults();
        return ok("no faults");
    }
    if (verb == "set") {
        if (w.size() != 3) return fail("set KEY VALUE");
        std::string error;
        if (!SetParameter(w[1], w[2], &error)) return fail(error);
        const bool atStart = w[1] == "smu_baud" || w[1] == "dmm_baud" || w[1] == "seed" ||
                             w[1] == "manual_clock" || w[1] == "clock_speed" ||
                             w[1] == "check_baud";
        return ok(w[1] + " = " + SimParameterText(Parameters(), w[1]) +
                  (atStart ? " (takes effect at the next start)" : ""));
    }
    if (verb == "get") {
        if (w.size() != 2) return fail("get KEY");
        const std::string text = SimParameterText(Parameters(), w[1]);
        if (text.empty()) return fail("unknown parameter '" + w[1] + "'");
        return ok(w[1] + " = " + text);
    }
    if (verb == "advance" || verb == "po2" || verb == "delta") {
        const auto value = w.size() == 2 ? TryReadPlainDecimal(w[1]) : std::nullopt;
        if (!value) return fail(verb + " takes one number");
        if (verb == "advance") {
            if (*value <= 0) return fail("advance takes a positive number of seconds");
            fClock->Advance(*value);
            fCell->Advance();
            return ok("time " + Number(fClock->Now()) + " s");
        }
        if (verb == "po2") {
            if (*value <= 0) return fail("pO2 must be above 0");
            fCell->SetPO2(*value);
            return ok("pO2 " + Number(*value) + " atm");
        }
        if (*value < 0) return fail("delta must not be negative");
        fCell->SetDelta(*value);
        return ok("delta " + Number(*value));
    }

    Instrument which;
    if (verb == "smu" || verb == "2401")
        which = Instrument::SourceMeter;
    else if (verb == "dmm" || verb == "2000")
        which = Instrument::Multimeter;
    else
        return fail("unknown command '" + verb + "' (try help)");
    const std::string name = which == Instrument::SourceMeter ? "2401" : "2000";
    if (w.size() < 2) return fail(verb + " what? (try help)");
    const std::string& what = w[1];

    if (what == "clear" || what == "none") {
        std::string error;
        if (!ClearFaults(which, &error)) return fail(error);
        return ok(name + ": no faults");
    }
    if (what == "echo") {
        const bool on = w.size() < 3 || w[2] == "on" || w[2] == "1";
        SetEcho(which, on);
        return ok(name + ": echo " + (on ? "on" : "off"));
    }
    if (what == "stall") {
        const bool on = w.size() < 3 || w[2] == "on" || w[2] == "1";
        SetStalled(which, on);
        return ok(name + ": line " + (on ? "stalled" : "free"));
    }
    if (what == "gone") {
        Disconnect(which);
        return ok(name + ": port gone");
    }
    if (what == "back") {
        std::string error;
        if (!Reconnect(which, &error)) return fail(error);
        return ok(name + ": back on " + Port(which));
    }
    if (what == "power-cycle" || what == "powercycle") {
        const bool drop = w.size() >= 3 && w[2] == "drop";
        if (w.size() > 3 || (w.size() == 3 && !drop)) return fail("power-cycle [drop]");
        PowerCycle(which, drop);
        return ok(name + ": switched off for " + Number(Parameters().powerOffMS) + " ms" +
                  (drop ? ", its port with it" : ""));
    }
    if (what == "front" || what == "rear") {
        if (which != Instrument::Multimeter) return fail("only the 2000 has an INPUTS switch");
        fMultimeter->SetFrontInputs(what == "front");
        return ok("2000: " + what + " inputs");
    }
    const auto fault = SimFaultFromName(what);
    if (!fault) return fail("unknown fault '" + what + "' (try help)");
    int times = 0;
    if (w.size() >= 3) {
        const auto n = TryTextToInt(w[2]);
        if (!n || *n < 0) return fail("the count must be a whole number >= 0");
        times = *n;
    }
    Device(which).SetReplyFault(*fault, times);
    return ok(name + ": fault " + what +
              (times ? " on the next " + std::to_string(times) + " replies" : " until cleared"));
}

} // namespace quellix::sim
