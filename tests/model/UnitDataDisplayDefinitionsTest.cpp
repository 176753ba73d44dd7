#include "model/UnitDataDisplayDefinitions.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace quellix {
namespace {

TEST(UnitDataDisplayDefinitions, ColumnsInTableOrder) {
    const auto captions = ColumnCaptions();
    const std::string expected[] = {"Duration, s", "Mode",       "Step",          "Cell T, \u00BAC",
                                    "Pump V, V",   "Pump I, A",  "Cell pO2, atm", "Flush pO2, atm",
                                    "RC pO2, %",   "Stable pO2", "Range pO2",     "RC I, %",
                                    "Stable I",    "SP",         "Time",          "Cell pO2P, atm",
                                    "Interval, s"};
    for (int i = 0; i < kDataColumnCount; ++i)
        EXPECT_EQ(captions[std::size_t(i)], expected[i]) << i;
    std::set<int> ids;
    for (const RColInfo& c : ColumnInfo)
        ids.insert(c.ColID);
    EXPECT_EQ(ids.size(), kPropertyCount);
    EXPECT_EQ(Column(TProperty::Date).Format, "yyyy-mm-dd_hh:mm:ss:zzz");
    EXPECT_EQ(Column(TProperty::CellpO2).Format, "0.000000E+00");
}

TEST(UnitDataDisplayDefinitions, ProgramStateNamesAndOrdinals) {
    EXPECT_EQ(ProgramStateName(TProgramState::SetCurrent), "SetCurrent");
    EXPECT_EQ(ProgramStateName(TProgramState::PPS), "PPS");
    EXPECT_EQ(static_cast<int>(TProgramState::PIDStep), 5);
    EXPECT_EQ(static_cast<int>(TProgramState::ToExit), 7);
}

} // namespace
} // namespace quellix
