#include "sim/SimMultimeter.h"

#include "sim/IntegrationNoise.h"
#include "sim/MeterThermocouples.h"
#include "sim/RangeSelection.h"
#include "sim/ScpiErrors.h"

#include <cmath>

namespace quellix::sim {
namespace {

// The 2000 reports an overflowing reading as this text.
constexpr double kOverflow = 9.9e37;
constexpr const char* kOverflowText = "+9.9E37";

struct FunctionInfo {
    const char* pattern;        // its name in :FUNCtion, :CONFigure, :MEASure and [:SENSe]
    const char* name;           // the :FUNCtion? answer
    std::vector<double> ranges; // empty: one fixed range
    double rangeMax;            // the largest :RANGe value, the overflow of the top range
    bool integrates;            // has NPLCycles and the filter
};

// Over-range is 120 % of a range, except on the top DC volts, AC volts and current ranges,
// which end at their largest value.
const FunctionInfo kInfo[SimMultimeter::kFunctionCount] = {
    {"VOLTage[:DC]", "\"VOLT:DC\"", {0.1, 1, 10, 100, 1000}, 1010, true},
    {"VOLTage:AC", "\"VOLT:AC\"", {0.1, 1, 10, 100, 750}, 757.5, true},
    {"CURRent[:DC]", "\"CURR:DC\"", {0.01, 0.1, 1, 3}, 3.1, true},
    {"CURRent:AC", "\"CURR:AC\"", {1, 3}, 3.1, true},
    {"RESistance", "\"RES\"", {100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8}, 120e6, true},
    {"FRESistance", "\"FRES\"", {100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8}, 120e6, true},
    {"PERiod", "\"PER\"", {}, 0, false},
    {"FREQuency", "\"FREQ\"", {}, 0, false},
    {"TEMPerature", "\"TEMP\"", {}, 0, true},
    {"DIODe", "\"DIOD\"", {}, 0, false},
    {"CONTinuity", "\"CONT\"", {}, 0, false},
};
constexpr double kOverRange = 1.2;
constexpr double kDownRange = 0.1;

// Wiring of the scanner channels besides the signals: loop resistances seen by an ohms
// reading, ohm.
constexpr double kThermocoupleLoopOhm = 15;
constexpr double kSensorOhm = 300;
constexpr double kOpenVoltsNoise = 1e-6;
constexpr double kOpenAmpsNoise = 1e-10;
// The diode test reads up to 3 V at 1 mA, 10 V at the lower test currents; continuity is
// an ohms reading on the 1 kOhm range.
constexpr double kContinuityRange = 1000;
// Integration of the functions without NPLCycles.
constexpr double kDiodeNplc = 1;
constexpr double kContinuityNplc = 0.1;

bool HasRanges(int f) {
    return !kInfo[f].ranges.empty();
}

} // namespace

SimMultimeter::SimMultimeter(SimCell& cell, const SimClock& clock, const SimParameters& parameters)
    : ScpiInstrument("KEITHLEY INSTRUMENTS INC.,MODEL 2000,1000002,A20 /A02 Quellix simulator",
                     "1991.0"),
      fCell(cell), fClock(clock) {
    SetTiming(parameters);
    PowerOnState();
    AddCommands();
    AddTraceCommands(2, 1024, {"SENSe#", "CALCulate#", "NONE"},
                     {"NEVer", "NEXT", "ALWays", "PRETrigger"});
}

void SimMultimeter::SetTiming(const SimParameters& parameters) {
    std::lock_guard lock(fMutex);
    fLineHz = parameters.lineHz;
    fOverheadS = parameters.dmmOverheadMS / 1000;
    fSwitchS = parameters.channelSwitchMS / 1000;
    fFunctionChangeS = parameters.functionChangeMS / 1000;
    fNoiseNplc = parameters.dmmNoiseNplc;
}

// *RST: leaves the beeper, the display and the scanner as they are.
void SimMultimeter::ResetState() {
    const SettingsSnapshot before = fS;
    fS = SettingsSnapshot{};
    fS.beeper = before.beeper;
    fS.display = before.display;
    fS.closedChannel = before.closedChannel;
    fS.nplc.fill(1);
    fS.averaging.fill(false);
    fS.averageCount.fill(10);
    fS.rangeAuto.fill(true);
    for (int f = 0; f < kFunctionCount; ++f)
        fS.range[f] = HasRanges(f) ? static_cast<int>(kInfo[f].ranges.size()) - 1 : 0;
    fAverageControl.fill(0);
    fDigits.fill(7);
    fReference.fill(0);
    fReferenceOn.fill(false);
    fBandwidth.fill(30);
    fThresholdRange.fill(10);
    fAperture.fill(1);
    fThermocoupleType = 0;
    fJunctionSelect = 0;
    fJunctionCelsius = 23;
    fTemperatureUnit = 0;
    fDiodeCurrent = 1e-3;
    fContinuityThreshold = 10;
    fTriggerCount = fSampleCount = 1;
    fTriggerDelay = 0;
    fTriggerDelayAuto = true;
    fTriggerTimer = 0.1;
    fTriggerSource = 0;
    fHaveReading = false;
}

// :SYSTem:PRESet, the front panel's defaults: measuring continuously.
void SimMultimeter::PresetState() {
    ResetState();
    fS.continuous = true;
}

// Power-on: the preset defaults with every scanner channel open.
void SimMultimeter::PowerOnState() {
    fS.beeper = fS.display = true;
    fKeyClick = true;
    PresetState();
    fS.closedChannel = 0;
}

void SimMultimeter::SetFrontInputs(bool front) {
    std::lock_guard lock(fMutex);
    fFront = front;
}

bool SimMultimeter::FrontInputs() const {
    std::lock_guard lock(fMutex);
    return fFront;
}

SimMultimeter::SettingsSnapshot SimMultimeter::Settings() const {
    std::lock_guard lock(fMutex);
    return fS;
}

void SimMultimeter::SetFunction(int function) {
    if (function != fS.function) AddBusy(fFunctionChangeS);
    fS.function = function;
}

// ":CONFigure:<function>": the function with its *RST controls, one-shot measuring.
void SimMultimeter::Configure(int function) {
    SetFunction(function);
    fS.nplc[function] = 1;
    fS.averaging[function] = false;
    fS.rangeAuto[function] = true;
    fReferenceOn[function] = false;
    fDigits[function] = 7;
    fS.continuous = false;
    fTriggerSource = 0;
    fTriggerCount = fSampleCount = 1;
    fTriggerDelayAuto = true;
}

// The card closes one channel at a time: closing one opens the others.
void SimMultimeter::CloseChannel(int channel) {
    if (channel != fS.closedChannel) AddBusy(fSwitchS);
    fS.closedChannel = channel;
}

void SimMultimeter::AddFunctionCommands(int f) {
    const std::string base = std::string("[:SENSe#]:") + kInfo[f].pattern;
    const bool integrates = kInfo[f].integrates;
    if (integrates) {
        AddNumber(base + ":NPLCycles", &fS.nplc[f], 0.01, 10, 1);
        AddBool(base + ":AVERage[:STATe]", &fS.averaging[f]);
        AddInteger(base + ":AVERage:COUNt", &fS.averageCount[f], 1, 100, 10);
        AddChoice(base + ":AVERage:TCONtrol", &fAverageControl[f], {"MOVing", "REPeat"});
    }
    if (HasRanges(f)) {
        const std::vector<double> ranges = kInfo[f].ranges;
        const double max = kInfo[f].rangeMax;
        fTree.Add(
            base + ":RANGe[:UPPer]",
            [this, f, ranges, max](const ScpiCall& c) {
                c.ExpectCount(1, 1);
                fS.range[f] = static_cast<int>(RangeFor(ranges, c.Number(0, 0, max, max)));
                fS.rangeAuto[f] = false; // a fixed range ends autoranging
            },
            [this, f, ranges, max](const ScpiCall& c) {
                const double values[] = {ranges[static_cast<std::size_t>(fS.range[f])], 0, max,
                                         max};
                return ScpiNumber(values[c.Limit()]);
            });
        AddBool(base + ":RANGe:AUTO", &fS.rangeAuto[f]);
    }
    if (f != kDiode && f != kContinuity) {
        const double limit = HasRanges(f) ? kInfo[f].rangeMax : 1e9;
        AddNumber(base + ":REFerence", &fReference[f], -limit, limit, 0);
        AddBool(base + ":REFerence:STATe", &fReferenceOn[f]);
        fTree.Add(
            base + ":REFerence:ACQuire",
            [this, f](const ScpiCall& c) {
                c.ExpectCount(0, 0);
                if (fS.function != f) throw ScpiError{kScpiSettingsConflict};
                fReference[f] = Signal(f);
            },
            nullptr);
        AddInteger(base + ":DIGits", &fDigits[f], 4, 7, 7);
    }
    if (f == kVoltAC || f == kCurrAC)
        fTree.Add(
            base + ":DETector:BANDwidth",
            [this, f](const ScpiCall& c) {
                c.ExpectCount(1, 1);
                const double v = c.Number(0, 3, 300e3, 30);
                fBandwidth[f] = v < 30 ? 3 : v < 300 ? 30 : 300;
            },
            [this, f](const ScpiCall& c) {
                const double values[] = {fBandwidth[f], 3, 300, 30};
                return ScpiNumber(values[c.Limit()]);
            });
    if (f == kPeriod || f == kFrequency) {
        AddNumber(base + ":THReshold:VOLTage:RANGe", &fThresholdRange[f], 0, 1010, 10);
        AddNumber(base + ":APERture", &fAperture[f], 0.01, 1, 1);
    }
}

void SimMultimeter::AddCommands() {
    std::vector<std::string_view> patterns;
    for (int f = 0; f < kFunctionCount; ++f)
        patterns.push_back(kInfo[f].pattern);
    fTree.Add(
        "[:SENSe#]:FUNCtion",
        [this, patterns](const ScpiCall& c) {
            c.ExpectCount(1, 1);
            SetFunction(static_cast<int>(c.StringChoice(0, patterns)));
        },
        [this](const ScpiCall& c) {
            c.ExpectCount(0, 0);
            return std::string(kInfo[fS.function].name);
        });
    for (int f = 0; f < kFunctionCount; ++f) {
        AddFunctionCommands(f);
        fTree.Add(
            std::string(":CONFigure:") + kInfo[f].pattern,
            [this, f](const ScpiCall& c) {
                c.ExpectCount(0, 0);
                Configure(f);
            },
            nullptr);
        fTree.Add(std::string(":MEASure:") + kInfo[f].pattern, nullptr,
                  [this, f](const ScpiCall& c) {
                      c.ExpectCount(0, 0);
                      Configure(f);
                      fLastText = Measure();
                      return Reading(fLastText);
                  });
    }
    fTree.Add(":CONFigure", nullptr, [this](const ScpiCall& c) {
        c.ExpectCount(0, 0);
        return std::string(kInfo[fS.function].name);
    });
    fTree.Add(
        "[:SENSe#]:TEMPerature:TCouple:TYPE",
        [this](const ScpiCall& c) {
            fThermocoupleType = static_cast<int>(c.Choice(0, {"J", "K", "T"}));
        },
        [this](const ScpiCall& c) {
            c.ExpectCount(0, 0);
            static const char* names[] = {"J", "K", "T"};
            return std::string(names[fThermocoupleType]);
        });
    AddChoice("[:SENSe#]:TEMPerature:TCouple:RJUNction:RSELect", &fJunctionSelect,
              {"SIMulated", "REAL"});
    AddNumber("[:SENSe#]:TEMPerature:TCouple:RJUNction:SIMulated", &fJunctionCelsius, 0, 50, 23);
    fTree.Add(
        ":UNIT:TEMPerature",
        [this](const ScpiCall& c) {
            c.ExpectCount(1, 1);
            static const int units[] = {0, 0, 1, 1, 2};
            fTemperatureUnit = units[c.Choice(0, {"C", "CEL", "F", "FAR", "K"})];
        },
        [this](const ScpiCall& c) {
            c.ExpectCount(0, 0);
            static const char* names[] = {"C", "F", "K"};
            return std::string(names[fTemperatureUnit]);
        });
    fTree.Add(
        "[:SENSe#]:DIODe:CURRent:RANGe[:UPPer]",
        [this](const ScpiCall& c) {
            c.ExpectCount(1, 1);
            const double v = c.Number(0, 0, 1e-3, 1e-3);
            fDiodeCurrent = v <= 1e-5 ? 1e-5 : v <= 1e-4 ? 1e-4 : 1e-3;
        },
        [this](const ScpiCall& c) {
            const double values[] = {fDiodeCurrent, 1e-5, 1e-3, 1e-3};
            return ScpiNumber(values[c.Limit()]);
        });
    AddNumber("[:SENSe#]:CONTinuity:THReshold", &fContinuityThreshold, 1, 1000, 10);

    AddRouteCommands();
    AddSystemCommands();

    AddBool(":DISPlay[:WINDow#]:ENABle", &fS.display);
    AddBool(":INITiate:CONTinuous", &fS.continuous);
    AddInteger(":TRIGger[:SEQuence#]:COUNt", &fTriggerCount, 1, 9999, 1);
    fTree.Add(
        ":TRIGger[:SEQuence#]:DELay",
        [this](const ScpiCall& c) {
            c.ExpectCount(1, 1);
            fTriggerDelay = c.Number(0, 0, 999999.999, 0);
            fTriggerDelayAuto = false;
        },
        [this](const ScpiCall& c) {
            const double values[] = {fTriggerDelay, 0, 999999.999, 0};
            return ScpiNumber(values[c.Limit()]);
        });
    AddBool(":TRIGger[:SEQuence#]:DELay:AUTO", &fTriggerDelayAuto);
    AddChoice(":TRIGger[:SEQuence#]:SOURce", &fTriggerSource,
              {"IMMediate", "TIMer", "MANual", "BUS", "EXTernal"});
    AddNumber(":TRIGger[:SEQuence#]:TIMer", &fTriggerTimer, 0.001, 999999.999, 0.1);
    AddInteger(":SAMPle:COUNt", &fSampleCount, 1, 1024, 1);
    fTree.Add(
        ":FORMat:ELEMents",
        [](const ScpiCall& c) {
            c.ExpectCount(1, 3);
            for (std::size_t i = 0; i < c.Count(); ++i)
                if (c.Choice(i, {"READing", "CHANnel", "UNITs"}) != 0)
                    throw ScpiError{kScpiIllegalParameterValue};
        },
        [](const ScpiCall& c) {
            c.ExpectCount(0, 0);
            return std::string("READ");
        });
    fTree.Add(
        ":FORMat[:DATA]",
        [](const ScpiCall& c) {
            c.ExpectCount(1, 2);
            if (c.Choice(0, {"ASCii", "SREal", "DREal"}) != 0)
                throw ScpiError{kScpiIllegalParameterValue};
        },
        [](const ScpiCall& c) {
            c.ExpectCount(0, 0);
            return std::string("ASC");
        });

    fTree.Add(
        ":INITiate[:IMMediate]",
        [this](const ScpiCall& c) {
            c.ExpectCount(0, 0);
            if (fS.continuous) throw ScpiError{kScpiInitIgnored};
            fLastText = Measure();
        },
        nullptr);
    fTree.Add(
        ":ABORt", [](const ScpiCall& c) { c.ExpectCount(0, 0); }, nullptr);
    fTree.Add(":FETCh", nullptr, [this](const ScpiCall& c) {
        c.ExpectCount(0, 0);
        if (fS.continuous) fLastText = Measure(); // measuring all the time: the latest reading
        if (!fHaveReading) throw ScpiError{kScpiDataStale};
        return Reading(fLastText);
    });
    // :ABORt, :INITiate, :FETCh?: measuring continuously, the :INITiate is refused and the
    // reading is the latest of the running measurement.
    fTree.Add(":READ", nullptr, [this](const ScpiCall& c) {
        c.ExpectCount(0, 0);
        if (fS.continuous) PushError(kScpiInitIgnored);
        fLastText = Measure();
        return Reading(fLastText);
    });
}

void SimMultimeter::AddRouteCommands() {
    auto checkChannel = [](int channel) {
        if (channel < 1 || channel > kChannels) throw ScpiError{kScpiDataOutOfRange};
    };
    // For each listed channel whether it is closed ("1" closed when asked about closing).
    auto states = [this, checkChannel](const ScpiCall& c, bool closing) {
        c.ExpectCount(1, 1);
        std::string list;
        for (int channel : c.Channels(0)) {
            checkChannel(channel);
            list += (list.empty() ? "" : ",") +
                    std::string((channel == fS.closedChannel) == closing ? "1" : "0");
        }
        return list;
    };
    fTree.Add(
        ":ROUTe:CLOSe",
        [this, checkChannel](const ScpiCall& c) {
            c.ExpectCount(1, 1);
            const std::vector<int>& channels = c.Channels(0);
            if (channels.size() != 1) throw ScpiError{kScpiSettingsConflict};
            checkChannel(channels[0]);
            CloseChannel(channels[0]);
        },
        [states](const ScpiCall& c) { return states(c, true); });
    fTree.Add(":ROUTe:CLOSe:STATe", nullptr, [this](const ScpiCall& c) {
        c.ExpectCount(0, 0);
        return fS.closedChannel ? "(@" + std::to_string(fS.closedChannel) + ")"
                                : std::string("(@)");
    });
    fTree.Add(
        ":ROUTe:OPEN:ALL",
        [this](const ScpiCall& c) {
            c.ExpectCount(0, 0);
            CloseChannel(0);
        },
        nullptr);
    fTree.Add(
        ":ROUTe:OPEN",
        [this, checkChannel](const ScpiCall& c) {
            c.ExpectCount(1, 1);
            const ScpiParameter& p = c.At(0);
            if (p.kind == ScpiParameter::Kind::Character && p.text == "ALL") {
                CloseChannel(0);
                return;
            }
            for (int channel : c.Channels(0)) {
                checkChannel(channel);
                if (channel == fS.closedChannel) CloseChannel(0);
            }
        },
        [states](const ScpiCall& c) { return states(c, false); });
}

void SimMultimeter::AddSystemCommands() {
    fTree.Add(":SYSTem:FRSWitch", nullptr, [this](const ScpiCall& c) {
        c.ExpectCount(0, 0);
        return std::string(fFront ? "1" : "0");
    });
    fTree.Add(":SYSTem:LFRequency", nullptr, [this](const ScpiCall& c) {
        c.ExpectCount(0, 0);
        return std::to_string(static_cast<int>(std::lround(fLineHz)));
    });
    AddBool(":SYSTem:AZERo[:STATe]", &fS.autoZero);
    // The 2000 has a beeper state only; it beeps no tones on command.
    AddBool(":SYSTem:BEEPer[:STATe]", &fS.beeper);
    AddBool(":SYSTem:KCLick", &fKeyClick);
}

double SimMultimeter::ChannelVolts(double noiseScale) {
    const int channel = fFront ? 0 : fS.closedChannel; // front inputs: nothing connected
    if (channel == kThermocoupleChannel) return fCell.ReadThermocoupleVolts(noiseScale);
    if (channel == kSensorChannel) return fCell.ReadSensorVolts(noiseScale);
    return fCell.Noise(noiseScale * kOpenVoltsNoise);
}

double SimMultimeter::ChannelOhms(double noiseScale) {
    const int channel = fFront ? 0 : fS.closedChannel;
    if (channel == kThermistorChannel) return fCell.ReadThermistorOhms(noiseScale);
    if (channel == kThermocoupleChannel)
        return kThermocoupleLoopOhm + fCell.Noise(noiseScale * 0.01);
    if (channel == kSensorChannel) return kSensorOhm + fCell.Noise(noiseScale * 0.1);
    return kOverflow;
}

// The counters (period, frequency) gate over their aperture instead: none.
double SimMultimeter::IntegrationNplc(int f) const {
    if (kInfo[f].integrates) return fS.nplc[f];
    if (f == kDiode) return kDiodeNplc;
    if (f == kContinuity) return kContinuityNplc;
    return 0;
}

double SimMultimeter::Signal(int f) {
    double noise = IntegrationNoiseFactor(IntegrationNplc(f), fNoiseNplc);
    if (kInfo[f].integrates && fS.averaging[f]) noise /= std::sqrt(fS.averageCount[f]);
    switch (f) {
    case kVoltDC:
        return ChannelVolts(noise);
    case kVoltAC: // the signals are DC: what an AC reading sees is noise
        return std::abs(fCell.Noise(noise * kOpenVoltsNoise));
    case kCurrDC: // no current flows into the AMPS input
        return fCell.Noise(noise * kOpenAmpsNoise);
    case kCurrAC:
        return std::abs(fCell.Noise(noise * kOpenAmpsNoise));
    case kRes:
    case kFRes:
        return ChannelOhms(noise);
    case kPeriod:
    case kFrequency: // a DC input has no period the counter can see
        return 0;
    case kTemperature: {
        const auto type = static_cast<MeterThermocouple>(fThermocoupleType);
        const double junction = fJunctionCelsius;
        const auto celsius = MeterThermocoupleCelsius(
            type, MeterThermocoupleMilliVolts(type, junction) + 1000 * ChannelVolts(noise));
        if (!celsius) return kOverflow;
        if (fTemperatureUnit == 1) return *celsius * 9 / 5 + 32;
        if (fTemperatureUnit == 2) return *celsius + 273.15;
        return *celsius;
    }
    case kDiode: {
        const double ohms = ChannelOhms(noise);
        if (ohms >= kOverflow) return kOverflow;
        const double volts = fDiodeCurrent * ohms + ChannelVolts(noise);
        return Overflows(volts, fDiodeCurrent >= 1e-3 ? 3 : 10, 1) ? kOverflow : volts;
    }
    case kContinuity: {
        const double ohms = ChannelOhms(noise);
        return Overflows(ohms, kContinuityRange, kOverRange) ? kOverflow : ohms;
    }
    default:
        return kOverflow;
    }
}

std::string SimMultimeter::Measure() {
    const int f = fS.function;
    const bool repeat = kInfo[f].integrates && fS.averaging[f] && fAverageControl[f] == 1;
    const double integration = (f == kPeriod || f == kFrequency)
                                   ? fAperture[f]
                                   : IntegrationNplc(f) / fLineHz * (fS.autoZero ? 2 : 1) *
                                         (repeat ? fS.averageCount[f] : 1);
    std::string text;
    const int count = fTriggerCount * fSampleCount;
    for (int i = 0; i < count; ++i) {
        AddBusy((fTriggerDelayAuto ? 0 : fTriggerDelay) + integration + fOverheadS);
        double value = Signal(f);
        bool overflow = value >= kOverflow;
        if (HasRanges(f) && !overflow) {
            const std::vector<double>& ranges = kInfo[f].ranges;
            if (fS.rangeAuto[f])
                fS.range[f] = static_cast<int>(AutoRange(
                    ranges, static_cast<std::size_t>(fS.range[f]), value, kOverRange, kDownRange));
            const std::size_t r = static_cast<std::size_t>(fS.range[f]);
            overflow = r + 1 == ranges.size() ? Overflows(value, kInfo[f].rangeMax, 1)
                                              : Overflows(value, ranges[r], kOverRange);
        }
        if (overflow) {
            value = kOverflow;
        } else if (fReferenceOn[f]) {
            value -= fReference[f];
        }
        SetMeasurementEvent(32 | (overflow ? 1 : 0)); // reading available, reading overflow
        const std::string reading = ReadingText(value);
        StoreInBuffer(reading);
        text += (text.empty() ? "" : ",") + reading;
    }
    fHaveReading = true;
    return text;
}

std::string SimMultimeter::ReadingText(double value) const {
    if (std::abs(value) >= kOverflow) return kOverflowText;
    return ScpiReal(value, 8);
}

std::string SimMultimeter::OverflowReading(const std::string& normal) const {
    std::string text;
    std::size_t fields = 1;
    for (char c : normal)
        fields += c == ',';
    for (std::size_t i = 0; i < fields; ++i)
        text += (i ? "," : "") + std::string(kOverflowText);
    return text;
}

std::string SimMultimeter::ExtraFieldReading(const std::string& normal) const {
    return normal + "," + ScpiReal(0, 8);
}

} // namespace quellix::sim
