#pragma once

#include "instruments/Exchange.h"
#include "instruments/HandOver.h"
#include "instruments/ThreadK2000.h"
#include "instruments/ThreadSMU.h"

#include <QObject>
#include <memory>
#include <string>
#include <vector>

namespace quellix {

// Owns the two instrument threads and is the main-thread end of their hand-overs. A thread is
// only ever ended through its requests and released once it has finished; a thread replaced by
// a new validation is asked to stop and the new one starts when the old has let go of the port,
// without the main thread waiting for it.
class InstrumentThreads : public QObject {
    Q_OBJECT
public:
    InstrumentThreads(RunState& state, const OperatorSettings& settings, ExchangeFactory factory,
                      QObject* parent = nullptr);
    // Stops what still runs, waiting a bounded time while events are processed.
    ~InstrumentThreads() override;

    TThread2401* Thread2401() const { return fThread2401.get(); }
    TThread2000* Thread2000() const { return fThread2000.get(); }

    // Creates the instrument's thread on port and starts it once no earlier thread of that
    // instrument runs; an earlier one is asked to stop. The multimeter's starts paused.
    void StartSourceMeter(const std::string& port);
    void StartMultimeter(const std::string& port);

    // Asks the instrument's thread to stop and waits, processing events, until it has let go
    // of the port or timeoutMS has passed: a validation then has the port to itself.
    void StopSourceMeter(int timeoutMS);
    void StopMultimeter(int timeoutMS);

    // Releases each current thread that reports itself stopped and has finished.
    void ReleaseStopped();

    // The closing requests: a thread not started yet goes, the multimeter measures and stops,
    // the SourceMeter sets 0 uA and stops.
    void RequestStop();
    // Processes events until every thread is gone or timeoutMS has passed. Returns the names
    // of the instruments whose threads did not stop ("SourceMeter", "Multimeter"); those stay
    // owned here.
    std::vector<std::string> WaitStopped(int timeoutMS);
    // RequestStop, then WaitStopped.
    std::vector<std::string> StopAll(int timeoutMS);

    bool AnyRunning() const;
    // Replaced threads that have not finished yet.
    std::size_t Retiring() const { return fRetired2401.size() + fRetired2000.size(); }

    const ExchangeFactory& Factory() const { return fFactory; }

private:
    template <typename Thread> void Retire(std::unique_ptr<Thread>& thread);
    template <typename Thread>
    void Stop(std::unique_ptr<Thread>& thread, bool& pending, int timeoutMS);
    // A new thread on port in place of thread, pending until StartPending starts it.
    template <typename Thread>
    Thread& Create(std::unique_ptr<Thread>& thread, bool& pending, const std::string& port);
    void WaitForRetired(int timeoutMS);
    void StartPending();
    void Reap();

    RunState& fState;
    const OperatorSettings& fSettings;
    HandOverQueue fHandOvers;
    ExchangeFactory fFactory;
    std::unique_ptr<TThread2401> fThread2401;
    std::unique_ptr<TThread2000> fThread2000;
    bool fPending2401 = false;
    bool fPending2000 = false;
    // Replaced threads on their way out.
    std::vector<std::unique_ptr<TThread2401>> fRetired2401;
    std::vector<std::unique_ptr<TThread2000>> fRetired2000;
};

} // namespace quellix
