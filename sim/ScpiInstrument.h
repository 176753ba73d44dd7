#pragma once

#include "sim/ScpiCommandTree.h"
#include "sim/SimFaults.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace quellix::sim {

// What an instrument does with one program message.
struct ScpiReply {
    std::string text; // the query responses joined by ';', without terminator; empty: no reply
    double busyS = 0; // time the instrument spends on the message (integration, switching)
    SimFault wireFault = SimFault::None; // NoReply, Late, Split, Garbage or Cut, on the line
};

// An SCPI instrument: header matching through its command tree, compound messages with the
// SCPI path rule, the common commands with the status byte and the standard event register,
// the error queue, :SYSTem:ERRor, the STATus subsystem, a reading buffer (TRACe), the reply
// faults and power cycles. Thread-safe: a message runs under the instrument's lock.
class ScpiInstrument {
public:
    ScpiInstrument(std::string identification, std::string scpiVersion);
    virtual ~ScpiInstrument() = default;
    ScpiInstrument(const ScpiInstrument&) = delete;
    ScpiInstrument& operator=(const ScpiInstrument&) = delete;

    // Runs one program message; while the instrument is switched off nothing runs or answers.
    ScpiReply Execute(std::string_view message);

    // Gives the next `times` replies (0: every reply until cleared) a fault; None clears it.
    // The reading faults (overflow, extra, stale, digit) touch readings only.
    void SetReplyFault(SimFault fault, int times = 0);
    SimFault ReplyFault() const;
    // The error queue as :SYSTem:ERRor? would answer it, oldest first.
    std::vector<std::string> Errors() const;
    // *RST.
    void Reset();
    // Switches the instrument off now and on again after `offSeconds`: it comes back with its
    // power-on defaults, an empty error queue and the power-on bit in the event register.
    void PowerCycle(double offSeconds);
    bool PoweredOff() const;
    // Bytes that were no command (a client on the wrong baud rate): queues "Invalid character".
    void LineNoise();
    const std::string& Identification() const { return fIdentification; }

protected:
    static constexpr std::size_t kErrorQueueSize = 10;

    // Generic settings that answer their query too: numbers as "+1.000000E+00", integers as
    // "1", booleans as "1"/"0", choices in their short form.
    void AddNumber(std::string_view pattern, double* field, double min, double max, double def);
    void AddInteger(std::string_view pattern, int* field, int min, int max, int def);
    void AddBool(std::string_view pattern, bool* field);
    void AddChoice(std::string_view pattern, int* field, std::vector<std::string> choices);
    // The reading buffer, :TRACe and :DATA alike: its points, its feeds (the first is where
    // readings come from), its feed controls (the first stores no more, the second the next
    // readings until full).
    void AddTraceCommands(int minPoints, int maxPoints, std::vector<std::string> feeds,
                          std::vector<std::string> controls);

    void AddBusy(double seconds) { fBusyS += seconds; }
    void PushError(int code);
    // A reading's text after the reading faults; every reading goes through here once.
    std::string Reading(const std::string& normal);
    // Stores a reading in the buffer while it is fed; the buffer-full event when it fills.
    void StoreInBuffer(const std::string& reading);
    const std::vector<std::string>& BufferReadings() const { return fBuffer; }
    // Measurement event register bits (their places differ between the instruments).
    void SetMeasurementEvent(int bits) { fMeasurementEvent |= bits; }

    // Everything runs under this lock.
    mutable std::mutex fMutex;
    ScpiCommandTree fTree;

private:
    using Steady = std::chrono::steady_clock;

    virtual void ResetState() = 0;               // *RST
    virtual void PresetState() { ResetState(); } // :SYSTem:PRESet
    virtual void PowerOnState() { ResetState(); }
    virtual void AfterCommand() {}
    virtual std::string OverflowReading(const std::string& normal) const = 0;
    virtual std::string ExtraFieldReading(const std::string& normal) const = 0;
    void AddCommonCommands();
    void AddStatusCommands();
    void RunCommon(const ScpiUnit& unit, std::vector<std::string>& replies);
    int StatusByte() const;
    // The oldest error's code, taken off the queue; 0 when there is none.
    int PopError();
    std::string NextError();
    // Uses up one faulty reply when the fault applies (wire faults to any reply, reading
    // faults to readings); the fault this reply gets.
    SimFault TakeFault(bool reading);
    std::string WrongDigit(const std::string& reading);

    const std::string fIdentification;
    const std::string fScpiVersion;
    std::deque<int> fErrors;
    double fBusyS = 0;
    SimFault fFault = SimFault::None;
    int fFaultTimes = 0;
    std::string fLastReading;
    std::minstd_rand fDigitRandom{1};
    Steady::time_point fOffUntil{};

    int fEventStatus = 0; // the standard event register
    int fEventStatusEnable = 0;
    int fServiceRequestEnable = 0;
    int fMeasurementEvent = 0, fMeasurementEnable = 0;
    int fOperationEvent = 0, fOperationEnable = 0;
    int fQuestionableEvent = 0, fQuestionableEnable = 0;

    std::vector<std::string> fBuffer;
    int fBufferPoints = 100;
    int fBufferFeed = 0;
    int fBufferControl = 0;
};

} // namespace quellix::sim
