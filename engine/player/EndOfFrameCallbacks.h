// Work handed to the main thread for the end of a frame, from any thread. The graphics caches free
// a replaced table this way once no frame can still read it. Two queues alternate: the current one
// runs at the end of this frame, the other at the end of the next.
#pragma once
#include <atomic>
#include <cstdint>

class AtomicQueue;

// An object that runs once at the end of a frame; Invoke disposes of the object when it is done.
class EndOfFrameCallback
{
public:
    virtual void Invoke() = 0;
    virtual ~EndOfFrameCallback() = default;
};

class EndOfFrameCallbackState
{
public:
    EndOfFrameCallbackState();
    // Runs every callback still waiting on either queue, then frees the queues.
    ~EndOfFrameCallbackState();
    EndOfFrameCallbackState(const EndOfFrameCallbackState&) = delete;
    EndOfFrameCallbackState& operator=(const EndOfFrameCallbackState&) = delete;

    // Any thread, never blocks.
    void Register(EndOfFrameCallback* callback, bool nextFrame);
    // Main thread: runs the current queue until it is empty (callbacks queued on it meanwhile
    // included), then makes the other queue current.
    void Trigger();

private:
    std::atomic<int32_t> m_CurrentIndex;
    AtomicQueue* m_Queues[2];
};

// The engine's queues, created by the run-time initialisers and emptied by the run-time clean-up.
void RegisterEndOfFrameCallback(EndOfFrameCallback* callback, bool nextFrame);
void TriggerEndOfFrameCallbacks();
