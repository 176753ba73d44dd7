#include "sim/ScpiInstrument.h"

#include "sim/ScpiErrors.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace quellix::sim {
namespace {

constexpr int kOperationComplete = 1;
constexpr int kPowerOn = 128;
constexpr int kBufferFull = 512; // in the measurement event register of both instruments

std::string ErrorEntry(int code) {
    return std::to_string(code) + ",\"" + ScpiErrorText(code) + "\"";
}

bool IsWireFault(SimFault f) {
    return f == SimFault::NoReply || f == SimFault::Late || f == SimFault::Split ||
           f == SimFault::Garbage || f == SimFault::Cut;
}

std::size_t MatchChoice(const ScpiCall& c, const std::vector<std::string>& choices) {
    c.ExpectCount(1, 1);
    const ScpiParameter& p = c.At(0);
    if (p.kind != ScpiParameter::Kind::Character)
        throw ScpiError{p.kind == ScpiParameter::Kind::Numeric ? kScpiNumericDataNotAllowed
                                                               : kScpiDataTypeError};
    for (std::size_t i = 0; i < choices.size(); ++i)
        if (ScpiPattern(choices[i]).Matches({p.text})) return i;
    throw ScpiError{kScpiIllegalParameterValue};
}

} // namespace

ScpiInstrument::ScpiInstrument(std::string identification, std::string scpiVersion)
    : fIdentification(std::move(identification)), fScpiVersion(std::move(scpiVersion)),
      fEventStatus(kPowerOn) {
    AddCommonCommands();
    AddStatusCommands();
}

void ScpiInstrument::AddCommonCommands() {
    fTree.Add(":SYSTem:ERRor[:NEXT]", nullptr, [this](const ScpiCall& c) {
        c.ExpectCount(0, 0);
        return NextError();
    });
    fTree.Add(":SYSTem:ERRor:ALL", nullptr, [this](const ScpiCall& c) {
        c.ExpectCount(0, 0);
        std::string all;
        if (fErrors.empty()) return ErrorEntry(0);
        for (int code : fErrors)
            all += (all.empty() ? "" : ",") + ErrorEntry(code);
        fErrors.clear();
        return all;
    });
    fTree.Add(":SYSTem:ERRor:COUNt", nullptr, [this](const ScpiCall& c) {
        c.ExpectCount(0, 0);
        return std::to_string(fErrors.size());
    });
    fTree.Add(":SYSTem:ERRor:CODE[:NEXT]", nullptr, [this](const ScpiCall& c) {
        c.ExpectCount(0, 0);
        return std::to_string(PopError());
    });
    for (const char* clear : {":SYSTem:ERRor:CLEar", ":SYSTem:CLEar", ":STATus:QUEue:CLEar"})
        fTree.Add(
            clear,
            [this](const ScpiCall& c) {
                c.ExpectCount(0, 0);
                fErrors.clear();
            },
            nullptr);
    fTree.Add(":SYSTem:VERSion", nullptr, [this](const ScpiCall& c) {
        c.ExpectCount(0, 0);
        return fScpiVersion;
    });
    fTree.Add(
        ":SYSTem:PRESet",
        [this](const ScpiCall& c) {
            c.ExpectCount(0, 0);
            PresetState();
        },
        nullptr);
    // Front-panel lockout has no meaning on a simulated line; accepted.
    fTree.Add(
        ":SYSTem:LOCal", [](const ScpiCall& c) { c.ExpectCount(0, 0); }, nullptr);
    fTree.Add(
        ":SYSTem:REMote", [](const ScpiCall& c) { c.ExpectCount(0, 0); }, nullptr);
    fTree.Add(
        ":SYSTem:RWLock", [](const ScpiCall& c) { c.ExpectCount(0, 1); }, nullptr);
}

void ScpiInstrument::AddStatusCommands() {
    fTree.Add(
        ":STATus:PRESet",
        [this](const ScpiCall& c) {
            c.ExpectCount(0, 0);
            fMeasurementEnable = fOperationEnable = fQuestionableEnable = 0;
        },
        nullptr);
    fTree.Add(":STATus:QUEue[:NEXT]", nullptr, [this](const ScpiCall& c) {
        c.ExpectCount(0, 0);
        return NextError();
    });
    struct Register {
        const char* name;
        int* event;
        int* enable;
    };
    for (const Register r : {Register{"MEASurement", &fMeasurementEvent, &fMeasurementEnable},
                             Register{"OPERation", &fOperationEvent, &fOperationEnable},
                             Register{"QUEStionable", &fQuestionableEvent, &fQuestionableEnable}}) {
        const std::string base = std::string(":STATus:") + r.name;
        fTree.Add(base + "[:EVENt]", nullptr, [event = r.event](const ScpiCall& c) {
            c.ExpectCount(0, 0);
            const int value = *event;
            *event = 0; // reading an event register clears it
            return std::to_string(value);
        });
        AddInteger(base + ":ENABle", r.enable, 0, 65535, 0);
        // Conditions come and go faster than a query over the line; not kept.
        fTree.Add(base + ":CONDition", nullptr, [](const ScpiCall& c) {
            c.ExpectCount(0, 0);
            return std::string("0");
        });
    }
}

void ScpiInstrument::AddTraceCommands(int minPoints, int maxPoints, std::vector<std::string> feeds,
                                      std::vector<std::string> controls) {
    for (const std::string root : {":TRACe", ":DATA"}) {
        fTree.Add(
            root + ":CLEar",
            [this](const ScpiCall& c) {
                c.ExpectCount(0, 0);
                fBuffer.clear();
            },
            nullptr);
        AddInteger(root + ":POINts", &fBufferPoints, minPoints, maxPoints, 100);
        fTree.Add(root + ":POINts:ACTual", nullptr, [this](const ScpiCall& c) {
            c.ExpectCount(0, 0);
            return std::to_string(fBuffer.size());
        });
        AddChoice(root + ":FEED", &fBufferFeed, feeds);
        AddChoice(root + ":FEED:CONTrol", &fBufferControl, controls);
        fTree.Add(root + ":DATA", nullptr, [this](const ScpiCall& c) {
            c.ExpectCount(0, 0);
            std::string all;
            for (const std::string& r : fBuffer)
                all += (all.empty() ? "" : ",") + r;
            return all;
        });
    }
}

void ScpiInstrument::StoreInBuffer(const std::string& reading) {
    if (fBufferControl == 0 || static_cast<int>(fBuffer.size()) >= fBufferPoints) return;
    fBuffer.push_back(reading);
    if (static_cast<int>(fBuffer.size()) >= fBufferPoints) {
        fBufferControl = 0; // a full buffer stores no more
        SetMeasurementEvent(kBufferFull);
    }
}

int ScpiInstrument::StatusByte() const {
    int stb = 0;
    if (fMeasurementEvent & fMeasurementEnable) stb |= 1;
    if (!fErrors.empty()) stb |= 4;
    if (fQuestionableEvent & fQuestionableEnable) stb |= 8;
    if (fEventStatus & fEventStatusEnable) stb |= 32;
    if (fOperationEvent & fOperationEnable) stb |= 128;
    if (stb & fServiceRequestEnable & ~64) stb |= 64;
    return stb;
}

int ScpiInstrument::PopError() {
    if (fErrors.empty()) return 0;
    const int code = fErrors.front();
    fErrors.pop_front();
    return code;
}

std::string ScpiInstrument::NextError() {
    return ErrorEntry(PopError());
}

void ScpiInstrument::RunCommon(const ScpiUnit& unit, std::vector<std::string>& replies) {
    const std::string& name = unit.nodes.front();
    const ScpiCall call(unit);
    auto reply = [&](std::string text) {
        if (!unit.query) throw ScpiError{kScpiUndefinedHeader};
        call.ExpectCount(0, 0);
        replies.push_back(std::move(text));
    };
    auto command = [&] {
        if (unit.query) throw ScpiError{kScpiUndefinedHeader};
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
        fEventStatus = fMeasurementEvent = fOperationEvent = fQuestionableEvent = 0;
    } else if (name == "OPC") {
        if (unit.query) {
            reply("1");
        } else {
            command();
            fEventStatus |= kOperationComplete; // every operation is complete by now
        }
    } else if (name == "WAI" || name == "TRG") {
        command();
    } else if (name == "TST") {
        reply("0");
    } else if (name == "ESR") {
        reply(std::to_string(fEventStatus));
        fEventStatus = 0;
    } else if (name == "STB") {
        reply(std::to_string(StatusByte()));
    } else if (name == "ESE" || name == "SRE") {
        int& mask = name == "ESE" ? fEventStatusEnable : fServiceRequestEnable;
        if (unit.query) {
            reply(std::to_string(mask));
        } else {
            call.ExpectCount(1, 1);
            mask = static_cast<int>(std::lround(call.Number(0, 0, 255, 0)));
        }
    } else {
        throw ScpiError{kScpiUndefinedHeader};
    }
}

ScpiReply ScpiInstrument::Execute(std::string_view message) {
    std::lock_guard lock(fMutex);
    if (Steady::now() < fOffUntil) return {};
    fBusyS = 0;
    std::vector<std::string> replies;
    std::vector<std::string> path; // the SCPI current path: the last header without its leaf
    bool first = true;
    for (const std::string& text : SplitProgramMessage(message)) {
        ScpiUnit unit;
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
                const ScpiCommandTree::Entry* entry = fTree.Find(nodes);
                first = false;
                if (!entry) throw ScpiError{kScpiUndefinedHeader};
                path.assign(nodes.begin(), nodes.end() - 1);
                const ScpiCall call(unit);
                if (unit.query) {
                    if (!entry->query) throw ScpiError{kScpiUndefinedHeader};
                    replies.push_back(entry->query(call));
                } else {
                    if (!entry->set) throw ScpiError{kScpiUndefinedHeader};
                    entry->set(call);
                }
            }
        } catch (const ScpiError& e) {
            PushError(e.code);
            stop = e.code > -200 && e.code < 0; // a command error ends the message, others not
        }
        AfterCommand();
        if (stop) break;
    }

    ScpiReply reply;
    for (const std::string& r : replies)
        reply.text += (reply.text.empty() ? "" : ";") + r;
    reply.busyS = fBusyS;
    if (!replies.empty()) reply.wireFault = TakeFault(false);
    return reply;
}

SimFault ScpiInstrument::TakeFault(bool reading) {
    const bool applies = reading ? IsReadingFault(fFault) : IsWireFault(fFault);
    if (!applies) return SimFault::None;
    const SimFault fault = fFault;
    if (fFaultTimes > 0 && --fFaultTimes == 0) fFault = SimFault::None;
    return fault;
}

std::string ScpiInstrument::Reading(const std::string& normal) {
    const std::string previous = fLastReading;
    fLastReading = normal;
    // A stale reply needs a reading before it; until then the fault waits.
    if (fFault == SimFault::Stale && previous.empty()) return normal;
    switch (TakeFault(true)) {
    case SimFault::Overflow:
        return OverflowReading(normal);
    case SimFault::ExtraField:
        return ExtraFieldReading(normal);
    case SimFault::Stale:
        return previous;
    case SimFault::Digit:
        return WrongDigit(normal);
    default:
        return normal;
    }
}

std::string ScpiInstrument::WrongDigit(const std::string& reading) {
    std::vector<std::size_t> digits;
    for (std::size_t i = 0; i < reading.size(); ++i)
        if (std::isdigit(static_cast<unsigned char>(reading[i]))) digits.push_back(i);
    if (digits.empty()) return reading;
    std::string text = reading;
    const std::size_t at = digits[fDigitRandom() % digits.size()];
    const int shift = 1 + static_cast<int>(fDigitRandom() % 9);
    text[at] = static_cast<char>('0' + (text[at] - '0' + shift) % 10);
    return text;
}

void ScpiInstrument::PushError(int code) {
    fEventStatus |= ScpiEventStatusBit(code);
    if (fErrors.size() >= kErrorQueueSize) {
        fErrors.back() = kScpiQueueOverflow;
        return;
    }
    fErrors.push_back(code);
}

void ScpiInstrument::SetReplyFault(SimFault fault, int times) {
    std::lock_guard lock(fMutex);
    fFault = fault;
    fFaultTimes = fault == SimFault::None ? 0 : std::max(times, 0);
}

SimFault ScpiInstrument::ReplyFault() const {
    std::lock_guard lock(fMutex);
    return fFault;
}

std::vector<std::string> ScpiInstrument::Errors() const {
    std::lock_guard lock(fMutex);
    std::vector<std::string> out;
    for (int code : fErrors)
        out.push_back(ErrorEntry(code));
    return out;
}

void ScpiInstrument::Reset() {
    std::lock_guard lock(fMutex);
    ResetState();
    AfterCommand();
}

void ScpiInstrument::PowerCycle(double offSeconds) {
    std::lock_guard lock(fMutex);
    PowerOnState();
    fErrors.clear();
    fEventStatus = kPowerOn;
    fEventStatusEnable = fServiceRequestEnable = 0;
    fMeasurementEvent = fOperationEvent = fQuestionableEvent = 0;
    fMeasurementEnable = fOperationEnable = fQuestionableEnable = 0;
    fBuffer.clear();
    fBufferControl = 0;
    fLastReading.clear();
    fOffUntil = Steady::now() + std::chrono::duration_cast<Steady::duration>(
                                    std::chrono::duration<double>(std::max(offSeconds, 0.0)));
    AfterCommand();
}

bool ScpiInstrument::PoweredOff() const {
    std::lock_guard lock(fMutex);
    return Steady::now() < fOffUntil;
}

void ScpiInstrument::LineNoise() {
    std::lock_guard lock(fMutex);
    PushError(kScpiInvalidCharacter);
}

void ScpiInstrument::AddNumber(std::string_view pattern, double* field, double min, double max,
                               double def) {
    fTree.Add(
        pattern,
        [=](const ScpiCall& c) {
            c.ExpectCount(1, 1);
            *field = c.Number(0, min, max, def);
        },
        [=](const ScpiCall& c) {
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

void ScpiInstrument::AddInteger(std::string_view pattern, int* field, int min, int max, int def) {
    fTree.Add(
        pattern,
        [=](const ScpiCall& c) {
            c.ExpectCount(1, 1);
            *field = static_cast<int>(std::lround(c.Number(0, min, max, def)));
        },
        [=](const ScpiCall& c) {
            switch (c.Limit()) {
            case 1:
                return std::to_string(min);
            case 2:
                return std::to_string(max);
            case 3:
                return std::to_string(def);
            default:
                return std::to_string(*field);
            }
        });
}

void ScpiInstrument::AddBool(std::string_view pattern, bool* field) {
    fTree.Add(
        pattern,
        [=](const ScpiCall& c) {
            c.ExpectCount(1, 1);
            *field = c.Bool(0);
        },
        [=](const ScpiCall& c) {
            c.ExpectCount(0, 0);
            return std::string(*field ? "1" : "0");
        });
}

void ScpiInstrument::AddChoice(std::string_view pattern, int* field,
                               std::vector<std::string> choices) {
    fTree.Add(
        pattern, [=](const ScpiCall& c) { *field = static_cast<int>(MatchChoice(c, choices)); },
        [=](const ScpiCall& c) {
            c.ExpectCount(0, 0);
            return ScpiShortForm(choices[static_cast<std::size_t>(*field)]);
        });
}

} // namespace quellix::sim
