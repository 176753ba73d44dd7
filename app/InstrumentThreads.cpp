#include "app/InstrumentThreads.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <algorithm>

namespace quellix {

InstrumentThreads::InstrumentThreads(RunState& state, const OperatorSettings& settings,
                                     ExchangeFactory factory, QObject* parent)
    : QObject(parent), fState(state), fSettings(settings), fFactory(std::move(factory)) {}

InstrumentThreads::~InstrumentThreads() {
    // The threads read the run state in their hand-overs: none may outlive this. Every wait in
    // a worker is bounded, so this ends; events keep flowing so no hand-over waits in vain.
    StopAll(5000);
    while (AnyRunning()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

template <typename Thread> void InstrumentThreads::Retire(std::unique_ptr<Thread>& thread) {
    if (!thread) return;
    thread->SetToStopEx(true);
    if constexpr (std::is_same_v<Thread, TThread2000>)
        fRetired2000.push_back(std::move(thread));
    else
        fRetired2401.push_back(std::move(thread));
}

void InstrumentThreads::WaitForRetired(int timeoutMS) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (Retiring() > 0 && elapsed.elapsed() < timeoutMS) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        Reap();
        QThread::msleep(2);
    }
}

template <typename Thread>
void InstrumentThreads::Stop(std::unique_ptr<Thread>& thread, bool& pending, int timeoutMS) {
    if (pending) {
        thread.reset();
        pending = false;
    }
    Retire(thread);
    WaitForRetired(timeoutMS);
}

void InstrumentThreads::StopSourceMeter(int timeoutMS) {
    Stop(fThread2401, fPending2401, timeoutMS);
}

void InstrumentThreads::StopMultimeter(int timeoutMS) {
    Stop(fThread2000, fPending2000, timeoutMS);
}

template <typename Thread>
Thread& InstrumentThreads::Create(std::unique_ptr<Thread>& thread, bool& pending,
                                  const std::string& port) {
    Retire(thread);
    thread = std::make_unique<Thread>(HandOverTarget{&fHandOvers, &fState, &fSettings}, fFactory);
    thread->Port = port;
    connect(thread.get(), &QThread::finished, this, &InstrumentThreads::Reap, Qt::QueuedConnection);
    pending = true;
    return *thread;
}

void InstrumentThreads::StartSourceMeter(const std::string& port) {
    Create(fThread2401, fPending2401, port);
    StartPending();
}

void InstrumentThreads::StartMultimeter(const std::string& port) {
    Create(fThread2000, fPending2000, port).SetToPauseEx(true);
    StartPending();
}

void InstrumentThreads::Reap() {
    auto finished = [](const auto& t) { return t->IsStopped() && t->isFinished(); };
    std::erase_if(fRetired2401, finished);
    std::erase_if(fRetired2000, finished);
    StartPending();
}

void InstrumentThreads::StartPending() {
    // Never two threads on one port: a new thread waits until its predecessor has finished.
    if (fPending2401 && fThread2401 && fRetired2401.empty()) {
        fPending2401 = false;
        fThread2401->start();
    }
    if (fPending2000 && fThread2000 && fRetired2000.empty()) {
        fPending2000 = false;
        fThread2000->start();
    }
}

void InstrumentThreads::ReleaseStopped() {
    if (fThread2000 && fThread2000->IsStopped() && fThread2000->isFinished()) fThread2000.reset();
    if (fThread2401 && fThread2401->IsStopped() && fThread2401->isFinished()) fThread2401.reset();
}

bool InstrumentThreads::AnyRunning() const {
    auto running = [](const auto& t) { return t && t->isRunning(); };
    return running(fThread2401) || running(fThread2000) ||
           std::any_of(fRetired2401.begin(), fRetired2401.end(), running) ||
           std::any_of(fRetired2000.begin(), fRetired2000.end(), running);
}

void InstrumentThreads::RequestStop() {
    // A thread created but never started has nothing to stop.
    if (fPending2401) fThread2401.reset();
    if (fPending2000) fThread2000.reset();
    fPending2401 = fPending2000 = false;
    if (fThread2000) {
        fThread2000->SetToPauseEx(false);
        fThread2000->SetToStopEx(true);
    }
    if (fThread2401) {
        fThread2401->SetModeEx(TMode::SetCurrent);
        fState.GSCurrentMicroA = 0;
        fThread2401->SetToStopEx(true);
    }
}

std::vector<std::string> InstrumentThreads::StopAll(int timeoutMS) {
    RequestStop();
    return WaitStopped(timeoutMS);
}

std::vector<std::string> InstrumentThreads::WaitStopped(int timeoutMS) {
    // The workers may be waiting in a hand-over: keep the events going while they finish.
    QElapsedTimer elapsed;
    elapsed.start();
    while (AnyRunning() && elapsed.elapsed() < timeoutMS) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    QCoreApplication::processEvents();
    Reap();
    ReleaseStopped();
    std::vector<std::string> left;
    if (fThread2401 || !fRetired2401.empty()) left.push_back("SourceMeter");
    if (fThread2000 || !fRetired2000.empty()) left.push_back("Multimeter");
    return left;
}

} // namespace quellix
