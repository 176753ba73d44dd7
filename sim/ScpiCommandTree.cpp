#include "sim/ScpiCommandTree.h"

#include "sim/ScpiErrors.h"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace quellix::sim {
namespace {

std::string Upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Splits "a:b:c" as typed inside a string parameter into upper-case tokens.
std::vector<std::string> Tokens(std::string_view text) {
    std::vector<std::string> tokens;
    std::size_t start = 0;
    if (!text.empty() && text.front() == ':') start = 1;
    for (std::size_t i = start; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == ':') {
            tokens.push_back(Upper(text.substr(start, i - start)));
            start = i + 1;
        }
    }
    return tokens;
}

} // namespace

std::string ScpiShortForm(std::string_view mnemonic) {
    std::string s;
    for (char c : mnemonic)
        if (std::isupper(static_cast<unsigned char>(c)) ||
            std::isdigit(static_cast<unsigned char>(c)))
            s += c;
    return s;
}

ScpiPattern::ScpiPattern(std::string_view pattern) {
    std::size_t i = 0;
    while (i < pattern.size()) {
        Node node;
        std::string_view word;
        if (pattern[i] == '[') {
            const std::size_t close = pattern.find(']', i);
            word = pattern.substr(i + 1, close - i - 1);
            node.optional = true;
            i = close + 1;
        } else {
            if (pattern[i] == ':') ++i;
            std::size_t end = i;
            while (end < pattern.size() && pattern[end] != ':' && pattern[end] != '[')
                ++end;
            word = pattern.substr(i, end - i);
            i = end;
        }
        if (!word.empty() && word.front() == ':') word.remove_prefix(1);
        if (!word.empty() && word.back() == '#') {
            node.suffix = true;
            word.remove_suffix(1);
        }
        node.shortForm = ScpiShortForm(word);
        node.longForm = Upper(word);
        fNodes.push_back(std::move(node));
    }
}

bool ScpiPattern::Node::Matches(const std::string& token) const {
    if (token == shortForm || token == longForm) return true;
    if (!suffix || token.empty() || token.back() != '1') return false;
    const std::string base = token.substr(0, token.size() - 1);
    return base == shortForm || base == longForm;
}

bool ScpiPattern::MatchFrom(const std::vector<std::string>& nodes, std::size_t i,
                            std::size_t j) const {
    if (j == fNodes.size()) return i == nodes.size();
    const Node& node = fNodes[j];
    if (i < nodes.size() && node.Matches(nodes[i]) && MatchFrom(nodes, i + 1, j + 1)) return true;
    return node.optional && MatchFrom(nodes, i, j + 1);
}

bool ScpiPattern::Matches(const std::vector<std::string>& nodes) const {
    return MatchFrom(nodes, 0, 0);
}

void ScpiCall::ExpectCount(std::size_t min, std::size_t max) const {
    if (Count() < min) throw ScpiError{kScpiMissingParameter};
    if (Count() > max) throw ScpiError{kScpiParameterNotAllowed};
}

const ScpiParameter& ScpiCall::At(std::size_t i) const {
    if (i >= Count()) throw ScpiError{kScpiMissingParameter};
    return fUnit.params[i];
}

double ScpiCall::Number(std::size_t i, double min, double max, double def) const {
    const ScpiParameter& p = At(i);
    using K = ScpiParameter::Kind;
    if (p.kind == K::Character) {
        if (p.text == "MIN" || p.text == "MINIMUM") return min;
        if (p.text == "MAX" || p.text == "MAXIMUM") return max;
        if (p.text == "DEF" || p.text == "DEFAULT") return def;
        throw ScpiError{kScpiCharacterDataNotAllowed};
    }
    if (p.kind == K::String) throw ScpiError{kScpiStringDataNotAllowed};
    if (p.kind != K::Numeric) throw ScpiError{kScpiDataTypeError};
    if (p.number < min || p.number > max) throw ScpiError{kScpiDataOutOfRange};
    return p.number;
}

bool ScpiCall::Bool(std::size_t i) const {
    const ScpiParameter& p = At(i);
    using K = ScpiParameter::Kind;
    if (p.kind == K::Numeric) return std::lround(p.number) != 0;
    if (p.kind == K::Character) {
        if (p.text == "ON") return true;
        if (p.text == "OFF") return false;
        throw ScpiError{kScpiInvalidCharacterData};
    }
    if (p.kind == K::String) throw ScpiError{kScpiStringDataNotAllowed};
    throw ScpiError{kScpiDataTypeError};
}

std::size_t ScpiCall::Choice(std::size_t i, const std::vector<std::string_view>& choices) const {
    const ScpiParameter& p = At(i);
    using K = ScpiParameter::Kind;
    if (p.kind == K::Numeric) throw ScpiError{kScpiNumericDataNotAllowed};
    if (p.kind == K::String) throw ScpiError{kScpiStringDataNotAllowed};
    if (p.kind != K::Character) throw ScpiError{kScpiDataTypeError};
    std::size_t index = 0;
    for (std::string_view choice : choices) {
        if (ScpiPattern(choice).Matches({p.text})) return index;
        ++index;
    }
    throw ScpiError{kScpiIllegalParameterValue};
}

std::size_t ScpiCall::StringChoice(std::size_t i,
                                   const std::vector<std::string_view>& choices) const {
    const ScpiParameter& p = At(i);
    if (p.kind != ScpiParameter::Kind::String) throw ScpiError{kScpiDataTypeError};
    const std::vector<std::string> tokens = Tokens(p.text);
    std::size_t index = 0;
    for (std::string_view choice : choices) {
        if (ScpiPattern(choice).Matches(tokens)) return index;
        ++index;
    }
    throw ScpiError{kScpiIllegalParameterValue};
}

const std::vector<int>& ScpiCall::Channels(std::size_t i) const {
    const ScpiParameter& p = At(i);
    if (p.kind != ScpiParameter::Kind::ChannelList) throw ScpiError{kScpiDataTypeError};
    return p.channels;
}

int ScpiCall::Limit() const {
    if (Count() == 0) return 0;
    ExpectCount(0, 1);
    const ScpiParameter& p = At(0);
    if (p.kind == ScpiParameter::Kind::Character) {
        if (p.text == "MIN" || p.text == "MINIMUM") return 1;
        if (p.text == "MAX" || p.text == "MAXIMUM") return 2;
        if (p.text == "DEF" || p.text == "DEFAULT") return 3;
    }
    throw ScpiError{kScpiIllegalParameterValue};
}

void ScpiCommandTree::Add(std::string_view pattern, ScpiSetter set, ScpiQuery query) {
    fEntries.push_back(Entry{ScpiPattern(pattern), std::move(set), std::move(query)});
}

const ScpiCommandTree::Entry* ScpiCommandTree::Find(const std::vector<std::string>& nodes) const {
    for (const Entry& e : fEntries)
        if (e.pattern.Matches(nodes)) return &e;
    return nullptr;
}

std::string ScpiReal(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%+.*E", decimals, value);
    return text;
}

std::string ScpiNumber(double value) {
    return ScpiReal(value, 6);
}

} // namespace quellix::sim
