#include "instruments/SerialPort.h"

#include "base/CategoryLoggers.h"
#include "base/TextFile.h"
#include "base/TextTrim.h"

#include <QElapsedTimer>
#include <QSerialPort>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <limits>
#include <thread>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <termios.h>
#endif

namespace quellix {
namespace {

using SteadyClock = std::chrono::steady_clock;

void SleepMS(std::uint32_t ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Whole milliseconds from now to `until`, rounded up so a wait never ends just short of it.
int MillisecondsUntil(SteadyClock::time_point until) {
    const auto left = until - SteadyClock::now();
    if (left <= SteadyClock::duration::zero()) return 0;
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    return static_cast<int>(std::min<long long>(ms, std::numeric_limits<int>::max()));
}

bool EndsLine(const QByteArray& bytes) {
    return !bytes.isEmpty() && (bytes.back() == '\r' || bytes.back() == '\n');
}

// A pseudo-terminal has no modem lines and refuses the request as unsupported; that counts as
// applied, so the simulator's ports work like real ones.
bool HoldLineOn(QSerialPort& port, bool (QSerialPort::*set)(bool)) {
    if ((port.*set)(true)) return true;
    if (port.error() != QSerialPort::UnsupportedOperationError) return false;
    port.clearError();
    return true;
}

// DTR and RTS are held on. The open has usually raised them already; a line that is on is left
// alone, since on a USB adapter every change is a round trip to the device.
bool HoldLinesOn(QSerialPort& port) {
    port.clearError();
    const QSerialPort::PinoutSignals on = port.pinoutSignals();
    const bool known = port.error() == QSerialPort::NoError;
    port.clearError();
    auto isOn = [&](QSerialPort::PinoutSignal line) { return known && on.testFlag(line); };
    return (isOn(QSerialPort::DataTerminalReadySignal) ||
            HoldLineOn(port, &QSerialPort::setDataTerminalReady)) &&
           (isOn(QSerialPort::RequestToSendSignal) ||
            HoldLineOn(port, &QSerialPort::setRequestToSend));
}

enum class Readiness { Arrived, Silent, Failed };

// Waits up to `ms` for received bytes with the port's own readiness wait, which returns as soon
// as they come. On Linux it reads them into the port's buffer, so the bytes are counted there
// (bytesAvailable) and taken from there (read), never from the device.
Readiness WaitForBytes(QSerialPort& port, int ms) {
    if (port.bytesAvailable() > 0) return Readiness::Arrived;
    port.clearError();
    if (port.waitForReadyRead(ms) && port.bytesAvailable() > 0) return Readiness::Arrived;
    if (port.error() != QSerialPort::TimeoutError) return Readiness::Failed;
    port.clearError();
    return Readiness::Silent;
}

// Writes everything within the write time-out (a constant plus so much per byte).
bool WriteAll(QSerialPort& port, const QByteArray& bytes) {
    if (bytes.isEmpty()) return true;
    if (port.write(bytes) != bytes.size()) return false;
    const qint64 timeoutMS = TSerialPort::kWriteTotalTimeoutConstantMS +
                             TSerialPort::kWriteTotalTimeoutMultiplierMS * bytes.size();
    QElapsedTimer elapsed;
    elapsed.start();
    while (port.bytesToWrite() > 0) {
        const qint64 left = timeoutMS - elapsed.elapsed();
        if (left <= 0 || !port.waitForBytesWritten(static_cast<int>(left))) return false;
    }
    return true;
}

// Waits until the driver has sent the bytes: closing the port restores its previous line
// settings, which must not change the baud rate under the end of a command still in the UART.
// A pseudo-terminal takes them at once.
void DrainOutput(QSerialPort& port) {
#ifdef Q_OS_WIN
    FlushFileBuffers(port.handle());
#else
    ::tcdrain(port.handle());
#endif
}

// Reads a reply of at most maxBytes. A text reply ends at its line end (CR or LF); until the
// deadline the rest of it is waited for, in slices of at most sliceMS. Past the deadline (for a
// binary reply, which has no line end, from the start) a reply ends when the line has been
// silent for the read interval. False when the port fails.
bool ReadReply(QSerialPort& port, int maxBytes, bool endsAtLine, SteadyClock::time_point deadline,
               int sliceMS, QByteArray& out) {
    out.clear();
    for (;;) {
        out += port.read(maxBytes - out.size());
        if (out.size() >= maxBytes || (endsAtLine && EndsLine(out))) return true;
        const int left = MillisecondsUntil(deadline);
        const bool late = left == 0;
        switch (WaitForBytes(port, late ? TSerialPort::kReadIntervalTimeoutMS
                                        : std::min(sliceMS, left))) {
        case Readiness::Arrived:
            break;
        case Readiness::Silent:
            if (late) return true;
            break;
        case Readiness::Failed:
            return false;
        }
    }
}

// Opens with the line settings already in place, so the first bytes go out right.
bool OpenPort(QSerialPort& port, const std::string& name, std::int32_t baud) {
    if (name.empty()) return false;
    port.setPortName(QString::fromLocal8Bit(name.data(), static_cast<qsizetype>(name.size())));
    port.setBaudRate(baud);
    port.setDataBits(QSerialPort::Data8);
    port.setParity(QSerialPort::NoParity);
    port.setStopBits(QSerialPort::OneStop);
    port.setFlowControl(QSerialPort::NoFlowControl);
    return port.open(QIODevice::ReadWrite);
}

} // namespace

// The open has applied what OpenPort gave it; only a setting the port does not hold yet is
// applied again (each is a round of line-setting calls, on a USB adapter a round trip).
bool TSerialPort::SetDCBState(QSerialPort* ComDevice) const {
    if (!ComDevice || !ComDevice->isOpen()) return false;
    try {
        QSerialPort& port = *ComDevice;
        const bool settingsHeld =
            (port.baudRate() == fBaudRate || port.setBaudRate(fBaudRate)) &&
            (port.dataBits() == QSerialPort::Data8 || port.setDataBits(QSerialPort::Data8)) &&
            (port.parity() == QSerialPort::NoParity || port.setParity(QSerialPort::NoParity)) &&
            (port.stopBits() == QSerialPort::OneStop || port.setStopBits(QSerialPort::OneStop)) &&
            (port.flowControl() == QSerialPort::NoFlowControl ||
             port.setFlowControl(QSerialPort::NoFlowControl));
        return settingsHeld && HoldLinesOn(port);
    } catch (...) {
        return false;
    }
}

// The read and write time-outs are kept by the exchange itself (first-byte wait, 20 ms of
// silence, write time-out); here only the port has to be usable.
bool TSerialPort::SetTimeOuts(QSerialPort* ComDevice) const {
    if (!ComDevice || !ComDevice->isOpen()) return false;
    try {
        ComDevice->clearError();
        return true;
    } catch (...) {
        return false;
    }
}

// QSerialPort sizes its own queues; what the driver still holds from before the open is stale
// and is dropped, so every exchange starts from an empty input queue.
bool TSerialPort::SetBuffers(QSerialPort* ComDevice) const {
    if (!ComDevice || !ComDevice->isOpen()) return false;
    try {
        return ComDevice->clear(QSerialPort::Input);
    } catch (...) {
        return false;
    }
}

int TSerialPort::SliceMS() const {
    // At least a millisecond: a zero slice would spin on the deadline.
    return static_cast<int>(
        std::clamp<std::uint32_t>(fWindowsReadLoopTimeoutMS, 1, std::numeric_limits<int>::max()));
}

TSerialPort::WaitOutcome
TSerialPort::WaitForFirstByte(QSerialPort& port, SteadyClock::time_point deadline, bool log) const {
    bool dataAvailable = false;
    while (SteadyClock::now() < deadline && !dataAvailable) {
        const auto sliceEnd =
            std::min(deadline, SteadyClock::now() + std::chrono::milliseconds(SliceMS()));
        const Readiness readiness = WaitForBytes(port, MillisecondsUntil(sliceEnd));
        dataAvailable = readiness == Readiness::Arrived;
        // A port that fails at once is asked again after the slice, not in a busy loop; no
        // byte by the deadline is a time-out, whatever the reason.
        if (readiness == Readiness::Failed) std::this_thread::sleep_until(sliceEnd);
        if (log)
            LogSerialPort().Send("Waiting for data from que. Timeout=",
                                 SteadyClock::now() >= deadline, " DataAvailable=", dataAvailable);
    }
    return dataAvailable ? WaitOutcome::Data : WaitOutcome::Timeout;
}

// A monotonic deadline: a clock change (or a frozen test clock) must not stretch the wait.
SteadyClock::time_point TSerialPort::ReplyDeadline() const {
    return SteadyClock::now() + std::chrono::milliseconds(fReadoutTimeoutMS);
}

TSerialPort::TSerialPort(const ExchangeSettings& settings)
    : fDebug(settings.debug), fPort(settings.port),
      fWindowsReadLoopTimeoutMS(settings.windowsReadLoopTimeoutMS),
      fReadoutTimeoutMS(settings.readoutTimeoutMS), fBaudRate(settings.baudRate) {}

ExchangeFactory SerialPortFactory() {
    return [](const ExchangeSettings& settings) -> std::unique_ptr<Exchange> {
        return std::make_unique<TSerialPort>(settings);
    };
}

TSerialResponse TSerialPort::Send2(std::string_view aMessage, bool WaitForResponse) {
    try {
        return SendText(aMessage, WaitForResponse);
    } catch (...) {
        TSerialResponse response;
        response.SentMessage = std::string(aMessage);
        // A text exchange ends in one of its own outcomes; what broke was reading the port.
        response.Status = kSerialReadFailed;
        return response;
    }
}

TSerialResponse TSerialPort::Send2(const QString& aMessage, bool WaitForResponse) {
    const QByteArray bytes = EncodeText(aMessage, TextEncoding::Ansi);
    return Send2(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                 WaitForResponse);
}

std::string TSerialPort::Send(std::string_view aMessage, bool WaitForResponse) {
    return Send2(aMessage, WaitForResponse).Response;
}

std::string TSerialPort::Send(const QString& aMessage, bool WaitForResponse) {
    return Send2(aMessage, WaitForResponse).Response;
}

TSerialResponse TSerialPort::SendText(std::string_view aMessage, bool WaitForResponse) {
    CategoryLogger& log = LogSerialPort();
    log.EnterMethod("Send2");
    log.Send("Port: ", fPort);

    TSerialResponse r;
    r.SentMessage = std::string(aMessage);

    QSerialPort port; // created here, so it lives in the calling thread
    auto finish = [&](const char* status, bool logStatus) {
        if (status) r.Status = status;
        if (status && logStatus) log.Send(status);
        port.close();
        log.ExitMethod("Send2");
        return r;
    };

    if (!OpenPort(port, fPort, fBaudRate) || !SetDCBState(&port))
        return finish(kSerialPortInUse, false);
    if (!SetTimeOuts(&port)) return finish(kSerialTimeoutsFailed, false);
    if (!SetBuffers(&port)) return finish(kSerialBufferSizeFailed, false);

    const QByteArray bytes(aMessage.data(), static_cast<qsizetype>(aMessage.size()));
    if (!WriteAll(port, bytes)) return finish(kSerialWriteFailed, true);
    DrainOutput(port);
    r.SentMessage = std::string(aMessage);
    log.Send("Bytes written: ", static_cast<long long>(bytes.size()));
    log.Send("As string    : ", TrimControls(aMessage));

    if (!WaitForResponse) {
        r.Status.clear();
        r.Response.clear();
        log.Send("Exit read/write without waiting for reply");
        return finish(nullptr, false);
    }

    log.Send("Waiting for reply");
    const auto deadline = ReplyDeadline();
    if (WaitForFirstByte(port, deadline, true) == WaitOutcome::Timeout) {
        r.Response.clear();
        return finish(kSerialResponseTimeout, true);
    }

    QByteArray reply;
    if (!ReadReply(port, kTextReadBytes, true, deadline, SliceMS(), reply))
        return finish(kSerialReadFailed, true);
    r.EndedAtLine = EndsLine(reply);
    r.Response = std::string(
        TrimControls(std::string_view(reply.constData(), static_cast<std::size_t>(reply.size()))));
    port.close();
    log.Send("Response: ", r.Response);
    log.ExitMethod("Send2");
    return r;
}

TSerialResponse TSerialPort::SendData(const void* Data, int dataSize, bool WaitForResponse) {
    TSerialResponse r;
    r.Status = kSerialUnknownProblem;
    r.ResponseLength = 0;
    try {
        QSerialPort port;
        auto fail = [&](const char* status) {
            r.Status = status;
            port.close();
            return r;
        };
        if (!OpenPort(port, fPort, fBaudRate) || !SetDCBState(&port)) return fail(kSerialPortInUse);
        if (!SetTimeOuts(&port)) return fail(kSerialTimeoutsFailed);
        if (!SetBuffers(&port)) return fail(kSerialBufferSizeFailed);

        const int size = Data ? std::max(dataSize, 0) : 0;
        if (!WriteAll(port, QByteArray(static_cast<const char*>(Data), size)))
            return fail(kSerialWriteFailed);
        DrainOutput(port);

        if (!WaitForResponse) {
            r.Response.clear();
            r.Status.clear();
            port.close();
            return r;
        }

        SleepMS(fWindowsReadLoopTimeoutMS);
        if (WaitForFirstByte(port, ReplyDeadline(), false) == WaitOutcome::Timeout) {
            r.Response.clear();
            return fail(kSerialResponseTimeout);
        }
        QByteArray reply;
        if (!ReadReply(port, kBinaryReadBytes, false, {}, 0, reply)) return fail(kSerialReadFailed);

        const auto count = static_cast<std::size_t>(reply.size());
        std::memcpy(r.rArray.data(), reply.constData(), std::min(count, r.rArray.size()));
        r.Response.assign(reply.constData(), count);
        r.Status.clear();
        r.ResponseLength = static_cast<std::uint8_t>(count); // kept in 8 bits: 256 reads as 0
        // Bytes 3 and 4 form the first word; a shorter reply has none.
        r.ValueOfFirstWord = count >= 5 ? r.rArray[3] * 256 + r.rArray[4] : 0;
        port.close();
        return r;
    } catch (...) {
        r.Status = kSerialUnknownProblem;
        return r;
    }
}

} // namespace quellix
