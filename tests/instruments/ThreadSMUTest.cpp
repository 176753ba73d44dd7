// The SourceMeter thread against the simulated instrument on its pseudo-terminal.
#include "instruments/ThreadSMU.h"

#include "base/CategoryLoggers.h"
#include "base/LogDestination.h"
#include "calc/PIDCalibration.h"
#include "instruments/InstrumentCommands.h"
#include "tests/support/AcquisitionFixture.h"
#include "tests/support/CutReplies.h"
#include "tests/support/ScopedLoggerEnabled.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace quellix {
namespace {

using sim::SimFault;
using testing::WaitUntil;
using Instrument = sim::Simulator::Instrument;

// Durations must exceed the point's length; every accumulator must hold readings, pO2 only
// where it exists.
TEST(ThreadSMURules, DataPointCompletesPastItsLengthWithOrWithoutPO2) {
    auto sync = [](const char* name, double spanS, int count) {
        TDataSynchronizer s(name);
        for (int i = 0; i < count; ++i)
            s.Add(0, spanS / kSecondsPerDay, 1.0);
        return s;
    };
    struct Case {
        double iSpan, tSpan;
        bool pO2;
        bool complete;
    } const cases[] = {
        {10.5, 10.5, true, true},  {10, 10.5, true, false},      {10.5, 10, true, false},
        {10.5, 10.5, false, true}, {10.001, 10.001, true, true},
    };
    for (const Case& c : cases) {
        RunState s;
        s.SyncI = sync("I", c.iSpan, 2);
        s.SyncV = sync("V", c.iSpan, 2);
        s.SyncT = sync("T", c.tSpan, 2);
        if (c.pO2) s.SyncpO2 = sync("pO2", c.tSpan, 1);
        EXPECT_EQ(DataPointComplete(s, 10), c.complete) << c.iSpan << " " << c.tSpan;
    }
    RunState noTemperature;
    noTemperature.SyncI = sync("I", 20, 2);
    noTemperature.SyncV = sync("V", 20, 2);
    EXPECT_FALSE(DataPointComplete(noTemperature, 10));
}

class ThreadSMUTest : public testing::AcquisitionFixture {
protected:
    // The source commands the instrument received, each with its reading.
    std::vector<std::string> SourceCommands() {
        std::vector<std::string> found;
        for (const std::string& c : SmuHeard())
            if (c.rfind(":SENS:CURR:PROT:LEV", 0) == 0) found.push_back(c);
        return found;
    }
    bool HeardSourceCommand(const std::string& command) {
        const auto all = SourceCommands();
        return std::find(all.begin(), all.end(), command) != all.end();
    }
};

// Each mode's command with its reading in one exchange; the protection fragment once after
// start; the current and voltage clamped.
TEST_F(ThreadSMUTest, EachModeSendsItsSourceCommandWithTheReading) {
    struct Case {
        TMode mode;
        double microAmps;
        int milliVolts;
        std::string level; // the command's source part
    } const cases[] = {
        {TMode::SetCurrent, 123, 0, ";:SOUR:FUNC CURR;:SOUR:CURR:LEV 0.000123"},
        {TMode::SetCurrent, 5000, 0, ";:SOUR:FUNC CURR;:SOUR:CURR:LEV 0.005000"},
        {TMode::SetCurrent, 5001, 0, ";:SOUR:FUNC CURR;:SOUR:CURR:LEV 0.005000"},
        {TMode::SetCurrent, -8000, 0, ";:SOUR:FUNC CURR;:SOUR:CURR:LEV -0.005000"},
        {TMode::SetCurrent, 0.4, 0, ";:SOUR:FUNC CURR;:SOUR:CURR:LEV 0.000000"},
        {TMode::SetVoltage, 0, 1100, ";:SOUR:FUNC VOLT;:SOUR:VOLT:LEV 1.100000"},
        {TMode::SetVoltage, 0, 1500, ";:SOUR:FUNC VOLT;:SOUR:VOLT:LEV 1.100000"},
        {TMode::SetVoltage, 0, -250, ";:SOUR:FUNC VOLT;:SOUR:VOLT:LEV -0.250000"},
    };
    StartBoth();
    bool first = true;
    for (const Case& c : cases) {
        fState.GSCurrentMicroA = c.microAmps;
        fSettings.Mode.SetVoltage = c.milliVolts;
        Request(TMode::Paused); // a new setting is taken between integrations
        ASSERT_TRUE(WaitUntil([&] { return !fState.SyncI; }, 3000));
        ClearHeard();
        Request(c.mode);
        // Without a table the controller's current limit is 1 uA.
        const std::string expected = ":SENS:CURR:PROT:LEV 0.000001" +
                                     (first ? VoltageProtectionFragment(1.1) : "") + c.level +
                                     ";:OUTPUT:STATE 1;" + std::string(kRead);
        EXPECT_TRUE(WaitUntil([&] { return HeardSourceCommand(expected); }, 3000))
            << expected << "\n got: " << (SourceCommands().empty() ? "" : SourceCommands()[0]);
        first = false;
    }
}

// In the PID states the voltage is the controller's output and the current limit its table's.
TEST_F(ThreadSMUTest, PIDSetDrivesTheControllersVoltageAndLimit) {
    RebuildPIDCalibration(fState.PID.Calibration, DefaultPIDCalibrationLines(), 1.0);
    fState.PID.SetSetpoint(-4);
    StartBoth();
    Request(TMode::PIDSet);
    ASSERT_TRUE(WaitUntil([&] { return fState.PIDReportRevision > 2; }, 5000));
    ASSERT_TRUE(WaitUntil([&] { return fState.PIDReportRevision > 4; }, 5000));
    // Hand-overs alternate with passes: the command after a hand-over carries its values.
    Request(TMode::Paused);
    ASSERT_TRUE(WaitUntil([&] { return !fThreads->Thread2401() || !fState.SyncI; }, 3000));
    const double volts = std::clamp(fState.PID.FeedBack() / 1000, -1.1, 1.1);
    const double amps = fState.PID.Get_A() / 1e6;
    const auto commands = SourceCommands();
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.back(),
              VoltageSourceCommand(amps, "", static_cast<float>(volts)) + ";" + std::string(kRead));
    EXPECT_FALSE(fState.PIDReport.empty());
}

// A point completes once both the pump and the temperature readings span the point's length;
// its averages are what the cell did.
TEST_F(ThreadSMUTest, CompletedPointsCarryTheCellsTrueValues) {
    StartBoth();
    fState.GSCurrentMicroA = 500;
    Request(TMode::SetCurrent);
    ASSERT_TRUE(NextPoint());
    ASSERT_TRUE(NextPoint());
    EXPECT_EQ(fState.PointMode, 12);
    EXPECT_DOUBLE_EQ(fState.PointPumpI, 0.0005);
    EXPECT_NEAR(fState.PointCellT, 800, 0.02);
    EXPECT_GT(fState.PointIntervalS, 0.3);
    EXPECT_GT(fState.PointElapsedS, fState.PointIntervalS);
    EXPECT_TRUE(fState.pO2PointValid);
    // The pump pulls oxygen out: the point's pO2 and voltage lie between the cell's values
    // before and after it.
    const sim::CellState now = fSim->Cell().State();
    EXPECT_LT(fState.PointCellpO2, 0.209);
    EXPECT_GT(fState.PointCellpO2, now.pO2 * 0.999);
    EXPECT_GT(fState.PointPumpV, 0.0005 * 50);
    EXPECT_LT(fState.PointPumpV, now.nernstVolts + 0.0005 * 50 + 1e-6);
    EXPECT_GT(fState.ExperimentStartTime, 0);
}

TEST_F(ThreadSMUTest, AModeChangeWaitsForThePointAndAPauseDiscardsIt) {
    StartBoth();
    fSettings.Cell.DataPointLength = 1.0;
    Request(TMode::SetCurrent);
    ASSERT_TRUE(NextPoint());
    ASSERT_TRUE(WaitUntil([&] { return fState.SyncI.has_value(); }, 2000));
    fSettings.Mode.SetVoltage = 100;
    Request(TMode::SetVoltage);
    ASSERT_TRUE(NextPoint());
    EXPECT_EQ(fState.PointMode, 12); // the point under way finished in its own mode
    ASSERT_TRUE(NextPoint());
    EXPECT_EQ(fState.PointMode, 13);

    ASSERT_TRUE(WaitUntil([&] { return fState.SyncI && fState.SyncI->Count() > 2; }, 2000));
    Request(TMode::Paused);
    EXPECT_TRUE(WaitUntil([&] { return !fState.SyncI && !fState.SyncV; }, 2000));
    EXPECT_FALSE(NextPoint(1500));
}

// Faults of the line and the instrument: none stops the thread, each is logged, and the
// readings come back when the fault has gone.
TEST_F(ThreadSMUTest, FaultyReadingsAreDroppedAndLogged) {
    struct Case {
        SimFault fault;
        std::string log;
        bool dropped;
    } const cases[] = {
        {SimFault::ExtraField, "Wrong amount of readings from instrument", true},
        {SimFault::Overflow, "Overflow reading from instrument", true},
        {SimFault::NoReply, "Reading SMU failed", true},
        {SimFault::Garbage, "Wrong amount of readings from instrument", true},
        // A reading that still reads cannot be told from a good one: the thread goes on.
        {SimFault::Stale, "Pump voltage: ", false},
        {SimFault::Digit, "Pump voltage: ", false},
    };
    ScopedLoggerEnabled on(LogThread2401());
    StartBoth();
    // A current the faulty replies do not carry: any of them averaged in moves the point off it.
    fState.GSCurrentMicroA = 500;
    Request(TMode::SetCurrent);
    ASSERT_TRUE(NextPoint());
    for (const Case& c : cases) {
        LogCapture capture;
        fSim->SetReplyFault(Instrument::SourceMeter, c.fault, 3);
        ASSERT_TRUE(NextPoint()) << sim::SimFaultName(c.fault);
        const auto m = capture.Messages("Thread 2401");
        EXPECT_TRUE(std::any_of(m.begin(), m.end(), [&](const std::string& line) {
            return line.rfind(c.log, 0) == 0;
        })) << sim::SimFaultName(c.fault);
        if (c.dropped) {
            EXPECT_DOUBLE_EQ(fState.PointPumpI, 0.0005) << sim::SimFaultName(c.fault);
        }
    }
}

// A reading cut short still reads as two numbers, the second without its exponent.
TEST_F(ThreadSMUTest, AReadingCutShortIsDropped) {
    testing::CutReplies cut(SerialPortFactory(), fSim->SourceMeterPort());
    fThreads = std::make_unique<InstrumentThreads>(fState, fSettings, cut.Factory());
    ScopedLoggerEnabled on(LogThread2401());
    StartBoth();
    fState.GSCurrentMicroA = 500;
    Request(TMode::SetCurrent);
    ASSERT_TRUE(NextPoint());
    LogCapture capture;
    cut.CutNext(3);
    // Every point completed meanwhile holds the sourced current exactly.
    bool exact = true;
    const auto allCut = [&] {
        if (fState.NewDataPoint) {
            exact = exact && std::abs(fState.PointPumpI - 0.0005) < 1e-15;
            fState.NewDataPoint = false;
        }
        const auto m = capture.Messages("Thread 2401");
        return std::count(m.begin(), m.end(), "Reading from instrument cut short") == 3;
    };
    EXPECT_TRUE(WaitUntil(allCut, 10000));
    EXPECT_TRUE(exact);
    ASSERT_TRUE(NextPoint());
    EXPECT_DOUBLE_EQ(fState.PointPumpI, 0.0005);
}

// Back from a power cycle the instrument has its power-on set-up (output off, front terminals,
// every reading element); the thread sets it up again and the next point holds only readings
// taken after that.
TEST_F(ThreadSMUTest, APowerCycledInstrumentIsSetUpAgain) {
    ScopedLoggerEnabled on(LogThread2401());
    LogCapture capture;
    StartBoth();
    fState.GSCurrentMicroA = 500;
    Request(TMode::SetCurrent);
    ASSERT_TRUE(NextPoint());
    fSim->SetParameter("power_off_ms", "300", nullptr);
    fSim->PowerCycle(Instrument::SourceMeter);
    const auto restored = [&] {
        const auto m = capture.Messages("Thread 2401");
        return std::find(m.begin(), m.end(),
                         "SourceMeter lost its set-up (power cycle?), sending it again") != m.end();
    };
    ASSERT_TRUE(WaitUntil(restored, 15000)); // generous, for a loaded machine
    const DateTime setUpAgain = Now();
    ASSERT_TRUE(NextPoint());
    EXPECT_DOUBLE_EQ(fState.PointPumpI, 0.0005);
    EXPECT_LT(fState.PointIntervalS, SecondsBetween(Now(), setUpAgain) + 0.05);
    EXPECT_EQ(fSim->SourceMeter().Execute(":ROUT:TERM?;:FORM:ELEM?;:OUTP?").text,
              "REAR;VOLT,CURR;1");
}

TEST_F(ThreadSMUTest, AnInstrumentThatGoesAndComesBack) {
    StartBoth();
    Request(TMode::SetCurrent);
    ASSERT_TRUE(NextPoint());
    fSim->Disconnect(Instrument::SourceMeter);
    EXPECT_FALSE(NextPoint(1000));
    ASSERT_TRUE(fSim->Reconnect(Instrument::SourceMeter));
    EXPECT_TRUE(NextPoint());
}

// With both instruments gone every exchange fails at once; the stop still comes in time.
TEST_F(ThreadSMUTest, BothInstrumentsGoneAStopCompletesWithinTwoSeconds) {
    StartBoth();
    Request(TMode::SetCurrent);
    ASSERT_TRUE(NextPoint());
    fSim->Disconnect(Instrument::SourceMeter);
    fSim->Disconnect(Instrument::Multimeter);
    testing::ProcessEventsFor(600);
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_TRUE(fThreads->StopAll(2000).empty());
    EXPECT_LT(elapsed.elapsed(), 2000);
    EXPECT_FALSE(fThreads->AnyRunning());
}

} // namespace
} // namespace quellix
