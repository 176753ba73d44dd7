#include "sim/CellPhysics.h"
#include "sim/SimMultimeter.h"
#include "sim/SimSourceMeter.h"
#include "tests/sim/ProgramCommands.h"
#include "tests/sim/SimTestParameters.h"

#include <gtest/gtest.h>

namespace quellix {
namespace {

using namespace quellix::testing;

struct Instruments {
    TSimParameters p = QuietFastCell();
    TSimClock clock{true, 1};
    TSimCell cell{p, clock};
    TSimSourceMeter smu{cell, clock, p};
    TSimMultimeter dmm{cell, clock, p};
};

std::string Ask(TScpiInstrument& i, std::string_view message) {
    return i.Execute(message).text;
}

TEST(SimSourceMeter, TheProgramsSetUpLeavesItSourcingZeroAmpsOnTheRearTerminals) {
    Instruments in;
    for (const char* command : kSourceMeterSetup)
        EXPECT_EQ(Ask(in.smu, command), "") << command;
    EXPECT_TRUE(in.smu.Errors().empty());
    EXPECT_EQ(Ask(in.smu, ":ROUT:TERM?;:SOUR:FUNC?;:SOUR:CURR:LEV?;:OUTP?"),
              "REAR;CURR;+0.000000E+00;1");
    // ":SENS:VOLT:PROT 1" sets a 1 V level (the level node is the default); LEV 1.1 follows.
    EXPECT_EQ(Ask(in.smu, ":SENS:VOLT:PROT?;:SENS:CURR:PROT?"), "+1.100000E+00;+5.000000E-03");
    EXPECT_EQ(Ask(in.smu, ":SENS:FUNC:CONC?;:SENS:FUNC:ON?;:SENS:VOLT:NPLC?;:FORM:ELEM?"),
              "1;\"VOLT:DC\",\"CURR:DC\";+1.000000E-02;VOLT,CURR");
    EXPECT_EQ(in.cell.Drive().sourceVoltage, false);
    EXPECT_TRUE(in.cell.Drive().outputOn && in.cell.Drive().connected);
}

TEST(SimSourceMeter, SourceCommandsAndReadingsOfTheThread) {
    Instruments in;
    for (const char* command : kSourceMeterSetup)
        in.smu.Execute(command);
    in.cell.SetPO2(1e-10);
    const double nernst = NernstVolts(0.209, 1e-10, 1073.15); // 0.496149 V

    // The thread's start: ":INIT" gets no reply.
    EXPECT_EQ(Ask(in.smu, ":INIT"), "");
    EXPECT_EQ(Ask(in.smu, CurrentSourceCommand("0.000000", true)), "");
    EXPECT_EQ(Ask(in.smu, kRead), ScpiNumber(nernst) + ",+0.000000E+00");

    in.smu.Execute(CurrentSourceCommand("0.000123", false));
    EXPECT_EQ(Ask(in.smu, kRead), ScpiNumber(nernst + 0.000123 * 50) + ",+1.230000E-04");

    // 1.1 V against 0.496 V over 50 ohm would be 12 mA: held at the 5 mA compliance.
    in.smu.Execute(VoltageSourceCommand("1.100000", false));
    EXPECT_EQ(Ask(in.smu, kRead), ScpiNumber(nernst + 0.005 * 50) + ",+5.000000E-03");
    EXPECT_EQ(Ask(in.smu, ":SENS:CURR:PROT:TRIP?"), "1");
    EXPECT_TRUE(in.smu.Errors().empty());
}

TEST(SimSourceMeter, FrontTerminalsLeaveThePumpAlone) {
    Instruments in;
    for (const char* command : kSourceMeterSetup)
        in.smu.Execute(command);
    in.smu.Execute(":ROUT:TERM FRON;" + VoltageSourceCommand("0.500000", false));
    EXPECT_EQ(Ask(in.smu, kRead), "+5.000000E-01,+0.000000E+00");
}

TEST(SimMultimeter, TheProgramsSetUpAndItsReadings) {
    Instruments in;
    for (const char* command : kMultimeterSetup)
        EXPECT_EQ(Ask(in.dmm, command), "") << command;
    EXPECT_TRUE(in.dmm.Errors().empty());
    EXPECT_EQ(
        Ask(in.dmm,
            ":SENS:FUNC?;:SENS:RES:NPLC?;:SENS:RES:AVER:STAT?;:INIT:CONT?;:SYST:AZER?;:SYST:BEEP?"),
        "\"RES\";+1.000000E+00;0;0;1;0");
    EXPECT_EQ(Ask(in.dmm, ":SYST:FRSW?"), "0");

    in.cell.SetPO2(1e-10);
    in.dmm.Execute(kOpenAll);
    in.dmm.Execute(CloseChannel(3));
    EXPECT_EQ(Ask(in.dmm, ":ROUT:CLOSE?"), "(@3)");
    EXPECT_EQ(Ask(in.dmm, kReadResistance), "+9.99922653E+03");
    in.dmm.Execute(kOpenAll);
    in.dmm.Execute(CloseChannel(1));
    EXPECT_EQ(Ask(in.dmm, kReadVoltage), "+7.20238367E-03"); // E_S(800) - E_S(25)
    in.dmm.Execute(kOpenAll);
    in.dmm.Execute(CloseChannel(2));
    EXPECT_EQ(Ask(in.dmm, kReadVoltage), ScpiReal(SensorVolts(1e-10, 1073.15, 0, 0), 8));
    EXPECT_EQ(Ask(in.dmm, kReadVoltage), "-4.96172062E-01");
    EXPECT_TRUE(in.dmm.Errors().empty());
}

TEST(SimMultimeter, OpenInputsAndTheFrontSwitch) {
    Instruments in;
    for (const char* command : kMultimeterSetup)
        in.dmm.Execute(command);
    EXPECT_EQ(Ask(in.dmm, kReadResistance), "+9.9E37"); // no channel closed
    in.dmm.Execute(CloseChannel(7));
    EXPECT_EQ(Ask(in.dmm, kReadResistance), "+9.9E37"); // nothing on channel 7
    in.dmm.Execute(CloseChannel(3));
    EXPECT_EQ(Ask(in.dmm, ":ROUT:CLOSE?"), "(@3)"); // closing one opens the other
    in.dmm.SetFrontInputs(true);
    EXPECT_EQ(Ask(in.dmm, ":SYST:FRSW?"), "1");
    EXPECT_EQ(Ask(in.dmm, kReadResistance), "+9.9E37");
    in.dmm.SetFrontInputs(false);
    EXPECT_EQ(Ask(in.dmm, kReadResistance), "+9.99922653E+03");
    in.dmm.Execute(":ROUT:CLOSE (@11)");
    EXPECT_EQ(Ask(in.dmm, ":SYST:ERR?"), "-222,\"Data out of range\"");
}

TEST(SimInstruments, TimeTheyTake) {
    Instruments in;
    for (const char* command : kMultimeterSetup)
        in.dmm.Execute(command);
    // Channel switch 5 ms; resistance at 1 PLC of 50 Hz, doubled by autozero, plus 2 ms.
    EXPECT_NEAR(in.dmm.Execute(CloseChannel(3)).busyS, 0.005, 1e-12);
    EXPECT_NEAR(in.dmm.Execute(kReadResistance).busyS, 0.042, 1e-12);
    EXPECT_NEAR(in.dmm.Execute(CloseChannel(3)).busyS, 0, 1e-12);
    // A function change costs 10 ms more.
    EXPECT_NEAR(in.dmm.Execute(kReadVoltage).busyS, 0.052, 1e-12);

    for (const char* command : kSourceMeterSetup)
        in.smu.Execute(command);
    // 1 ms source delay, 0.01 PLC for each of two functions, doubled by autozero, 1 ms.
    EXPECT_NEAR(in.smu.Execute(kRead).busyS, 0.001 + 0.0002 * 2 * 2 + 0.001, 1e-12);
}

} // namespace
} // namespace quellix
