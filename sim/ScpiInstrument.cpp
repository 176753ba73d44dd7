#include "sim/ScpiInstrument.h"

#include "sim/ScpiErrors.h"

#include <algorithm>
#include <cctype>

namespace quellix {
namespace {

std::string ShortForm(std::string_view choice) {
    std::string s;
    for (char c : choice)
        if (std::isupper(static_cast<unsigned char>(c)) ||
            std::isdigit(static_cast<unsigned char>(c)))
            s += c;
    return s;
}

std::string ErrorEntry(int code) {
    return std::to_string(code) + ",\"" + ScpiErrorText(code) + "\"";
}

bool IsWireFault(TSimFault f) {
    return f == TSimFault::NoReply || f == TSimFault::Late || f == TSimFault::Split ||
           f == TSimFault::Garbage || f == TSimFault::Cut;
}

} // namespace

TScpiInstrument::TScpiInstrument(std::string identification)
    : fIdentification(std::move(identification)) {
    AddCommonCommands();
}

void TScpiInstrument::AddCommonCommands() {
    fTree.Add(":SYSTem:ERRor[:NEXT]", nullptr, [this](const TScpiCall& c) {
        c.ExpectCount(0, 0);
        if (fErrors.empty()) return ErrorEntry(0);
        const int code = fErrors.front();
        fErrors.pop_front();
        return ErrorEntry(code);
    });
    fTree.Add(":SYSTem:ERRor:ALL", nullptr, [this](const TScpiCall& c) {
        c.ExpectCount(0, 0);
        std::string all;
        if (fErrors.empty()) return ErrorEntry(0);
        for (int code : fErrors)
            all += (all.empty() ? "" : ",") + ErrorEntry(code);
        fErrors.clear();
        return all;
    });
    fTree.Add(":SYSTem:ERRor:COUNt", nullptr, [this](const TScpiCall& c) {
        c.ExpectCount(0, 0);
        return std::to_string(fErrors.size());
    });
    fTree.Add(
        ":SYSTem:ERRor:CLEar",
        [this](const TScpiCall& c) {
            c.ExpectCount(0, 0);
            fErrors.clear();
        },
        nullptr);
    fTree.Add(":SYSTem:VERSion", nullptr, [](const TScpiCall& c) {
        c.ExpectCount(0, 0);
        return std::string("1996.0");
    });
    fTree.Add(
        ":SYSTem:PRESet",
        [this](const TScpiCall& c) {
            c.ExpectCount(0, 0);
            ResetState();
        },
        nullptr);
    // Front-panel lockout has no meaning on a simulated line; accepted.
    fTree.Add(
        ":SYSTem:LOCal", [](const TScpiCall& c) { c.ExpectCount(0, 0); }, nullptr);
    fTree.Add(
        ":SYSTem:REMote", [](const TScpiCall& c) { c.ExpectCount(0, 0); }, nullptr);
    fTree.Add(
        ":SYSTem:RWLock", [](const TScpiCall& c) { c.ExpectCount(0, 1); }, nullptr);
}

void TScpiInstrument::RunCommon(const TScpiUnit& unit, std::vector<std::string>& replies) {
    const std::string& name = unit.nodes.front();
    const TScpiCall call(unit);
    auto reply = [&](std::string text) {
        if (!unit.query) throw TScpiError{kScpiUndefinedHeader};
        call.ExpectCount(0, 0);
        replies.push_back(std::move(text));
    };
    auto command = [&] {
        if (unit.query) throw TScpiError{kScpiUndefinedHeader};
        call.ExpectCount(0, 0);
    };
    if (name == "IDN") {
        reply(fIdentification);
    } else if (name == "RST") {
        command();
        ResetState();
    } else if (name == "CLS") {
        command();
        fErrors.clear();
    } else if (name == "OPC") {
        if (unit.query)
            reply("1");
        else
            command();
    } else if (name == "WAI" || name == "TRG") {
        command();
    } else if (name == "TST") {
        reply("0");
    } else if (name == "ESR") {
        reply("0");
    } else if (name == "STB") {
        reply(std::to_string(fErrors.empty() ? 0 : 4)); // bit 2: an error is queued
    } else if (name == "ESE" || name == "SRE") {
        int& mask = name == "ESE" ? fEventStatusEnable : fServiceRequestEnable;
        if (unit.query) {
            reply(std::to_string(mask));
        } else {
            call.ExpectCount(1, 1);
            mask = static_cast<int>(call.Number(0, 0, 255, 0));
        }
    } else {
        throw TScpiError{kScpiUndefinedHeader};
    }
}

TScpiReply TScpiInstrument::Execute(std::string_view message) {
    std::lock_guard lock(fMutex);
    fBusyS = 0;
    std::vector<std::string> replies;
    std::vector<std::string> path; // the SCPI current path: the last header without its leaf
    bool first = true;
    for (const std::string& text : SplitProgramMessage(message)) {
        TScpiUnit unit;
        if (const int error = ParseScpiUnit(text, unit)) {
            PushError(error);
            break;
        }
        if (unit.nodes.empty()) continue;
        bool stop = false;
        try {
            if (unit.common) {
                RunCommon(unit, replies);
            } else {
                std::vector<std::string> nodes =
                    unit.absolute || first ? std::vector<std::string>{} : path;
                nodes.insert(nodes.end(), unit.nodes.begin(), unit.nodes.end());
                const TScpiCommandTree::Entry* entry = fTree.Find(nodes);
                first = false;
                if (!entry) throw TScpiError{kScpiUndefinedHeader};
                path.assign(nodes.begin(), nodes.end() - 1);
                const TScpiCall call(unit);
                if (unit.query) {
                    if (!entry->query) throw TScpiError{kScpiUndefinedHeader};
                    replies.push_back(entry->query(call));
                } else {
                    if (!entry->set) throw TScpiError{kScpiUndefinedHeader};
                    entry->set(call);
                }
            }
        } catch (const TScpiError& e) {
            PushError(e.code);
            stop = e.code > -200; // a command error ends the message, an execution error not
        }
        AfterCommand();
        if (stop) break;
    }

    TScpiReply reply;
    for (const std::string& r : replies)
        reply.text += (reply.text.empty() ? "" : ";") + r;
    reply.busyS = fBusyS;
    if (!replies.empty()) reply.wireFault = TakeFault(false);
    return reply;
}

TSimFault TScpiInstrument::TakeFault(bool reading) {
    const bool applies = reading
                             ? (fFault == TSimFault::Overflow || fFault == TSimFault::ExtraField)
                             : IsWireFault(fFault);
    if (!applies) return TSimFault::None;
    const TSimFault fault = fFault;
    if (fFaultTimes > 0 && --fFaultTimes == 0) fFault = TSimFault::None;
    return fault;
}

std::string TScpiInstrument::Reading(const std::string& normal) {
    switch (TakeFault(true)) {
    case TSimFault::Overflow:
        return OverflowReading(normal);
    case TSimFault::ExtraField:
        return ExtraFieldReading(normal);
    default:
        return normal;
    }
}

void TScpiInstrument::PushError(int code) {
    if (fErrors.size() >= kErrorQueueSize) {
        fErrors.back() = kScpiQueueOverflow;
        return;
    }
    fErrors.push_back(code);
}

void TScpiInstrument::SetReplyFault(TSimFault fault, int times) {
    std::lock_guard lock(fMutex);
    fFault = fault;
    fFaultTimes = fault == TSimFault::None ? 0 : std::max(times, 0);
}

TSimFault TScpiInstrument::ReplyFault() const {
    std::lock_guard lock(fMutex);
    return fFault;
}

std::vector<std::string> TScpiInstrument::Errors() const {
    std::lock_guard lock(fMutex);
    std::vector<std::string> out;
    for (int code : fErrors)
        out.push_back(ErrorEntry(code));
    return out;
}

void TScpiInstrument::Reset() {
    std::lock_guard lock(fMutex);
    ResetState();
    AfterCommand();
}

void TScpiInstrument::LineNoise() {
    std::lock_guard lock(fMutex);
    PushError(-101);
}

void TScpiInstrument::AddNumber(std::string_view pattern, double* field, double min, double max,
                                double def) {
    fTree.Add(
        pattern,
        [=](const TScpiCall& c) {
            c.ExpectCount(1, 1);
            *field = c.Number(0, min, max, def);
        },
        [=](const TScpiCall& c) {
            switch (c.Limit()) {
            case 1:
                return ScpiNumber(min);
            case 2:
                return ScpiNumber(max);
            case 3:
                return ScpiNumber(def);
            default:
                return ScpiNumber(*field);
            }
        });
}

void TScpiInstrument::AddBool(std::string_view pattern, bool* field) {
    fTree.Add(
        pattern,
        [=](const TScpiCall& c) {
            c.ExpectCount(1, 1);
            *field = c.Bool(0);
        },
        [=](const TScpiCall& c) {
            c.ExpectCount(0, 0);
            return std::string(*field ? "1" : "0");
        });
}

void TScpiInstrument::AddChoice(std::string_view pattern, int* field,
                                std::vector<std::string> choices) {
    fTree.Add(
        pattern,
        [=](const TScpiCall& c) {
            c.ExpectCount(1, 1);
            const TScpiParameter& p = c.At(0);
            if (p.kind != TScpiParameter::Kind::Character)
                throw TScpiError{p.kind == TScpiParameter::Kind::Numeric
                                     ? kScpiNumericDataNotAllowed
                                     : kScpiDataTypeError};
            for (std::size_t i = 0; i < choices.size(); ++i) {
                if (TScpiPattern(choices[i]).Matches({p.text})) {
                    *field = static_cast<int>(i);
                    return;
                }
            }
            throw TScpiError{kScpiIllegalParameterValue};
        },
        [=](const TScpiCall& c) {
            c.ExpectCount(0, 0);
            return ShortForm(choices[static_cast<std::size_t>(*field)]);
        });
}

} // namespace quellix
