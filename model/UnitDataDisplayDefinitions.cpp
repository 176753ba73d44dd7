#include "model/UnitDataDisplayDefinitions.h"

namespace quellix {

std::string_view ProgramStateName(TProgramState state) {
    switch (state) {
    case TProgramState::Uninitialized:
        return "Uninitialized";
    case TProgramState::Paused:
        return "Paused";
    case TProgramState::SetCurrent:
        return "SetCurrent";
    case TProgramState::SetVoltage:
        return "SetVoltage";
    case TProgramState::PIDSet:
        return "PIDSet";
    case TProgramState::PIDStep:
        return "PIDStep";
    case TProgramState::PPS:
        return "PPS";
    case TProgramState::ToExit:
        return "ToExit";
    }
    return "";
}

std::array<std::string_view, kDataColumnCount> ColumnCaptions() {
    std::array<std::string_view, kDataColumnCount> captions{};
    for (const RColInfo& info : ColumnInfo)
        if (info.ColID >= 0 && info.ColID < kDataColumnCount && !info.Caption.empty())
            captions[static_cast<std::size_t>(info.ColID)] = info.Caption;
    return captions;
}

} // namespace quellix
