#include "sim/SimSourceMeter.h"

#include "sim/IntegrationNoise.h"
#include "sim/RangeSelection.h"
#include "sim/ScpiErrors.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace quellix::sim {
namespace {

constexpr double kMaxVolts = 21;  // 2401: 20 V range, 21 V full scale
constexpr double kMaxAmps = 1.05; // 2401: 1 A range, 1.05 A full scale
constexpr double kAutoDelayS = 0.001;
// The smallest compliance magnitudes; the sign of a compliance is of no account.
constexpr double kMinAmpsCompliance = 1e-9;
constexpr double kMinVoltsCompliance = 2e-4;
// An ohms reading above 105.5 % of the 200 MOhm range overflows.
constexpr double kOhmsOverflow = 2.11e8;
// Readings of elements neither sourced nor measured, and readings beyond the range: the
// 2400 family sends 9.91E+37 for both.
constexpr double kNotANumber = 9.91e37;
constexpr double kTimestampWrapS = 100000;

// The ranges by their full scale, 105 % of their names (21 V for the 20 V range), as their
// queries answer; written out so that a value typed as a full scale meets it exactly.
const std::vector<double> kVoltageRanges = {0.21, 2.1, 21};
const std::vector<double> kCurrentRanges = {1.05e-6, 1.05e-5, 1.05e-4, 1.05e-3,
                                            1.05e-2, 0.105,   1.05};
const std::vector<double> kResistanceRanges = {21, 210, 2.1e3, 2.1e4, 2.1e5, 2.1e6, 2.1e7, 2.1e8};
const std::vector<double>* const kRanges[] = {&kVoltageRanges, &kCurrentRanges, &kResistanceRanges};

constexpr const char* kFunctions[] = {"VOLTage[:DC]", "CURRent[:DC]", "RESistance"};
constexpr const char* kFunctionNames[] = {"\"VOLT:DC\"", "\"CURR:DC\"", "\"RES\""};
using Snapshot = SimSourceMeter::SettingsSnapshot;
// Whether each measure function is on.
constexpr bool Snapshot::*kSensed[] = {&Snapshot::senseVoltage, &Snapshot::senseCurrent,
                                       &Snapshot::senseResistance};

// The names of the measure functions on (or off), as the function queries answer them.
std::string FunctionList(const Snapshot& s, bool on) {
    std::string list;
    for (int f = 0; f < 3; ++f)
        if (s.*kSensed[f] == on) list += (list.empty() ? "" : ",") + std::string(kFunctionNames[f]);
    return list.empty() ? std::string("\"\"") : list;
}

} // namespace

SimSourceMeter::SimSourceMeter(SimCell& cell, const SimClock& clock,
                               const SimParameters& parameters)
    : ScpiInstrument("KEITHLEY INSTRUMENTS INC.,MODEL 2401,1000001,C33 Quellix simulator",
                     "1996.0"),
      fCell(cell), fClock(clock) {
    SetTiming(parameters);
    PowerOnState();
    AddCommands();
    AddTraceCommands(1, 2500, {"SENSe#", "CALCulate#", "CALCulate2"}, {"NEVer", "NEXT"});
    AfterCommand();
}

void SimSourceMeter::SetTiming(const SimParameters& parameters) {
    std::lock_guard lock(fMutex);
    fLineHz = parameters.lineHz;
    fOverheadS = parameters.smuOverheadMS / 1000;
    fNoiseNplc = parameters.smuNoiseNplc;
}

void SimSourceMeter::ResetState() {
    fS = SettingsSnapshot{};
    fSetup = Setup{};
    fHaveReading = false;
}

void SimSourceMeter::PowerOnState() {
    ResetState();
    fBeeper = fDisplay = true;
    fTimeResetAuto = false;
    fTimeZero = fClock.Now(); // the timestamp counts from power-on
}

void SimSourceMeter::AfterCommand() {
    fS.sourceVoltage = fSetup.function == kVoltage;
    fS.rearTerminals = fSetup.terminals == 1;
    PushDrive(fS.sourceVoltage ? fS.voltageLevel : fS.currentLevel);
}

double SimSourceMeter::EffectiveCompliance(bool sourceVoltage, bool* rangeLimited) const {
    const int measured = sourceVoltage ? kCurrent : kVoltage;
    const double minimum = sourceVoltage ? kMinAmpsCompliance : kMinVoltsCompliance;
    const double programmed =
        std::max(std::abs(sourceVoltage ? fS.currentProtection : fS.voltageProtection), minimum);
    double limit = programmed;
    if (!fSetup.senseRangeAuto[measured])
        limit = std::min(
            limit, (*kRanges[measured])[static_cast<std::size_t>(fSetup.senseRange[measured])]);
    if (rangeLimited) *rangeLimited = limit < programmed;
    return limit;
}

void SimSourceMeter::PushDrive(double level) {
    PumpDrive drive;
    drive.sourceVoltage = fS.sourceVoltage;
    drive.level = level;
    drive.voltageLimit = EffectiveCompliance(false);
    drive.currentLimit = EffectiveCompliance(true);
    drive.outputOn = fS.outputOn;
    drive.connected = fS.rearTerminals; // the pump is wired to the rear terminals
    const bool same = fPushedOnce && drive.sourceVoltage == fPushed.sourceVoltage &&
                      drive.level == fPushed.level && drive.voltageLimit == fPushed.voltageLimit &&
                      drive.currentLimit == fPushed.currentLimit &&
                      drive.outputOn == fPushed.outputOn && drive.connected == fPushed.connected;
    if (same) return;
    fCell.SetDrive(drive);
    fPushed = drive;
    fPushedOnce = true;
}

SimSourceMeter::SettingsSnapshot SimSourceMeter::Settings() const {
    std::lock_guard lock(fMutex);
    return fS;
}

void SimSourceMeter::AddRange(const std::string& pattern, const std::string& autoPattern,
                              const std::vector<double>& full, int* index, bool* autoRange,
                              int defaultIndex) {
    fTree.Add(
        pattern,
        [=](const ScpiCall& c) {
            c.ExpectCount(1, 1);
            const double value = c.Number(0, -full.back(), full.back(), full[defaultIndex]);
            *index = static_cast<int>(RangeFor(full, value));
            *autoRange = false; // a fixed range ends autoranging
        },
        [=](const ScpiCall& c) {
            switch (c.Limit()) {
            case 1:
                return ScpiNumber(full.front());
            case 2:
                return ScpiNumber(full.back());
            case 3:
                return ScpiNumber(full[defaultIndex]);
            default:
                return ScpiNumber(full[static_cast<std::size_t>(*index)]);
            }
        });
    AddBool(autoPattern, autoRange);
}

void SimSourceMeter::AddCommands() {
    AddChoice(":ROUTe:TERMinals", &fSetup.terminals, {"FRONt", "REAR"});
    AddSourceCommands();
    AddSenseCommands();
    AddTriggerCommands();
    AddMeasureCommands();

    fTree.Add(
        ":FORMat:ELEMents[:SENSe#]",
        [this](const ScpiCall& c) {
            c.ExpectCount(1, 5);
            std::vector<int> elements;
            for (std::size_t i = 0; i < c.Count(); ++i)
                elements.push_back(static_cast<int>(
                    c.Choice(i, {"VOLTage", "CURRent", "RESistance", "TIME", "STATus"})));
            fS.elements = elements;
        },
        [this](const ScpiCall& c) {
            c.ExpectCount(0, 0);
            static const char* names[] = {"VOLT", "CURR", "RES", "TIME", "STAT"};
            std::string list;
            for (int e : fS.elements)
                list += (list.empty() ? "" : ",") + std::string(names[e]);
            return list;
        });
    fTree.Add(
        ":FORMat[:DATA]",
        [](const ScpiCall& c) {
            c.ExpectCount(1, 2);
            if (c.Choice(0, {"ASCii", "REAL", "SREal"}) != 0) throw ScpiError{kAsciiOnlyWithRs232};
        },
        [](const ScpiCall& c) {
            c.ExpectCount(0, 0);
            return std::string("ASC");
        });

    AddBool(":OUTPut#[:STATe]", &fS.outputOn);
    AddChoice(":OUTPut#:SMODe", &fSetup.outputOffMode, {"HIMPedance", "NORMal", "ZERO", "GUARd"});
    fTree.Add(
        ":SYSTem:AZERo[:STATe]",
        [this](const ScpiCall& c) {
            c.ExpectCount(1, 1);
            const ScpiParameter& p = c.At(0);
            if (p.kind == ScpiParameter::Kind::Character && p.text == "ONCE")
                fS.autoZero = false; // one zero update now, then off
            else
                fS.autoZero = c.Bool(0);
        },
        [this](const ScpiCall& c) {
            c.ExpectCount(0, 0);
            return std::string(fS.autoZero ? "1" : "0");
        });
    fTree.Add(
        ":SYSTem:BEEPer[:IMMediate]",
        [](const ScpiCall& c) {
            c.ExpectCount(2, 2);
            c.Number(0, 65, 2e6, 1000);
            c.Number(1, 0, 7.9, 0.5);
        },
        nullptr);
    AddBool(":SYSTem:BEEPer:STATe", &fBeeper);
    AddBool(":SYSTem:RSENse", &fSetup.remoteSense);
    fTree.Add(":SYSTem:TIME", nullptr, [this](const ScpiCall& c) {
        c.ExpectCount(0, 0);
        return ScpiNumber(Timestamp());
    });
    fTree.Add(
        ":SYSTem:TIME:RESet",
        [this](const ScpiCall& c) {
            c.ExpectCount(0, 0);
            fTimeZero = fClock.Now();
        },
        nullptr);
    AddBool(":SYSTem:TIME:RESet:AUTO", &fTimeResetAuto);
    AddBool(":DISPlay:ENABle", &fDisplay);
    AddInteger(":DISPlay[:WINDow#]:DIGits", &fSetup.digits, 4, 7, 6);

    fTree.Add(
        ":CALCulate3:FORMat",
        [this](const ScpiCall& c) {
            c.ExpectCount(1, 1);
            fSetup.calculateFormat =
                static_cast<int>(c.Choice(0, {"MEAN", "SDEViation", "MAXimum", "MINimum", "PKPK"}));
        },
        [this](const ScpiCall& c) {
            c.ExpectCount(0, 0);
            static const char* names[] = {"MEAN", "SDEV", "MAX", "MIN", "PKPK"};
            return std::string(names[fSetup.calculateFormat]);
        });
    // Statistics of the buffer for each of its voltage, current and resistance elements.
    fTree.Add(":CALCulate3:DATA", nullptr, [this](const ScpiCall& c) {
        c.ExpectCount(0, 0);
        const std::vector<std::string>& readings = BufferReadings();
        const std::size_t width = fS.elements.size();
        if (readings.empty()) throw ScpiError{kScpiDataStale};
        std::vector<std::vector<double>> columns(width);
        for (const std::string& reading : readings) {
            const char* at = reading.c_str();
            for (std::size_t e = 0; e < width && *at; ++e) {
                char* end = nullptr;
                columns[e].push_back(std::strtod(at, &end));
                at = *end == ',' ? end + 1 : end;
            }
        }
        std::string text;
        for (std::size_t e = 0; e < width; ++e) {
            if (fS.elements[e] > kRes || columns[e].empty()) continue;
            const std::vector<double>& v = columns[e];
            const auto [low, high] = std::minmax_element(v.begin(), v.end());
            double mean = 0;
            for (double x : v)
                mean += x / static_cast<double>(v.size());
            double variance = 0;
            for (double x : v)
                variance += (x - mean) * (x - mean);
            variance = v.size() > 1 ? variance / static_cast<double>(v.size() - 1) : 0;
            const double values[] = {mean, std::sqrt(variance), *high, *low, *high - *low};
            text += (text.empty() ? "" : ",") + ScpiNumber(values[fSetup.calculateFormat]);
        }
        return text;
    });
}

void SimSourceMeter::AddSourceCommands() {
    AddChoice("[:SOURce#]:FUNCtion[:MODE]", &fSetup.function, {"VOLTage", "CURRent"});
    for (int f : {kVoltage, kCurrent}) {
        const std::string base = f == kVoltage ? "[:SOURce#]:VOLTage" : "[:SOURce#]:CURRent";
        const double limit = f == kVoltage ? kMaxVolts : kMaxAmps;
        double* level = f == kVoltage ? &fS.voltageLevel : &fS.currentLevel;
        fTree.Add(
            base + "[:LEVel][:IMMediate][:AMPLitude]",
            [this, f, level, limit](const ScpiCall& c) {
                c.ExpectCount(1, 1);
                *level = c.Number(0, -limit, limit, 0);
                if (fSetup.sourceRangeAuto[f])
                    fSetup.sourceRange[f] = static_cast<int>(RangeFor(*kRanges[f], *level));
            },
            [level, limit](const ScpiCall& c) {
                const double values[] = {*level, -limit, limit, 0};
                return ScpiNumber(values[c.Limit()]);
            });
        AddRange(base + ":RANGe", base + ":RANGe:AUTO", *kRanges[f], &fSetup.sourceRange[f],
                 &fSetup.sourceRangeAuto[f], kDefaultRange[f]);
        AddChoice(base + ":MODE", &fSetup.sourceMode[f], {"FIXed", "LIST", "SWEep"});
        AddNumber(base + ":STARt", &fSetup.sweepStart[f], -limit, limit, 0);
        AddNumber(base + ":STOP", &fSetup.sweepStop[f], -limit, limit, 0);
        fTree.Add(
            base + ":STEP",
            [this, f, limit](const ScpiCall& c) {
                c.ExpectCount(1, 1);
                const double step = c.Number(0, -2 * limit, 2 * limit, 0);
                const double span = std::abs(fSetup.sweepStop[f] - fSetup.sweepStart[f]);
                if (step == 0 || span / std::abs(step) > 2499)
                    throw ScpiError{kScpiSettingsConflict};
                fSetup.sweepPoints = static_cast<int>(std::lround(span / std::abs(step))) + 1;
            },
            [this, f](const ScpiCall& c) {
                c.ExpectCount(0, 0);
                const double span = fSetup.sweepStop[f] - fSetup.sweepStart[f];
                return ScpiNumber(fSetup.sweepPoints > 1 ? span / (fSetup.sweepPoints - 1) : 0);
            });
    }
    AddInteger("[:SOURce#]:SWEep:POINts", &fSetup.sweepPoints, 1, 2500, 2500);
    AddChoice("[:SOURce#]:SWEep:RANGing", &fSetup.sweepRanging, {"BEST", "AUTO", "FIXed"});
    AddChoice("[:SOURce#]:SWEep:SPACing", &fSetup.sweepSpacing, {"LINear", "LOGarithmic"});
    AddChoice("[:SOURce#]:SWEep:DIRection", &fSetup.sweepDirection, {"UP", "DOWn"});
    fTree.Add(
        "[:SOURce#]:DELay",
        [this](const ScpiCall& c) {
            c.ExpectCount(1, 1);
            fSetup.sourceDelay = c.Number(0, 0, 9999.999, 0);
            fSetup.sourceDelayAuto = false; // a delay of one's own ends the automatic one
        },
        [this](const ScpiCall& c) {
            const double values[] = {fSetup.sourceDelayAuto ? kAutoDelayS : fSetup.sourceDelay, 0,
                                     9999.999, 0};
            return ScpiNumber(values[c.Limit()]);
        });
    AddBool("[:SOURce#]:DELay:AUTO", &fSetup.sourceDelayAuto);
    fTree.Add(
        "[:SOURce#]:CLEar[:IMMediate]",
        [this](const ScpiCall& c) {
            c.ExpectCount(0, 0);
            fS.outputOn = false;
        },
        nullptr);
    AddBool("[:SOURce#]:CLEar:AUTO", &fS.autoOutputOff);
    AddChoice("[:SOURce#]:CLEar:AUTO:MODE", &fSetup.autoOffMode, {"ALWays", "TCOunt"});
}

void SimSourceMeter::AddSenseCommands() {
    AddNumber("[:SENSe#]:VOLTage[:DC]:PROTection[:LEVel]", &fS.voltageProtection, -kMaxVolts,
              kMaxVolts, kMaxVolts);
    AddNumber("[:SENSe#]:CURRent[:DC]:PROTection[:LEVel]", &fS.currentProtection, -kMaxAmps,
              kMaxAmps, 1.05e-4);
    fTree.Add("[:SENSe#]:VOLTage[:DC]:PROTection:TRIPped", nullptr, [this](const ScpiCall& c) {
        c.ExpectCount(0, 0);
        return std::string(fHaveReading && fLast.voltageLimited ? "1" : "0");
    });
    fTree.Add("[:SENSe#]:CURRent[:DC]:PROTection:TRIPped", nullptr, [this](const ScpiCall& c) {
        c.ExpectCount(0, 0);
        return std::string(fHaveReading && fLast.currentLimited ? "1" : "0");
    });
    for (int f : {kVoltage, kCurrent, kResistance}) {
        const std::string base = std::string("[:SENSe#]:") + kFunctions[f];
        // One integration time serves all measure functions.
        AddNumber(base + ":NPLCycles", &fS.nplc, 0.01, 10, 1);
        AddRange(base + ":RANGe[:UPPer]", base + ":RANGe:AUTO", *kRanges[f], &fSetup.senseRange[f],
                 &fSetup.senseRangeAuto[f], kDefaultRange[f]);
    }
    AddChoice("[:SENSe#]:RESistance:MODE", &fSetup.resistanceMode, {"MANual", "AUTO"});
    AddBool("[:SENSe#]:RESistance:OCOMpensated", &fSetup.offsetCompensated);
    AddBool("[:SENSe#]:AVERage[:STATe]", &fS.filter);
    AddChoice("[:SENSe#]:AVERage:TCONtrol", &fSetup.filterControl, {"REPeat", "MOVing"});
    AddInteger("[:SENSe#]:AVERage:COUNt", &fS.filterCount, 1, 100, 10);
    AddBool("[:SENSe#]:FUNCtion:CONCurrent", &fS.concurrent);

    auto switchFunctions = [this](const ScpiCall& c, bool on) {
        c.ExpectCount(1, 3);
        std::vector<std::size_t> chosen;
        for (std::size_t i = 0; i < c.Count(); ++i)
            chosen.push_back(c.StringChoice(i, {kFunctions[0], kFunctions[1], kFunctions[2]}));
        if (on && !fS.concurrent) {
            if (chosen.size() > 1) throw ScpiError{kScpiSettingsConflict};
            fS.senseVoltage = fS.senseCurrent = fS.senseResistance = false;
        }
        for (std::size_t i : chosen)
            fS.*kSensed[i] = on;
    };
    fTree.Add(
        "[:SENSe#]:FUNCtion[:ON]",
        [switchFunctions](const ScpiCall& c) { switchFunctions(c, true); },
        [this](const ScpiCall& c) {
            c.ExpectCount(0, 0);
            return FunctionList(fS, true);
        });
    fTree.Add(
        "[:SENSe#]:FUNCtion:OFF",
        [switchFunctions](const ScpiCall& c) { switchFunctions(c, false); },
        [this](const ScpiCall& c) {
            c.ExpectCount(0, 0);
            return FunctionList(fS, false);
        });
    fTree.Add(
        "[:SENSe#]:FUNCtion[:ON]:ALL",
        [this](const ScpiCall& c) {
            c.ExpectCount(0, 0);
            fS.senseVoltage = fS.senseCurrent = fS.senseResistance = true;
        },
        nullptr);
    fTree.Add(
        "[:SENSe#]:FUNCtion:OFF:ALL",
        [this](const ScpiCall& c) {
            c.ExpectCount(0, 0);
            fS.senseVoltage = fS.senseCurrent = fS.senseResistance = false;
        },
        nullptr);
    fTree.Add("[:SENSe#]:FUNCtion[:ON]:COUNt", nullptr, [this](const ScpiCall& c) {
        c.ExpectCount(0, 0);
        return std::to_string(fS.senseVoltage + fS.senseCurrent + fS.senseResistance);
    });
}

void SimSourceMeter::AddTriggerCommands() {
    AddInteger(":TRIGger[:SEQuence#]:COUNt", &fS.triggerCount, 1, 2500, 1);
    AddNumber(":TRIGger[:SEQuence#]:DELay", &fSetup.triggerDelay, 0, 999.9999, 0);
    // The trigger layer waits for nothing but the trigger link.
    AddChoice(":TRIGger[:SEQuence#]:SOURce", &fSetup.triggerSource, {"IMMediate", "TLINk"});
    AddInteger(":TRIGger[:SEQuence#][:TCONfigure]:ILINe", &fSetup.triggerInputLine, 1, 4, 1);
    AddInteger(":TRIGger[:SEQuence#][:TCONfigure]:OLINe", &fSetup.triggerOutputLine, 1, 4, 2);
    AddInteger(":ARM[:SEQuence#][:LAYer#]:COUNt", &fS.armCount, 1, 2500, 1);
    AddChoice(":ARM[:SEQuence#][:LAYer#]:SOURce", &fSetup.armSource,
              {"IMMediate", "TLINk", "TIMer", "MANual", "BUS", "NSTest", "PSTest", "BSTest"});
    AddNumber(":ARM[:SEQuence#][:LAYer#]:TIMer", &fSetup.armTimer, 0.001, 99999.99, 0.1);
    AddInteger(":ARM[:SEQuence#][:LAYer#][:TCONfigure]:ILINe", &fSetup.armInputLine, 1, 4, 1);
    AddInteger(":ARM[:SEQuence#][:LAYer#][:TCONfigure]:OLINe", &fSetup.armOutputLine, 1, 4, 2);
    // Output trigger events: a list of layer events, or NONE.
    auto events = [](std::string* field, std::vector<std::string_view> names) {
        return std::pair<ScpiSetter, ScpiQuery>{
            [field, names](const ScpiCall& c) {
                c.ExpectCount(1, names.size() - 1);
                std::string list;
                for (std::size_t i = 0; i < c.Count(); ++i) {
                    // Anything but a name is an illegal value here, not a type error.
                    if (c.At(i).kind != ScpiParameter::Kind::Character)
                        throw ScpiError{kScpiIllegalParameterValue};
                    const std::size_t n = c.Choice(i, names);
                    if (n == 0 && c.Count() > 1) throw ScpiError{kScpiIllegalParameterValue};
                    list += (list.empty() ? "" : ",") + ScpiShortForm(names[n]);
                }
                *field = list;
            },
            [field](const ScpiCall& c) {
                c.ExpectCount(0, 0);
                return *field;
            }};
    };
    const auto trigger = events(&fSetup.triggerOutput, {"NONE", "SOURce", "DELay", "SENSe"});
    fTree.Add(":TRIGger[:SEQuence#][:TCONfigure]:OUTPut", trigger.first, trigger.second);
    const auto arm = events(&fSetup.armOutput, {"NONE", "TENTer", "TEXit"});
    fTree.Add(":ARM[:SEQuence#][:LAYer#][:TCONfigure]:OUTPut", arm.first, arm.second);
    fTree.Add(
        ":INITiate[:IMMediate]",
        [this](const ScpiCall& c) {
            c.ExpectCount(0, 0);
            fLastText = Measure();
        },
        nullptr);
    fTree.Add(
        ":ABORt", [](const ScpiCall& c) { c.ExpectCount(0, 0); }, nullptr);
}

void SimSourceMeter::AddMeasureCommands() {
    fTree.Add(":FETCh", nullptr, [this](const ScpiCall& c) {
        c.ExpectCount(0, 0);
        if (!fHaveReading) throw ScpiError{kScpiDataStale};
        return Reading(fLastText);
    });
    fTree.Add(":READ", nullptr, [this](const ScpiCall& c) {
        c.ExpectCount(0, 0);
        fLastText = Measure();
        return Reading(fLastText);
    });
    for (int f : {kVoltage, kCurrent, kResistance}) {
        fTree.Add(
            std::string(":CONFigure:") + kFunctions[f],
            [this, f](const ScpiCall& c) {
                c.ExpectCount(0, 0);
                Configure(f);
            },
            nullptr);
        fTree.Add(std::string(":MEASure:") + kFunctions[f], nullptr, [this, f](const ScpiCall& c) {
            c.ExpectCount(0, 0);
            Configure(f);
            fLastText = Measure();
            return Reading(fLastText);
        });
    }
    // Without a function: the one selected (the first that is on).
    fTree.Add(":MEASure", nullptr, [this](const ScpiCall& c) {
        c.ExpectCount(0, 0);
        Configure(fS.senseVoltage ? kVoltage : fS.senseCurrent ? kCurrent : kResistance);
        fLastText = Measure();
        return Reading(fLastText);
    });
    fTree.Add(":CONFigure", nullptr, [this](const ScpiCall& c) {
        c.ExpectCount(0, 0);
        return FunctionList(fS, true);
    });
}

// ":CONFigure:<function>": that function alone with its *RST controls, a one-shot trigger
// model, the output on.
void SimSourceMeter::Configure(int function) {
    fS.senseVoltage = function == kVoltage;
    fS.senseCurrent = function == kCurrent;
    fS.senseResistance = function == kResistance;
    fSetup.senseRange[function] = kDefaultRange[function];
    fSetup.senseRangeAuto[function] = true;
    if (function == kResistance) fSetup.resistanceMode = 1;
    fSetup.armSource = fSetup.triggerSource = 0;
    fS.armCount = fS.triggerCount = 1;
    fSetup.triggerDelay = 0;
    fS.outputOn = true;
    AfterCommand();
}

bool SimSourceMeter::Measured(int function) const {
    if (fS.concurrent) return fS.*kSensed[function];
    // One function at a time: the first that is on.
    for (int f = 0; f < 3; ++f)
        if (fS.*kSensed[f]) return f == function;
    return false;
}

double SimSourceMeter::SourceLevelAt(int reading) const {
    const int f = fSetup.function;
    const double level = f == kVoltage ? fS.voltageLevel : fS.currentLevel;
    if (fSetup.sourceMode[f] != 2) return level; // a list counts as fixed here
    const double start = fSetup.sweepStart[f], stop = fSetup.sweepStop[f];
    const int points = std::max(fSetup.sweepPoints, 1);
    int i = reading % points;
    if (fSetup.sweepDirection == 1) i = points - 1 - i;
    const double x = points > 1 ? static_cast<double>(i) / (points - 1) : 0;
    if (fSetup.sweepSpacing == 1 && start * stop > 0) return start * std::pow(stop / start, x);
    return start + (stop - start) * x;
}

double SimSourceMeter::Timestamp() const {
    return std::fmod(std::max(fClock.Now() - fTimeZero, 0.0), kTimestampWrapS);
}

// Takes the trigger model's readings; their text per :FORMat:ELEMents.
std::string SimSourceMeter::Measure() {
    if (!fS.outputOn && !fS.autoOutputOff) throw ScpiError{kNotPermittedWithOutputOff};
    if (fTimeResetAuto) fTimeZero = fClock.Now();
    const int functions =
        fS.concurrent ? std::max<int>(1, fS.senseVoltage + fS.senseCurrent + fS.senseResistance)
                      : 1;
    const int conversions = fS.filter && fSetup.filterControl == 0 ? fS.filterCount : 1;
    const double integration = fS.nplc / fLineHz * functions * (fS.autoZero ? 2 : 1) * conversions;
    const double delay =
        fSetup.triggerDelay + (fSetup.sourceDelayAuto ? kAutoDelayS : fSetup.sourceDelay);
    const double noise = IntegrationNoiseFactor(fS.nplc, fNoiseNplc) /
                         std::sqrt(fS.filter ? static_cast<double>(fS.filterCount) : 1.0);
    const int count = fS.armCount * fS.triggerCount;
    const double bias = fS.sourceVoltage ? fS.voltageLevel : fS.currentLevel;
    std::string text;
    for (int i = 0; i < count; ++i) {
        const double level = SourceLevelAt(i);
        if (fS.autoOutputOff) fS.outputOn = true;
        PushDrive(level);
        AddBusy(delay + integration + fOverheadS);
        fLast = fCell.ReadPump(noise);
        fHaveReading = true;
        bool overflow = false;
        const std::string reading = ReadingText(level, overflow);
        SetMeasurementEvent(64 | (overflow ? 128 : 0) |
                            (fLast.voltageLimited || fLast.currentLimited ? 16384 : 0));
        StoreInBuffer(reading);
        text += (text.empty() ? "" : ",") + reading;
        if (fS.autoOutputOff && (fSetup.autoOffMode == 0 || i + 1 == count)) fS.outputOn = false;
    }
    PushDrive(bias);
    return text;
}

std::string SimSourceMeter::ReadingText(double sourceLevel, bool& overflow) const {
    const bool sourceVoltage = fS.sourceVoltage;
    // Voltage and current stay within their ranges: a fixed measure range below the compliance
    // clamps the output (range compliance). Only ohms can overflow.
    double values[kStat + 1];
    std::fill(std::begin(values), std::end(values), kNotANumber);
    if (Measured(kVoltage))
        values[kVolt] = fLast.volts;
    else if (sourceVoltage)
        values[kVolt] = sourceLevel;
    if (Measured(kCurrent))
        values[kCurr] = fLast.amps;
    else if (!sourceVoltage)
        values[kCurr] = sourceLevel;
    if (Measured(kResistance)) {
        const double ohms = fLast.volts / fLast.amps;
        if (std::isfinite(ohms) && !Overflows(ohms, kOhmsOverflow, 1))
            values[kRes] = ohms;
        else
            overflow = true;
    }
    values[kTime] = Timestamp();
    values[kStat] = StatusWord(overflow);
    std::string text;
    for (int e : fS.elements)
        text += (text.empty() ? "" : ",") + ScpiNumber(values[e]);
    return text;
}

int SimSourceMeter::StatusWord(bool overflow) const {
    int word = 0;
    if (overflow) word |= kStatusOverflow;
    if (fS.filter) word |= kStatusFilter;
    if (!fS.rearTerminals) word |= kStatusFrontTerminals;
    if (fLast.voltageLimited || fLast.currentLimited) {
        bool rangeLimited = false;
        EffectiveCompliance(fS.sourceVoltage, &rangeLimited);
        word |= rangeLimited ? kStatusRangeCompliance : kStatusCompliance;
    }
    if (Measured(kResistance) && fSetup.resistanceMode == 1) word |= kStatusAutoOhms;
    if (Measured(kVoltage)) word |= kStatusMeasureVoltage;
    if (Measured(kCurrent)) word |= kStatusMeasureCurrent;
    if (Measured(kResistance)) word |= kStatusMeasureResistance;
    word |= fS.sourceVoltage ? kStatusSourceVoltage : kStatusSourceCurrent;
    if (fSetup.remoteSense) word |= kStatusRemoteSense;
    return word;
}

std::string SimSourceMeter::OverflowReading(const std::string& normal) const {
    std::string text;
    std::size_t fields = 1;
    for (char c : normal)
        fields += c == ',';
    for (std::size_t i = 0; i < fields; ++i)
        text += (i ? "," : "") + ScpiNumber(kNotANumber);
    return text;
}

std::string SimSourceMeter::ExtraFieldReading(const std::string& normal) const {
    return normal + "," + ScpiNumber(kNotANumber);
}

} // namespace quellix::sim
