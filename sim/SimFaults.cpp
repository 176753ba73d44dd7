#include "sim/SimFaults.h"

#include <array>
#include <utility>

namespace quellix {
namespace {

constexpr std::array<std::pair<TSimFault, const char*>, 8> kNames = {{
    {TSimFault::None, "none"},
    {TSimFault::NoReply, "noreply"},
    {TSimFault::Late, "late"},
    {TSimFault::Split, "split"},
    {TSimFault::Garbage, "garbage"},
    {TSimFault::Cut, "cut"},
    {TSimFault::Overflow, "overflow"},
    {TSimFault::ExtraField, "extra"},
}};

} // namespace

const char* SimFaultName(TSimFault fault) {
    for (const auto& [f, name] : kNames)
        if (f == fault) return name;
    return "none";
}

std::optional<TSimFault> SimFaultFromName(std::string_view name) {
    for (const auto& [f, n] : kNames)
        if (name == n) return f;
    return std::nullopt;
}

} // namespace quellix
