// The main thread's run loop of the Linux host, in place of the platform's. Input sources (the
// scripted input, a window) post input events that wait until the loop accepts input: at its next
// turn, or earlier when the host drains pending input right after a frame. Blocks posted to the
// main queue, at once or after a delay on the engine's clock, run at the first turn at which they
// are due, in the order they fall due.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

class HostRunLoop
{
public:
    using Task = std::function<void()>;

    // Any thread.
    void PostInput(Task handler);
    size_t GetPendingInputCount() const;
    // Handles the input already pending, in order, without waiting; input that the handlers post
    // waits for the next acceptance. Answers how many were handled.
    size_t AcceptPendingInput();

    // Main thread. owner lets a block be cancelled with its owner (CancelMainQueueBlocks).
    void PostToMainQueue(const void* owner, Task block, double delaySeconds = 0.0);
    void CancelMainQueueBlocks(const void* owner);
    size_t GetMainQueueCount() const { return m_Blocks.size(); }

    // One turn: the pending input, then the main-queue blocks due by now.
    void RunTurn();

    // While the application ignores interaction events, the host does not drain input after a
    // frame. The calls nest.
    void BeginIgnoringInteractionEvents() { ++m_IgnoringInteraction; }
    void EndIgnoringInteractionEvents();
    bool IsIgnoringInteractionEvents() const { return m_IgnoringInteraction > 0; }

    // Drops everything waiting (a test's or a run's end).
    void Reset();

private:
    struct Block
    {
        const void* owner;
        uint64_t dueNanoseconds;
        uint64_t order;
        Task task;
    };

    mutable std::mutex m_InputMutex;
    std::vector<Task> m_Input;
    std::vector<Block> m_Blocks;
    uint64_t m_NextOrder = 0;
    int32_t m_IgnoringInteraction = 0;
};

HostRunLoop& GetMainRunLoop();
