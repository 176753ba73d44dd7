#pragma once

#include "sim/ScpiInstrument.h"
#include "sim/SimCell.h"

namespace quellix {

// A Keithley 2401 SourceMeter whose rear terminals drive the cell's oxygen pump.
class TSimSourceMeter : public TScpiInstrument {
public:
    // Reading elements of :FORMat:ELEMents.
    enum Element { kVolt, kCurr, kRes, kTime, kStat };

    struct TSettings {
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
        int triggerCount = 1;
    };

    TSimSourceMeter(TSimCell& cell, const TSimClock& clock, const TSimParameters& parameters);

    TSettings Settings() const;
    void SetTiming(const TSimParameters& parameters);

private:
    void ResetState() override;
    void AfterCommand() override;
    std::string OverflowReading(const std::string& normal) const override;
    std::string ExtraFieldReading(const std::string& normal) const override;
    void AddCommands();
    void AddSource(std::string_view function, double* level, double limit);
    std::string Measure();
    std::string ReadingText() const;

    TSimCell& fCell;
    const TSimClock& fClock;
    double fLineHz;
    double fOverheadS;

    TSettings fS;
    int fVoltageMode = 0, fCurrentMode = 0; // FIXed, LIST, SWEep
    double fVoltageRange = 21, fCurrentRange = 1.05e-4;
    bool fVoltageRangeAuto = true, fCurrentRangeAuto = true;
    double fSenseVoltageRange = 21, fSenseCurrentRange = 1.05e-4;
    bool fSenseVoltageRangeAuto = true, fSenseCurrentRangeAuto = true;
    double fSourceDelay = 0;
    bool fSourceDelayAuto = true;
    bool fBeeper = true, fDisplay = true, fRemoteSense = false;
    double fArmCount = 1, fTriggerCount = 1;
    int fTerminals = 0; // FRONt, REAR
    int fFunction = 0;  // VOLTage, CURRent
    double fResetTime = 0;

    bool fHaveReading = false;
    TPumpReading fLast;
    double fLastTime = 0;
    TPumpDrive fPushed;
    bool fPushedOnce = false;
};

} // namespace quellix
