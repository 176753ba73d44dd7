#pragma once

#include "sim/ScpiInstrument.h"
#include "sim/SimCell.h"

#include <array>

namespace quellix::sim {

// A Keithley 2401 SourceMeter whose rear terminals drive the cell's oxygen pump.
class SimSourceMeter : public ScpiInstrument {
public:
    // Reading elements of :FORMat:ELEMents.
    enum Element { kVolt, kCurr, kRes, kTime, kStat };
    // Measure functions, and the source functions (voltage, current) by the same numbers.
    enum Function { kVoltage, kCurrent, kResistance };

    // Bits of the status word (:FORMat:ELEMents STATus).
    static constexpr int kStatusOverflow = 1;
    static constexpr int kStatusFilter = 2;
    static constexpr int kStatusFrontTerminals = 4;
    static constexpr int kStatusCompliance = 8;
    static constexpr int kStatusAutoOhms = 1024;
    static constexpr int kStatusMeasureVoltage = 2048;
    static constexpr int kStatusMeasureCurrent = 4096;
    static constexpr int kStatusMeasureResistance = 8192;
    static constexpr int kStatusSourceVoltage = 16384;
    static constexpr int kStatusSourceCurrent = 32768;
    static constexpr int kStatusRangeCompliance = 65536;
    static constexpr int kStatusRemoteSense = 4194304;

    struct SettingsSnapshot {
        bool sourceVoltage = true;
        double voltageLevel = 0;
        double currentLevel = 0;
        double voltageProtection = 21;
        double currentProtection = 1.05e-4;
        bool outputOn = false;
        bool rearTerminals = false;
        bool concurrent = true;
        bool senseVoltage = false, senseCurrent = true, senseResistance = false;
        double nplc = 1;
        std::vector<int> elements{kVolt, kCurr, kRes, kTime, kStat};
        bool autoZero = true;
        bool autoOutputOff = false;
        bool filter = false;
        int filterCount = 10;
        int triggerCount = 1;
        int armCount = 1;
    };

    SimSourceMeter(SimCell& cell, const SimClock& clock, const SimParameters& parameters);

    SettingsSnapshot Settings() const;
    void SetTiming(const SimParameters& parameters);

private:
    void ResetState() override;
    void PowerOnState() override;
    void AfterCommand() override;
    std::string OverflowReading(const std::string& normal) const override;
    std::string ExtraFieldReading(const std::string& normal) const override;
    void AddCommands();
    void AddSourceCommands();
    void AddSenseCommands();
    void AddTriggerCommands();
    void AddMeasureCommands();
    void AddRange(const std::string& pattern, const std::string& autoPattern,
                  const std::vector<double>& fullScales, int* index, bool* autoRange,
                  int defaultIndex);
    void PushDrive(double level);
    // The compliance the output holds: the programmed one, or the full scale of a fixed
    // measure range below it ("range compliance").
    double EffectiveCompliance(bool sourceVoltage, bool* rangeLimited = nullptr) const;
    void Configure(int function);
    // Runs the trigger model (arm count times trigger count readings) and gives their text.
    std::string Measure();
    double SourceLevelAt(int reading) const;
    bool Measured(int function) const;
    std::string ReadingText(double sourceLevel, bool& overflow) const;
    int StatusWord(bool overflow) const;
    double Timestamp() const;

    // *RST: 20 V, 100 uA, 200 kOhm.
    static constexpr int kDefaultRange[] = {2, 2, 4};
    // The settings *RST restores that the snapshot leaves out.
    struct Setup {
        int function = 0;    // source: VOLTage, CURRent
        int terminals = 0;   // FRONt, REAR
        int sourceMode[2]{}; // FIXed, LIST, SWEep
        int sourceRange[2]{kDefaultRange[kVoltage], kDefaultRange[kCurrent]};
        bool sourceRangeAuto[2]{true, true};
        double sweepStart[2]{}, sweepStop[2]{};
        int sweepPoints = 2500;
        int sweepRanging = 0, sweepSpacing = 0, sweepDirection = 0;
        int senseRange[3]{kDefaultRange[kVoltage], kDefaultRange[kCurrent],
                          kDefaultRange[kResistance]};
        bool senseRangeAuto[3]{true, true, true};
        int resistanceMode = 1; // MANual, AUTO
        bool offsetCompensated = false;
        double sourceDelay = 0;
        bool sourceDelayAuto = true;
        int autoOffMode = 0;   // ALWays, TCOunt
        int outputOffMode = 1; // HIMPedance, NORMal, ZERO, GUARd
        int filterControl = 0; // REPeat, MOVing
        bool remoteSense = false;
        int digits = 6;
        int armSource = 0, triggerSource = 0;
        double armTimer = 0.1, triggerDelay = 0;
        int armInputLine = 1, armOutputLine = 2, triggerInputLine = 1, triggerOutputLine = 2;
        std::string armOutput = "NONE", triggerOutput = "NONE";
        int calculateFormat = 0; // MEAN, SDEViation, MAXimum, MINimum, PKPK
    };

    SimCell& fCell;
    const SimClock& fClock;
    double fLineHz;
    double fOverheadS;
    double fNoiseNplc;

    SettingsSnapshot fS;
    Setup fSetup;
    bool fBeeper = true, fDisplay = true, fTimeResetAuto = false;
    double fTimeZero = 0;

    bool fHaveReading = false;
    PumpReading fLast;
    std::string fLastText;
    PumpDrive fPushed;
    bool fPushedOnce = false;
};

} // namespace quellix::sim
