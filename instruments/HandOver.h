#pragma once

#include "model/OperatorSettings.h"
#include "model/RunState.h"

#include <QObject>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace quellix {

// The main thread's end of the instrument threads' hand-overs: a worker queues its work and
// waits until the main thread's event loop has run it. Everything passes through a mutex and a
// condition variable, never through Qt's own cross-thread calls, so the order of the two
// threads' accesses is plain to every checker. Lives on the main thread.
class HandOverQueue : public QObject {
    Q_OBJECT
public:
    explicit HandOverQueue(QObject* parent = nullptr) : QObject(parent) {}
    // Work still queued when the queue goes is not run; its worker wakes.
    ~HandOverQueue() override;
    HandOverQueue(const HandOverQueue&) = delete;
    HandOverQueue& operator=(const HandOverQueue&) = delete;

    // Called by a worker: runs work on the main thread and waits until it has run. False when
    // it never ran (the queue went away first).
    bool HandOverAndWait(const std::function<void()>& work);

private:
    struct Item {
        const std::function<void()>* work;
        bool done = false;
        bool ran = false;
    };
    Q_INVOKABLE void RunQueued();

    std::mutex fMutex;
    std::condition_variable fDone;
    std::deque<Item*> fQueued;
    bool fClosed = false;
};

// Where an instrument thread hands its results over: the queue its work runs through, the run
// state it feeds and the operator's settings it reads. The last two are only touched inside
// UpdateResults, on the main thread.
struct HandOverTarget {
    HandOverQueue* mainThread = nullptr;
    RunState* state = nullptr;
    const OperatorSettings* settings = nullptr;
};

// A worker's wait of up to ms that ends early once stop is set.
void SleepUnless(const std::atomic<bool>& stop, int ms);

// An instrument thread's pace: a paused thread hands over once a second; a pass whose reading
// failed at once (the port is gone) waits this long before the next, so a missing instrument
// does not spin the thread.
inline constexpr int kPausedLoopMS = 1000;
inline constexpr int kFailedPassPauseMS = 100;

} // namespace quellix
