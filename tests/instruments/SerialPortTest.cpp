// TSerialPort against the simulated instruments on real pseudo-terminals.
#include "instruments/SerialPort.h"

#include "base/CategoryLoggers.h"
#include "base/LogDestination.h"
#include "sim/Simulator.h"
#include "tests/support/SimulatorFixture.h"

#include <QSerialPort>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace quellix {
namespace {

using sim::SimFault;
using sim::SimParameters;
using sim::Simulator;
using Instrument = Simulator::Instrument;
using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

class SerialPortTest : public testing::SimulatorFixture {
protected:
    // A port set up as the SourceMeter thread sets it up.
    TSerialPort SourceMeterPort() {
        TSerialPort port;
        port.SetPort(fSim->SourceMeterPort());
        return port;
    }
};

TEST_F(SerialPortTest, DefaultsOfANewPort) {
    const TSerialPort port;
    EXPECT_FALSE(port.Debug());
    EXPECT_EQ(port.Port(), "");
    EXPECT_EQ(port.WindowsReadLoopTimeoutMS(), 10u);
    EXPECT_EQ(port.ReadoutTimeoutMS(), 500u);
    EXPECT_EQ(port.BaudRate(), 57600);
}

TEST_F(SerialPortTest, AnExchangeReturnsTheTrimmedReply) {
    TSerialPort smu = SourceMeterPort();
    const TSerialResponse r = smu.Send2(QString("*IDN?\r"), true);
    EXPECT_EQ(r.Status, "");
    EXPECT_EQ(r.SentMessage, "*IDN?\r");
    EXPECT_EQ(r.Response, fSim->SourceMeter().Identification());
    EXPECT_EQ(r.ResponseLength, 0);
    EXPECT_EQ(r.rDouble, 0);
    EXPECT_EQ(r.ValueOfFirstWord, 0);
    EXPECT_TRUE(r.AsString.empty() && r.AsHex.empty() && r.AsInt.empty());

    // The multimeter's line, set up as its validation sets it up; a number alone.
    TSerialPort dmm;
    dmm.SetPort(fSim->MultimeterPort());
    dmm.SetBaudRate(19200);
    dmm.SetWindowsReadLoopTimeoutMS(150);
    dmm.SetReadoutTimeoutMS(1000);
    dmm.SetDebug(true);
    EXPECT_EQ(dmm.Send2(":SYST:FRSW?\r", true).Response, "0");
    EXPECT_EQ(dmm.Send(std::string_view(":SYST:ERR?\r"), true), "0,\"No error\"");
}

TEST_F(SerialPortTest, PortNamesWithOrWithoutTheDeviceFolder) {
    const std::string device = fSim->SourceMeterPort();
    ASSERT_EQ(device.rfind("/dev/", 0), 0u) << device;
    for (const std::string& name : {device, device.substr(5)}) { // "/dev/pts/3" and "pts/3"
        TSerialPort port;
        port.SetPort(name);
        EXPECT_EQ(port.Send2("*OPC?\r", true).Response, "1") << name;
    }
}

TEST_F(SerialPortTest, WithoutWaitingItReturnsOnceWritten) {
    TSerialPort smu = SourceMeterPort();
    smu.SetReadoutTimeoutMS(5000);
    const auto start = Clock::now();
    const TSerialResponse r = smu.Send2(":SOUR:VOLT 0.4\r", false);
    EXPECT_LT(MillisecondsSince(start), 2000);
    EXPECT_EQ(r.Status, "");
    EXPECT_EQ(r.Response, "");
    EXPECT_EQ(r.SentMessage, ":SOUR:VOLT 0.4\r");
    EXPECT_EQ(smu.Send2(":SOUR:VOLT?\r", true).Response, "+4.000000E-01");
}

TEST_F(SerialPortTest, NoReplyTimesOut) {
    // The poll interval slices the wait; the deadline cuts the last slice short.
    for (const std::uint32_t pollMS : {10u, 2000u}) {
        fSim->SetReplyFault(Instrument::SourceMeter, SimFault::NoReply, 1);
        TSerialPort smu = SourceMeterPort();
        smu.SetReadoutTimeoutMS(300);
        smu.SetWindowsReadLoopTimeoutMS(pollMS);
        const auto start = Clock::now();
        const TSerialResponse r = smu.Send2("*IDN?\r", true);
        const double elapsed = MillisecondsSince(start);
        EXPECT_EQ(r.Status, "Timeout while waiting for response") << pollMS;
        EXPECT_EQ(r.Response, "") << pollMS;
        EXPECT_GE(elapsed, 300) << pollMS;
        EXPECT_LT(elapsed, 300 + 1000) << pollMS;
    }
}

// The wait for the reply is not a sleep of the poll interval: the reply is taken when it comes.
TEST_F(SerialPortTest, ALongPollDoesNotDelayTheReply) {
    TSerialPort smu = SourceMeterPort();
    smu.SetWindowsReadLoopTimeoutMS(3000);
    smu.SetReadoutTimeoutMS(6000);
    const auto start = Clock::now();
    EXPECT_EQ(smu.Send2("*OPC?\r", true).Response, "1");
    EXPECT_LT(MillisecondsSince(start), 1500);
}

TEST_F(SerialPortTest, MissingPortsCannotBeSetUp) {
    for (const char* name : {"", "/dev/quellix-no-such-port", "quellix-no-such-port", "COM3"}) {
        TSerialPort port;
        port.SetPort(name);
        const TSerialResponse r = port.Send2("*IDN?\r", true);
        EXPECT_EQ(r.Status, "Failed to setup Com port, port in use") << name;
        EXPECT_EQ(r.Response, "") << name;
        EXPECT_EQ(port.SendData("*IDN?\r", 6, true).Status, "Failed to setup Com port, port in use")
            << name;
    }
}

TEST_F(SerialPortTest, APortHeldByAnotherExchangeIsInUse) {
    SimParameters p = sim::testing::QuietFastCell();
    p.lateReplyMS = 1500;
    Start(p);
    std::atomic<bool> received{false};
    fSim->SetTrace([&](const std::string&, char direction, const std::string&) {
        if (direction == '<') received = true;
    });
    fSim->SetReplyFault(Instrument::SourceMeter, SimFault::Late, 1);
    TSerialResponse first;
    // A std::thread: its join orders the two threads' accesses for the thread checker.
    std::thread other([&] {
        TSerialPort port = SourceMeterPort();
        port.SetReadoutTimeoutMS(4000);
        first = port.Send2("*IDN?\r", true);
    });
    while (!received)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    TSerialPort smu = SourceMeterPort();
    const TSerialResponse second = smu.Send2("*OPC?\r", true);
    other.join();
    EXPECT_EQ(second.Status, "Failed to setup Com port, port in use");
    EXPECT_EQ(first.Status, "");
    EXPECT_EQ(first.Response, fSim->SourceMeter().Identification());
    EXPECT_EQ(smu.Send2("*OPC?\r", true).Response, "1"); // free again
}

// A reply whose line end comes in a second burst is read whole while the deadline lasts; once it
// has passed, the line's silence ends what came.
TEST_F(SerialPortTest, AReplyInTwoBurstsIsWaitedForToItsLineEnd) {
    SimParameters p = sim::testing::QuietFastCell();
    p.splitGapMS = 300;
    Start(p);
    const std::string idn = fSim->SourceMeter().Identification();
    struct Case {
        std::uint32_t readoutMS;
        std::string reply;
    };
    for (const Case& c : {Case{500, idn}, Case{100, idn.substr(0, (idn.size() + 1) / 2)}}) {
        fSim->SetReplyFault(Instrument::SourceMeter, SimFault::Split, 1);
        TSerialPort smu = SourceMeterPort();
        smu.SetReadoutTimeoutMS(c.readoutMS);
        const TSerialResponse r = smu.Send2("*IDN?\r", true);
        EXPECT_EQ(r.Status, "") << c.readoutMS;
        EXPECT_EQ(r.Response, c.reply) << c.readoutMS;
        // Nothing of it is left for the next exchange, which gets its own reply.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        EXPECT_EQ(smu.Send2("*OPC?\r", true).Response, "1") << c.readoutMS;
    }
}

// A reply ends as soon as it ends in CR or LF, without waiting for the deadline; one that does
// not is waited for until the deadline and ends when the line has gone silent.
TEST_F(SerialPortTest, AReplyEndsAtItsLineEnd) {
    fSim->SetEcho(Instrument::SourceMeter, true); // the reply is the command itself
    TSerialPort smu = SourceMeterPort();
    smu.SetReadoutTimeoutMS(800);
    struct Case {
        std::string sent;
        std::string response;
        bool waitsForTheDeadline;
    };
    const Case cases[] = {
        {"abc\r", "abc", false}, {"abc\n", "abc", false},  {"abc\r\n", "abc", false},
        {"abc", "abc", true},    {"ab\rc", "ab\rc", true}, // a line end inside does not end it
    };
    for (const Case& c : cases) {
        const auto start = Clock::now();
        const TSerialResponse r = smu.Send2(c.sent, true);
        const double elapsed = MillisecondsSince(start);
        EXPECT_EQ(r.Status, "") << c.response;
        EXPECT_EQ(r.Response, c.response) << c.response;
        EXPECT_EQ(r.EndedAtLine, !c.waitsForTheDeadline) << c.response; // else it was cut short
        if (c.waitsForTheDeadline)
            EXPECT_GE(elapsed, 800 + TSerialPort::kReadIntervalTimeoutMS) << c.response;
        else
            EXPECT_LT(elapsed, 800) << c.response;
    }
}

// A text reply holds at most 10000 bytes; at that many the exchange ends without waiting for
// the line end. The echo comes at a fast line's pace, so none of it overflows the port.
TEST_F(SerialPortTest, ATextReplyHoldsAtMostTenThousandBytes) {
    SimParameters p = sim::testing::QuietFastCell();
    p.realisticTiming = true;
    p.smuBaud = 230400;
    Start(p);
    fSim->SetEcho(Instrument::SourceMeter, true);
    TSerialPort smu = SourceMeterPort();
    smu.SetBaudRate(230400);
    smu.SetReadoutTimeoutMS(3000);
    struct Case {
        std::string sent;
        std::size_t responseBytes;
    };
    const Case cases[] = {
        {std::string(9999, 'x') + "\r", 9999}, // 10000 bytes with the CR
        {std::string(10000, 'x'), 10000},      // 10000 without one: the limit ends it
        {std::string(10001, 'x'), 10000},      // more are not read
    };
    for (const Case& c : cases) {
        const auto start = Clock::now();
        const TSerialResponse r = smu.Send2(c.sent, true);
        EXPECT_EQ(r.Status, "") << c.sent.size();
        EXPECT_TRUE(r.Response == std::string(c.responseBytes, 'x'))
            << c.sent.size() << " sent, " << r.Response.size() << " received";
        EXPECT_LT(MillisecondsSince(start), 3000) << c.sent.size();
    }
}

TEST_F(SerialPortTest, AReplyOfControlCharactersIsEmpty) {
    fSim->SetEcho(Instrument::SourceMeter, true);
    TSerialPort smu = SourceMeterPort();
    const TSerialResponse cr = smu.Send2("\r", true);
    EXPECT_EQ(cr.Status, "");
    EXPECT_EQ(cr.Response, "");
    const TSerialResponse blanks = smu.Send2(" \t\r\n", true);
    EXPECT_EQ(blanks.Status, "");
    EXPECT_EQ(blanks.Response, "");
    // A port that echoes gives back the query itself.
    EXPECT_EQ(smu.Send2("*IDN?\r", true).Response, "*IDN?");
}

TEST_F(SerialPortTest, AStalledLineFailsTheWrite) {
    fSim->SetStalled(Instrument::SourceMeter, true);
    TSerialPort smu = SourceMeterPort();
    const TSerialResponse r = smu.Send2("*IDN?\r", true);
    EXPECT_EQ(r.Status, "Failed to write to Com port");
    EXPECT_EQ(r.Response, "");
    fSim->SetStalled(Instrument::SourceMeter, false);
    EXPECT_EQ(smu.Send2("*OPC?\r", true).Response, "1");
}

TEST_F(SerialPortTest, APortThatGoesMidReplyFailsTheRead) {
    // A fixed link: a device name of a port that went may soon name another process's port.
    char folder[] = "/tmp/quellix-serial-test-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string link = std::string(folder) + "/smu";
    Start(sim::testing::QuietFastCell(), link);
    fSim->SetReplyFault(Instrument::SourceMeter, SimFault::Cut, 1);
    TSerialPort smu = SourceMeterPort();
    // The port goes once the first half is read; the exchange is still waiting for the line end.
    smu.SetReadoutTimeoutMS(1000);
    const TSerialResponse r = smu.Send2("*IDN?\r", true);
    EXPECT_EQ(r.Status, "Failed to read from Com port");
    EXPECT_EQ(r.Response, "");
    EXPECT_EQ(smu.Send2("*OPC?\r", true).Status, "Failed to setup Com port, port in use"); // gone
    ASSERT_TRUE(fSim->Reconnect(Instrument::SourceMeter));
    EXPECT_EQ(smu.Send2("*OPC?\r", true).Response, "1");
    fSim.reset();
    rmdir(folder);
}

TEST_F(SerialPortTest, SetUpStepsNeedAnOpenPort) {
    const TSerialPort port;
    QSerialPort closed;
    EXPECT_FALSE(port.SetDCBState(nullptr));
    EXPECT_FALSE(port.SetDCBState(&closed));
    EXPECT_FALSE(port.SetTimeOuts(&closed));
    EXPECT_FALSE(port.SetBuffers(&closed));
    // On a pseudo-terminal DTR and RTS cannot be set; the settings still count as applied.
    // A port opened with other settings gets the line settings.
    QSerialPort open(QString::fromStdString(fSim->SourceMeterPort()));
    open.setBaudRate(9600);
    open.setParity(QSerialPort::EvenParity);
    open.setDataBits(QSerialPort::Data7);
    open.setStopBits(QSerialPort::TwoStop);
    open.setFlowControl(QSerialPort::SoftwareControl);
    ASSERT_TRUE(open.open(QIODevice::ReadWrite));
    EXPECT_TRUE(port.SetDCBState(&open));
    termios line{};
    ASSERT_EQ(tcgetattr(open.handle(), &line), 0);
    EXPECT_EQ(cfgetospeed(&line), B57600);
    EXPECT_EQ(line.c_cflag & (CSIZE | PARENB | CSTOPB), tcflag_t{CS8});
    EXPECT_EQ(line.c_iflag & (IXON | IXOFF), tcflag_t{0});
    EXPECT_TRUE(port.SetTimeOuts(&open));
    EXPECT_TRUE(port.SetBuffers(&open));
}

TEST_F(SerialPortTest, TheExchangeIsLogged) {
    LogCapture capture;
    CategoryLogger& log = LogSerialPort();
    const bool was = log.Enabled();
    log.SetEnabled(true);
    TSerialPort smu = SourceMeterPort();
    smu.Send2("*OPC?\r", true);
    smu.Send2(":SOUR:VOLT 0\r", false);
    fSim->SetReplyFault(Instrument::SourceMeter, SimFault::NoReply, 1);
    smu.SetReadoutTimeoutMS(50);
    smu.Send2("*OPC?\r", true);
    log.SetEnabled(was);

    const std::vector<std::string> m = capture.Messages("Serial port");
    auto has = [&](const std::string& text) {
        return std::find(m.begin(), m.end(), text) != m.end();
    };
    EXPECT_TRUE(has("Port: " + fSim->SourceMeterPort()));
    EXPECT_TRUE(has("Bytes written: 6"));
    EXPECT_TRUE(has("As string    : *OPC?"));
    EXPECT_TRUE(has("Waiting for reply"));
    EXPECT_TRUE(has("Waiting for data from que. Timeout=False DataAvailable=True"));
    EXPECT_TRUE(has("Response: 1"));
    EXPECT_TRUE(has("Exit read/write without waiting for reply"));
    EXPECT_TRUE(has("Waiting for data from que. Timeout=True DataAvailable=False"));
    EXPECT_TRUE(has("Timeout while waiting for response"));
    int entries = 0, exits = 0;
    for (const LogRecord& r : capture.Records()) {
        if (r.category != "Serial port") continue;
        entries += r.kind == CategoryLogger::LogKind::EnterMethod && r.text == "Send2";
        exits += r.kind == CategoryLogger::LogKind::ExitMethod && r.text == "Send2";
    }
    EXPECT_EQ(entries, 3);
    EXPECT_EQ(exits, 3);
}

TEST_F(SerialPortTest, BinaryExchangeKeepsTheRawBytes) {
    TSerialPort smu = SourceMeterPort();
    const std::string idn = fSim->SourceMeter().Identification();
    TSerialResponse r = smu.SendData("*IDN?\r", 6, true);
    EXPECT_EQ(r.Status, "");
    EXPECT_EQ(r.Response, idn + "\r"); // untrimmed
    EXPECT_EQ(r.ResponseLength, idn.size() + 1);
    EXPECT_EQ(r.rArray[0], 'K');
    EXPECT_EQ(r.ValueOfFirstWord, 'T' * 256 + 'H'); // bytes 3 and 4 of "KEITHLEY"

    // A reply shorter than five bytes has no first word, and nothing is read past it.
    TSerialPort dmm;
    dmm.SetPort(fSim->MultimeterPort());
    dmm.SetBaudRate(19200);
    r = dmm.SendData(":SYST:FRSW?\r", 12, true);
    EXPECT_EQ(r.Response, "0\r");
    EXPECT_EQ(r.ResponseLength, 2);
    EXPECT_EQ(r.ValueOfFirstWord, 0);

    // More than 256 bytes fill the array; the count kept in 8 bits reads 0.
    r = smu.SendData("*IDN?;*IDN?;*IDN?;*IDN?\r", 24, true);
    EXPECT_EQ(r.Status, "");
    EXPECT_EQ(r.ResponseLength, 0);
    EXPECT_EQ(r.Response.size(), 256u);
    EXPECT_EQ(r.rArray[255],
              static_cast<std::uint8_t>((idn + ";" + idn + ";" + idn + ";" + idn)[255]));

    EXPECT_EQ(smu.SendData(":SOUR:VOLT 0\r", 13, false).Status, "");
    fSim->SetReplyFault(Instrument::SourceMeter, SimFault::NoReply, 1);
    smu.SetReadoutTimeoutMS(100);
    EXPECT_EQ(smu.SendData("*IDN?\r", 6, true).Status, "Timeout while waiting for response");
}

} // namespace
} // namespace quellix
