#pragma once

#include "sim/ScpiParser.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quellix::sim {

// A header pattern such as "[:SOURce#]:VOLTage[:LEVel][:IMMediate]": the capital letters of a
// mnemonic are its short form, the whole word its long form; either matches, in any case.
// Brackets mark default nodes that may be left out; '#' allows the numeric suffix 1.
class ScpiPattern {
public:
    explicit ScpiPattern(std::string_view pattern);
    bool Matches(const std::vector<std::string>& nodes) const;

private:
    struct Node {
        std::string shortForm, longForm;
        bool optional = false;
        bool suffix = false;
        bool Matches(const std::string& token) const;
    };
    bool MatchFrom(const std::vector<std::string>& nodes, std::size_t i, std::size_t j) const;
    std::vector<Node> fNodes;
};

// The short form of a mnemonic such as "VOLTage" or "CALCulate2": "VOLT", "CALC2".
std::string ScpiShortForm(std::string_view mnemonic);

// The parameters of one command as its handler sees them. Every accessor raises ScpiError
// with the instruments' code when the parameter is missing or of the wrong kind.
class ScpiCall {
public:
    explicit ScpiCall(const ScpiUnit& unit) : fUnit(unit) {}

    std::size_t Count() const { return fUnit.params.size(); }
    bool Query() const { return fUnit.query; }
    void ExpectCount(std::size_t min, std::size_t max) const;
    const ScpiParameter& At(std::size_t i) const;
    // A number, or MINimum / MAXimum / DEFault; outside min..max is "Data out of range".
    double Number(std::size_t i, double min, double max, double def) const;
    // ON, OFF or a number (non-zero is on).
    bool Bool(std::size_t i) const;
    // Character data matched against choices like "VOLTage", "FRONt"; the index of the match.
    std::size_t Choice(std::size_t i, const std::vector<std::string_view>& choices) const;
    // String data matched against choices like "VOLTage[:DC]", "RESistance".
    std::size_t StringChoice(std::size_t i, const std::vector<std::string_view>& choices) const;
    const std::vector<int>& Channels(std::size_t i) const;
    // For a query with an optional MIN/MAX/DEF parameter: which one (0 none, 1, 2, 3).
    int Limit() const;

private:
    const ScpiUnit& fUnit;
};

using ScpiSetter = std::function<void(const ScpiCall&)>;
using ScpiQuery = std::function<std::string(const ScpiCall&)>;

class ScpiCommandTree {
public:
    struct Entry {
        ScpiPattern pattern;
        ScpiSetter set;  // empty: query only
        ScpiQuery query; // empty: command only
    };
    void Add(std::string_view pattern, ScpiSetter set, ScpiQuery query);
    // The first entry whose pattern matches all the nodes; null when none does.
    const Entry* Find(const std::vector<std::string>& nodes) const;

private:
    std::vector<Entry> fEntries;
};

// Number texts of settings and readings.
std::string ScpiNumber(double value);             // "+1.100000E+00"
std::string ScpiReal(double value, int decimals); // sign, mantissa, "E", sign, two digits

} // namespace quellix::sim
