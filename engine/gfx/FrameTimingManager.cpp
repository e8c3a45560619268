#include "engine/gfx/FrameTimingManager.h"

#include <algorithm>

uint32_t FrameTimingManager::GetLatestTimings(uint32_t count, FrameTimingEntry* out)
{
    std::lock_guard<std::mutex> lock(m_EntriesMutex);
    const uint32_t copied = out == nullptr ? 0 : std::min(count, m_FilledEntries);
    std::copy(m_Entries, m_Entries + copied, out);
    return copied;
}
