#include "sim/Simulator.h"

#include "tests/sim/SimTestParameters.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>

namespace quellix {
namespace {

using Instrument = TSimulator::Instrument;

TEST(SimParameters, SetFromTextWithItsChecks) {
    TSimParameters p;
    std::string error;
    EXPECT_TRUE(SetSimParameter(p, "furnace_c", "900.5", &error));
    EXPECT_DOUBLE_EQ(p.furnaceC, 900.5);
    EXPECT_TRUE(SetSimParameter(p, "timing", "zero", &error));
    EXPECT_FALSE(p.realisticTiming);
    EXPECT_TRUE(SetSimParameter(p, " TAU_S ", " 1e3 ", &error));
    EXPECT_DOUBLE_EQ(p.relaxationS, 1000);
    EXPECT_EQ(SimParameterText(p, "timing"), "zero");

    struct Bad {
        const char* key;
        const char* value;
    };
    for (const Bad b : {Bad{"furnace", "800"},
                        {"furnace_c", "8OO"},
                        {"furnace_c", "800,5"},
                        {"r_pump_ohm", "0"},
                        {"smu_baud", "9600.5"},
                        {"timing", "fast"}}) {
        EXPECT_FALSE(SetSimParameter(p, b.key, b.value, &error)) << b.key << "=" << b.value;
        EXPECT_FALSE(error.empty());
    }
    EXPECT_DOUBLE_EQ(p.furnaceC, 900.5);
}

TEST(SimParameters, FileWithProfileAndKeys) {
    const std::string path = ::testing::TempDir() + "sim-params.ini";
    {
        std::ofstream out(path);
        out << "; a cell\n[Cell]\nfurnace_c = 750\nprofile=fast\n\n# noise off\nnoise=0\n";
    }
    TSimParameters p;
    std::string error;
    ASSERT_TRUE(LoadSimParameters(p, path, &error)) << error;
    EXPECT_DOUBLE_EQ(p.furnaceC, 750);
    EXPECT_DOUBLE_EQ(p.hotVolumeML, 0.05); // the profile comes first, the keys on top
    EXPECT_DOUBLE_EQ(p.noise, 0);
    {
        std::ofstream out(path);
        out << "furnace_c=333\nbogus=1\n";
    }
    const TSimParameters before = p;
    EXPECT_FALSE(LoadSimParameters(p, path, &error));
    EXPECT_NE(error.find("bogus"), std::string::npos);
    EXPECT_DOUBLE_EQ(p.furnaceC, before.furnaceC); // nothing taken from a bad file
    EXPECT_DOUBLE_EQ(p.relaxationS, before.relaxationS);
    std::remove(path.c_str());
    EXPECT_FALSE(LoadSimParameters(p, path, &error));
}

TEST(SimControl, CommandsSetFaultsAndParameters) {
    TSimulator sim(testing::QuietFastCell());
    ASSERT_TRUE(sim.Start());
    std::string answer;
    EXPECT_TRUE(sim.Control("dmm overflow 3", answer)) << answer;
    EXPECT_EQ(sim.Multimeter().ReplyFault(), TSimFault::Overflow);
    EXPECT_TRUE(sim.Control("2401:noreply", answer)) << answer;
    EXPECT_EQ(sim.SourceMeter().ReplyFault(), TSimFault::NoReply);
    EXPECT_TRUE(sim.Control("dmm front", answer));
    EXPECT_TRUE(sim.Multimeter().FrontInputs());
    EXPECT_TRUE(sim.Control("smu echo on", answer));
    EXPECT_TRUE(sim.Line(Instrument::SourceMeter).Echo());
    EXPECT_TRUE(sim.Control("smu gone", answer));
    EXPECT_FALSE(sim.Line(Instrument::SourceMeter).Connected());
    EXPECT_TRUE(sim.Control("clear", answer));
    EXPECT_EQ(sim.Multimeter().ReplyFault(), TSimFault::None);
    EXPECT_EQ(sim.SourceMeter().ReplyFault(), TSimFault::None);
    EXPECT_FALSE(sim.Multimeter().FrontInputs());
    EXPECT_FALSE(sim.Line(Instrument::SourceMeter).Echo());
    EXPECT_TRUE(sim.Line(Instrument::SourceMeter).Connected());

    EXPECT_TRUE(sim.Control("set furnace_c 900", answer)) << answer;
    EXPECT_NEAR(sim.Cell().State().furnaceC, 900, 1e-9);
    EXPECT_TRUE(sim.Control("po2 1e-5", answer));
    EXPECT_NEAR(sim.Cell().State().pO2, 1e-5, 1e-17);
    EXPECT_TRUE(sim.Control("advance 2.5", answer));
    EXPECT_DOUBLE_EQ(sim.Clock().Now(), 2.5);
    EXPECT_TRUE(sim.Control("status", answer));
    EXPECT_NE(answer.find(sim.MultimeterPort()), std::string::npos);

    for (const char* bad : {"smu front", "dmm melt", "set furnace_c hot", "advance -1", "po2 0",
                            "frobnicate", "dmm overflow -2"}) {
        EXPECT_FALSE(sim.Control(bad, answer)) << bad;
        EXPECT_FALSE(answer.empty()) << bad;
    }
}

} // namespace
} // namespace quellix
