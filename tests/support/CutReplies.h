#pragma once

#include "instruments/Exchange.h"

#include <atomic>
#include <memory>
#include <string>

namespace quellix::testing {

// The real exchanges, of which the next readings (":READ?") on one port come back cut short
// before their exponent, as when an instrument is switched off while sending: no line end, and
// what came still reads as a number, a wrong one.
class CutReplies {
public:
    CutReplies(ExchangeFactory real, std::string port)
        : fReal(std::move(real)), fPort(std::move(port)) {}

    void CutNext(int readings) { *fLeft = readings; }

    ExchangeFactory Factory() const {
        return [real = fReal, port = fPort, left = fLeft](const ExchangeSettings& settings) {
            if (settings.port != port) return real(settings);
            return std::unique_ptr<Exchange>(std::make_unique<Cutting>(real(settings), left));
        };
    }

private:
    class Cutting : public Exchange {
    public:
        Cutting(std::unique_ptr<Exchange> real, std::shared_ptr<std::atomic<int>> left)
            : fReal(std::move(real)), fLeft(std::move(left)) {}
        TSerialResponse Send2(std::string_view aMessage, bool WaitForResponse) override {
            TSerialResponse r = fReal->Send2(aMessage, WaitForResponse);
            const bool reading = aMessage.find(":READ?") != std::string_view::npos;
            if (reading && r.Status.empty() && r.Response.size() > 4 && fLeft->fetch_sub(1) > 0) {
                r.Response.resize(r.Response.size() - 4); // "E-04" gone
                r.EndedAtLine = false;
            }
            return r;
        }

    private:
        std::unique_ptr<Exchange> fReal;
        std::shared_ptr<std::atomic<int>> fLeft;
    };

    ExchangeFactory fReal;
    std::string fPort;
    std::shared_ptr<std::atomic<int>> fLeft = std::make_shared<std::atomic<int>>(0);
};

} // namespace quellix::testing
