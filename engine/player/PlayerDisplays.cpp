#include "engine/player/PlayerDisplays.h"
#include <algorithm>
#include <utility>

namespace
{
void* s_PlayerDisplays[kPlayerMaxDisplays] = {};
bool s_PlayerDisplayPending[kPlayerMaxDisplays] = {};
int32_t s_PlayerDisplayCount = 0;
bool s_PlayerDisplayListChanged = false;

int32_t PlayerDisplaySlotOf(void* handle)
{
    for (int32_t i = 0; i < s_PlayerDisplayCount; ++i)
        if (handle != nullptr && s_PlayerDisplays[i] == handle)
            return i;
    return -1;
}
} // namespace

void PlayerUpdateDisplayList(void* const* handles, int32_t count)
{
    if (handles == nullptr || count < 0)
        count = 0;
    for (int32_t i = 0; i < s_PlayerDisplayCount; ++i)
        if (std::find(handles, handles + count, s_PlayerDisplays[i]) == handles + count)
            s_PlayerDisplays[i] = nullptr;
    for (int32_t i = 0; i < count; ++i)
    {
        if (handles[i] == nullptr || PlayerDisplaySlotOf(handles[i]) >= 0)
            continue;
        void** freeSlot = std::find(s_PlayerDisplays, s_PlayerDisplays + s_PlayerDisplayCount, nullptr);
        if (freeSlot != s_PlayerDisplays + s_PlayerDisplayCount)
            *freeSlot = handles[i];
        else if (s_PlayerDisplayCount < kPlayerMaxDisplays)
            s_PlayerDisplays[s_PlayerDisplayCount++] = handles[i];
    }
    std::fill(s_PlayerDisplayPending, s_PlayerDisplayPending + kPlayerMaxDisplays, false);
    s_PlayerDisplayListChanged = true;
}

void PlayerDisplayUpdated(void* handle)
{
    if (const int32_t slot = PlayerDisplaySlotOf(handle); slot >= 0)
        s_PlayerDisplayPending[slot] = false;
}

int32_t GetPlayerDisplayCount()
{
    return s_PlayerDisplayCount;
}

void* GetPlayerDisplay(int32_t index)
{
    return index >= 0 && index < s_PlayerDisplayCount ? s_PlayerDisplays[index] : nullptr;
}

bool IsPlayerDisplayPending(int32_t index)
{
    return index >= 0 && index < s_PlayerDisplayCount && s_PlayerDisplayPending[index];
}

bool SetPlayerDisplayPending(void* handle)
{
    const int32_t slot = PlayerDisplaySlotOf(handle);
    if (slot < 0)
        return false;
    s_PlayerDisplayPending[slot] = true;
    return true;
}

bool TakePlayerDisplayListChanged()
{
    return std::exchange(s_PlayerDisplayListChanged, false);
}

void ResetPlayerDisplays()
{
    std::fill(s_PlayerDisplays, s_PlayerDisplays + kPlayerMaxDisplays, nullptr);
    std::fill(s_PlayerDisplayPending, s_PlayerDisplayPending + kPlayerMaxDisplays, false);
    s_PlayerDisplayCount = 0;
    s_PlayerDisplayListChanged = false;
}
