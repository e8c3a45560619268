#include "platform/linux/host/RunLoop.h"
#include <algorithm>
#include <cmath>
#include "engine/core/time/Clock.h"

void HostRunLoop::PostInput(Task handler)
{
    std::lock_guard<std::mutex> lock(m_InputMutex);
    m_Input.push_back(std::move(handler));
}

size_t HostRunLoop::GetPendingInputCount() const
{
    std::lock_guard<std::mutex> lock(m_InputMutex);
    return m_Input.size();
}

size_t HostRunLoop::AcceptPendingInput()
{
    // Handlers run outside the lock: they may post more input, which waits for the next turn.
    std::vector<Task> pending;
    {
        std::lock_guard<std::mutex> lock(m_InputMutex);
        pending.swap(m_Input);
    }
    for (Task& handler : pending)
        handler();
    return pending.size();
}

void HostRunLoop::PostToMainQueue(const void* owner, Task block, double delaySeconds)
{
    const double delay = std::isfinite(delaySeconds) && delaySeconds > 0.0 ? std::min(delaySeconds, 1e9) : 0.0;
    const uint64_t due = GetClock().GetNanoseconds() + uint64_t(std::llround(delay * 1e9));
    m_Blocks.push_back(Block{owner, due, m_NextOrder++, std::move(block)});
}

void HostRunLoop::CancelMainQueueBlocks(const void* owner)
{
    std::erase_if(m_Blocks, [owner](const Block& block) { return block.owner == owner; });
}

void HostRunLoop::RunTurn()
{
    AcceptPendingInput();
    // Blocks due at the start of the turn run one at a time, earliest first, each taken out before
    // it runs, so that a block may cancel others; blocks posted meanwhile wait for a later turn.
    const uint64_t now = GetClock().GetNanoseconds();
    const uint64_t postedBefore = m_NextOrder;
    for (;;)
    {
        auto next = m_Blocks.end();
        for (auto it = m_Blocks.begin(); it != m_Blocks.end(); ++it)
        {
            if (it->dueNanoseconds > now || it->order >= postedBefore)
                continue;
            if (next == m_Blocks.end() || it->dueNanoseconds < next->dueNanoseconds ||
                (it->dueNanoseconds == next->dueNanoseconds && it->order < next->order))
                next = it;
        }
        if (next == m_Blocks.end())
            return;
        Task task = std::move(next->task);
        m_Blocks.erase(next);
        task();
    }
}

void HostRunLoop::EndIgnoringInteractionEvents()
{
    if (m_IgnoringInteraction > 0)
        --m_IgnoringInteraction;
}

void HostRunLoop::Reset()
{
    {
        std::lock_guard<std::mutex> lock(m_InputMutex);
        m_Input.clear();
    }
    m_Blocks.clear();
    m_IgnoringInteraction = 0;
}

HostRunLoop& GetMainRunLoop()
{
    static HostRunLoop s_RunLoop;
    return s_RunLoop;
}
