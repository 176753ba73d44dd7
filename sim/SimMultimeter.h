#pragma once

#include "sim/ScpiInstrument.h"
#include "sim/SimCell.h"

#include <array>

namespace quellix::sim {

// A Keithley 2000 multimeter with a 10-channel scanner card on its rear inputs: channel 1 the
// type S thermocouple, 2 the oxygen sensor, 3 the cold-junction thermistor, the rest open.
class SimMultimeter : public ScpiInstrument {
public:
    enum Function {
        kVoltDC,
        kVoltAC,
        kCurrDC,
        kCurrAC,
        kRes,
        kFRes,
        kPeriod,
        kFrequency,
        kTemperature,
        kDiode,
        kContinuity,
        kFunctionCount
    };
    static constexpr int kChannels = 10;
    static constexpr int kThermocoupleChannel = 1;
    static constexpr int kSensorChannel = 2;
    static constexpr int kThermistorChannel = 3;

    struct SettingsSnapshot {
        int function = kVoltDC;
        int closedChannel = 0; // 0: all open
        bool continuous = false;
        bool autoZero = true;
        bool beeper = true;
        bool display = true;
        std::array<double, kFunctionCount> nplc{};
        std::array<bool, kFunctionCount> averaging{};
        std::array<int, kFunctionCount> averageCount{};
        std::array<int, kFunctionCount> range{}; // index into the function's ranges
        std::array<bool, kFunctionCount> rangeAuto{};
    };

    SimMultimeter(SimCell& cell, const SimClock& clock, const SimParameters& parameters);

    // The front-panel INPUTS switch: front inputs leave the scanner card unconnected.
    void SetFrontInputs(bool front);
    bool FrontInputs() const;
    SettingsSnapshot Settings() const;
    void SetTiming(const SimParameters& parameters);

private:
    void ResetState() override;
    void PresetState() override;
    void PowerOnState() override;
    std::string OverflowReading(const std::string& normal) const override;
    std::string ExtraFieldReading(const std::string& normal) const override;
    void AddCommands();
    void AddFunctionCommands(int f);
    void AddRouteCommands();
    void AddSystemCommands();
    void SetFunction(int function);
    void Configure(int function);
    void CloseChannel(int channel);
    std::string Measure();
    // The integration time of a function in power-line cycles.
    double IntegrationNplc(int function) const;
    // The function's value on the closed channel; kOverflow where it has none.
    double Signal(int function);
    double ChannelVolts(double noiseScale);
    double ChannelOhms(double noiseScale);
    std::string ReadingText(double value) const;

    SimCell& fCell;
    const SimClock& fClock;
    double fLineHz;
    double fOverheadS;
    double fSwitchS;
    double fFunctionChangeS;
    double fNoiseNplc;

    SettingsSnapshot fS;
    bool fFront = false;
    bool fKeyClick = true;
    std::array<int, kFunctionCount> fAverageControl{};
    std::array<int, kFunctionCount> fDigits{};
    std::array<double, kFunctionCount> fReference{};
    std::array<bool, kFunctionCount> fReferenceOn{};
    std::array<double, kFunctionCount> fBandwidth{};
    std::array<double, kFunctionCount> fThresholdRange{};
    std::array<double, kFunctionCount> fAperture{};
    int fThermocoupleType = 0;    // J, K, T
    int fJunctionSelect = 0;      // SIMulated, REAL
    double fJunctionCelsius = 23; // the simulated reference junction
    int fTemperatureUnit = 0;     // C, F, K
    double fDiodeCurrent = 1e-3;
    double fContinuityThreshold = 10;
    int fTriggerCount = 1, fSampleCount = 1;
    double fTriggerDelay = 0, fTriggerTimer = 0.1;
    bool fTriggerDelayAuto = true;
    int fTriggerSource = 0;
    bool fHaveReading = false;
    std::string fLastText;
};

} // namespace quellix::sim
