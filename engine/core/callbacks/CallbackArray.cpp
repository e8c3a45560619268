#include "engine/core/callbacks/CallbackArray.h"
#include "engine/core/logging/LogAssert.h"

void CallbackArrayBase::Register(AnyFunction function, void* userData, bool takesUserData)
{
    if (m_Count == kMaxCallback)
    {
        FatalErrorString("Callback registration failed. Increase kMaxCallback.");
        return;
    }
    m_Entries[m_Count] = Entry{function, userData, takesUserData};
    ++m_Count;
}

void CallbackArrayBase::Unregister(AnyFunction function, void* userData)
{
    for (uint32_t i = 0; i < m_Count; ++i)
    {
        if (m_Entries[i].function != function || m_Entries[i].userData != userData)
            continue;
        m_Entries[i] = Entry{nullptr, nullptr, false};
        if (m_InvokeDepth.load(std::memory_order_acquire) != 0)
        {
            // The invocation walks by index: leave the slot empty and compact when it ends.
            m_NeedsCompaction = true;
            return;
        }
        for (uint32_t j = i + 1; j < m_Count; ++j)
            m_Entries[j - 1] = m_Entries[j];
        --m_Count;
        m_Entries[m_Count] = Entry{nullptr, nullptr, false};
        return;
    }
}

bool CallbackArrayBase::Contains(AnyFunction function, void* userData) const
{
    for (uint32_t i = 0; i < m_Count; ++i)
    {
        if (m_Entries[i].function == function && m_Entries[i].userData == userData)
            return true;
    }
    return false;
}

void CallbackArrayBase::EndInvoke()
{
    // Compacting inside a nested invocation would shift entries under the outer one's index.
    if (m_InvokeDepth.fetch_sub(1, std::memory_order_acq_rel) != 1 || !m_NeedsCompaction)
        return;
    uint32_t kept = 0;
    for (uint32_t i = 0; i < m_Count; ++i)
    {
        if (m_Entries[i].function != nullptr)
            m_Entries[kept++] = m_Entries[i];
    }
    for (uint32_t i = kept; i < m_Count; ++i)
        m_Entries[i] = Entry{nullptr, nullptr, false};
    m_Count = kept;
    m_NeedsCompaction = false;
}
