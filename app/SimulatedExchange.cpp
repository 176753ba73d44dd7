#include "app/SimulatedExchange.h"

#include "base/TextTrim.h"
#include "sim/Simulator.h"

#include <string>

namespace quellix {
namespace {

// A port that cannot be opened.
class MissingPort : public Exchange {
public:
    TSerialResponse Send2(std::string_view aMessage, bool) override {
        TSerialResponse r;
        r.SentMessage = std::string(aMessage);
        r.Status = kSerialPortInUse;
        return r;
    }
};

} // namespace

SimulatedExchange::SimulatedExchange(sim::ScpiInstrument& instrument, ExchangeSettings settings,
                                     double lateReplyMS)
    : fInstrument(instrument), fSettings(std::move(settings)), fLateReplyMS(lateReplyMS) {}

TSerialResponse SimulatedExchange::Send2(std::string_view aMessage, bool WaitForResponse) {
    TSerialResponse r;
    r.SentMessage = std::string(aMessage);
    const sim::ScpiReply reply = fInstrument.Execute(TrimControls(aMessage));
    if (!WaitForResponse) return r;
    using sim::SimFault;
    const bool late = reply.wireFault == SimFault::Late &&
                      fLateReplyMS > static_cast<double>(fSettings.readoutTimeoutMS);
    if (reply.text.empty() || reply.wireFault == SimFault::NoReply || late) {
        r.Status = kSerialResponseTimeout;
    } else if (reply.wireFault == SimFault::Cut) {
        r.Status = kSerialReadFailed;
    } else if (reply.wireFault == SimFault::Garbage) {
        r.Response = std::string(reply.text.size(), '\x7f');
    } else {
        r.Response = std::string(TrimControls(reply.text));
        r.EndedAtLine = true;
    }
    return r;
}

ExchangeFactory SimulatedExchangeFactory(sim::Simulator& simulator) {
    return [&simulator](const ExchangeSettings& settings) -> std::unique_ptr<Exchange> {
        using Instrument = sim::Simulator::Instrument;
        const double lateMS = simulator.Parameters().lateReplyMS;
        if (settings.port == kSimulatedSourceMeterPort)
            return std::make_unique<SimulatedExchange>(simulator.Device(Instrument::SourceMeter),
                                                       settings, lateMS);
        if (settings.port == kSimulatedMultimeterPort)
            return std::make_unique<SimulatedExchange>(simulator.Device(Instrument::Multimeter),
                                                       settings, lateMS);
        return std::make_unique<MissingPort>();
    };
}

} // namespace quellix
