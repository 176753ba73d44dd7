// The multimeter thread's rules, and the thread against the simulated instrument.
#include "instruments/ThreadK2000.h"

#include "base/CategoryLoggers.h"
#include "base/LogDestination.h"
#include "instruments/InstrumentCommands.h"
#include "tests/support/AcquisitionFixture.h"
#include "tests/support/CutReplies.h"
#include "tests/support/ScopedLoggerEnabled.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace quellix {
namespace {

using sim::SimFault;
using testing::WaitUntil;
using Instrument = sim::Simulator::Instrument;

TEST(ThreadK2000Rules, PassesSensorWindowAndOverrideOnTheirBounds) {
    struct Pass {
        bool fast;
        std::uint64_t tick;
        int count;
        bool full;
    } const passes[] = {
        {false, 7, 20, true}, {true, 0, 20, true}, {true, 19, 20, false}, {true, 20, 20, true},
        {true, 7, 1, true},   {true, 7, 0, true},  {true, 7, -3, true},   {true, 3, 2, false},
    };
    for (const Pass& p : passes)
        EXPECT_EQ(IsFullPass(p.fast, p.tick, p.count), p.full) << p.tick << " of " << p.count;

    const std::pair<double, bool> window[] = {
        {500, false}, {500.001, true}, {1054.999, true}, {1055, false}, {450, false}};
    for (const auto& [celsius, in] : window)
        EXPECT_EQ(InSensorWindow(celsius), in) << celsius;

    const std::pair<double, bool> override[] = {
        {0, false}, {649.999, false}, {650, true}, {1050, true}, {1050.001, false}};
    for (const auto& [cto, used] : override)
        EXPECT_EQ(OverridesCellTemperature(cto), used) << cto;
}

TEST(ThreadK2000Rules, GetValueRefusesOverflowInAnyForm) {
    struct Case {
        std::string text;
        bool ok;
        double value;
    } const cases[] = {
        {"+9.99922653E+03", true, 9999.22653},
        {"-4.96172062E-01", true, -0.496172062},
        {"+9.9E37", false, 9.9e37},
        {"+9.90000000E+37", false, 9.9e37},
        {"-9.9E37", false, -9.9e37},
        {"+9.8999E37", true, 9.8999e37},
        {"1,5", false, 0},
        {"", false, 0},
    };
    for (const Case& c : cases) {
        double value = -1;
        EXPECT_EQ(GetValue(c.text, value), c.ok) << c.text;
        EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    }
}

class ThreadK2000Test : public testing::AcquisitionFixture {
protected:
    // The channels closed, in order.
    std::vector<int> ChannelsClosed() {
        std::vector<int> channels;
        for (const std::string& c : DmmHeard()) {
            for (auto at = c.find("(@"); at != std::string::npos; at = c.find("(@", at + 2))
                channels.push_back(std::stoi(c.substr(at + 2)));
        }
        return channels;
    }
    int Readings() {
        const auto heard = DmmHeard();
        return static_cast<int>(std::count_if(heard.begin(), heard.end(), [](const auto& c) {
            return c.find(":READ?") != std::string::npos;
        }));
    }
};

// The first pass is full (3, 1, 2); in fast mode the others read only the sensor, which the
// scanner already has, so they switch nothing.
TEST_F(ThreadK2000Test, FirstPassReadsThreeChannelsAndFastPassesOnlyTheSensor) {
    fSettings.Cell.FastMode = true;
    fSettings.Cell.FastModeCount = 4;
    StartBoth();
    Request(TMode::SetCurrent);
    ASSERT_TRUE(WaitUntil([&] { return Readings() >= 3 * 2 + 6; }, 5000));
    Request(TMode::Paused);
    const std::vector<int> channels = ChannelsClosed();
    ASSERT_GE(channels.size(), 6u);
    EXPECT_EQ(std::vector<int>(channels.begin(), channels.begin() + 6),
              (std::vector<int>{3, 1, 2, 3, 1, 2}));
    // Between two full passes three fast ones: 3 + 3 readings, then 3 again.
    const auto heard = DmmHeard();
    int readingsBeforeSecondFull = 0;
    bool firstFullSeen = false;
    for (const std::string& c : heard) {
        if (c.find("(@3)") != std::string::npos) {
            if (firstFullSeen) break;
            firstFullSeen = true;
        }
        if (c.find(":READ?") != std::string::npos) ++readingsBeforeSecondFull;
    }
    EXPECT_EQ(readingsBeforeSecondFull, 3 + 3);
}

TEST_F(ThreadK2000Test, ReadingsFeedTheAccumulatorsTheControllerAndTheStatusTemperature) {
    StartBoth();
    Request(TMode::SetCurrent);
    ASSERT_TRUE(WaitUntil([&] { return fState.SyncpO2 && fState.SyncpO2->Count() > 2; }, 5000));
    EXPECT_NEAR(fState.LatestCellT, 800, 0.02);
    EXPECT_NEAR(fState.SyncT->Average(), 800, 0.02);
    EXPECT_NEAR(fState.SyncpO2->Average(), 0.209, 0.209 * 1e-3);
    EXPECT_NEAR(fState.PID.ProcessVariable(), std::log10(0.209), 1e-3);

    fSettings.Cell.CTO = 650; // the override on its lower bound
    ASSERT_TRUE(WaitUntil([&] { return fState.LatestCellT == 650; }, 3000));
    Request(TMode::Paused);
    ASSERT_TRUE(WaitUntil([&] { return !fState.SyncT && !fState.SyncpO2; }, 3000));
    fSettings.Cell.CTO = 0;
    testing::ProcessEventsFor(300);
    EXPECT_EQ(fState.LatestCellT, 650); // not updated while paused
    EXPECT_FALSE(fState.SyncT.has_value());
}

TEST_F(ThreadK2000Test, FailedReadingsAreLoggedAndTheThreadGoesOn) {
    const SimFault cases[] = {SimFault::Overflow, SimFault::NoReply, SimFault::Garbage};
    // (A stale reading, or one with a wrong digit, still reads: nothing tells it apart.)
    // Which reading the fault hits depends on where the pass is.
    auto failureLogged = [](const std::vector<std::string>& m) {
        for (const char* text : {"Thermistor measurement failure", "TC voltage measurement failure",
                                 "Sensor voltage measurement failure"})
            if (std::find(m.begin(), m.end(), text) != m.end()) return true;
        return false;
    };
    ScopedLoggerEnabled on(LogK2000());
    fSettings.Cell.FastMode = false;
    StartBoth();
    Request(TMode::SetCurrent);
    ASSERT_TRUE(WaitUntil([&] { return fState.SyncT.has_value(); }, 3000));
    for (const SimFault fault : cases) {
        LogCapture capture;
        fSim->SetReplyFault(Instrument::Multimeter, fault, 1);
        EXPECT_TRUE(WaitUntil([&] { return failureLogged(capture.Messages("K2000")); }, 5000))
            << sim::SimFaultName(fault);
        ASSERT_TRUE(NextPoint()) << sim::SimFaultName(fault);
        EXPECT_NEAR(fState.PointCellT, 800, 0.05) << sim::SimFaultName(fault);
    }
}

// A reading cut short still reads as a number, without its exponent: a failed reading.
TEST_F(ThreadK2000Test, AReadingCutShortIsAFailedReading) {
    testing::CutReplies cut(SerialPortFactory(), fSim->MultimeterPort());
    fThreads = std::make_unique<InstrumentThreads>(fState, fSettings, cut.Factory());
    ScopedLoggerEnabled on(LogK2000());
    fSettings.Cell.FastMode = false;
    StartBoth();
    Request(TMode::SetCurrent);
    ASSERT_TRUE(NextPoint());
    LogCapture capture;
    cut.CutNext(3); // the thermistor, the thermocouple and the sensor, in some order
    const auto allFailed = [&] {
        const auto m = capture.Messages("K2000");
        for (const char* failure :
             {"Thermistor measurement failure", "TC voltage measurement failure",
              "Sensor voltage measurement failure"})
            if (std::count(m.begin(), m.end(), failure) != 1) return false;
        return true;
    };
    EXPECT_TRUE(WaitUntil(allFailed, 10000));
    ASSERT_TRUE(NextPoint());
    EXPECT_NEAR(fState.PointCellT, 800, 0.05);
}

TEST_F(ThreadK2000Test, APowerCycledInstrumentIsSetUpAgain) {
    ScopedLoggerEnabled on(LogK2000());
    LogCapture capture;
    StartBoth();
    Request(TMode::SetCurrent);
    ASSERT_TRUE(NextPoint());
    fSim->SetParameter("power_off_ms", "300", nullptr);
    fSim->PowerCycle(Instrument::Multimeter);
    const auto restored = [&] {
        const auto m = capture.Messages("K2000");
        return std::find(m.begin(), m.end(),
                         "Multimeter lost its set-up (power cycle?), sending it again") != m.end();
    };
    ASSERT_TRUE(WaitUntil(restored, 15000)); // generous, for a loaded machine
    const DateTime setUpAgain = Now();
    ASSERT_TRUE(NextPoint());
    EXPECT_NEAR(fState.PointCellT, 800, 0.05);
    EXPECT_LT(fState.PointIntervalS, SecondsBetween(Now(), setUpAgain) + 0.05);
    EXPECT_EQ(fSim->Multimeter().Execute(":INIT:CONT?").text, "0");
}

TEST_F(ThreadK2000Test, StaleOrWrongDigitReadingsGoUnnoticedAndTheThreadGoesOn) {
    StartBoth();
    Request(TMode::SetCurrent);
    ASSERT_TRUE(NextPoint());
    for (const SimFault fault : {SimFault::Stale, SimFault::Digit}) {
        fSim->SetReplyFault(Instrument::Multimeter, fault, 2);
        EXPECT_TRUE(NextPoint()) << sim::SimFaultName(fault);
        EXPECT_TRUE(NextPoint()) << sim::SimFaultName(fault);
    }
}

} // namespace
} // namespace quellix
