#include "engine/player/PlayerDisplays.h"
#include <algorithm>
#include <cstring>
#include <utility>
#include "engine/scripting/ManagedMethodCall.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/lookup/ModuleLookupTables.h"
#include "engine/scripting/runtime/ManagedArray.h"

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

// A static method of the core module; exceptions are the call's to log.
void InvokeDisplayMethod(int32_t slot, System::ArrayBase* argument)
{
    ManagedMethod* method = GetCoreModuleLookupTable()[slot].method;
    if (method == nullptr)
        return;
    ManagedMethodCall call(method);
    if (argument != nullptr)
        call.AddArray(argument);
    System::Object* exception = nullptr;
    call.Invoke(&exception);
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

void SendPlayerDisplayListToScripts(bool changed)
{
    if (FindMonoManager() == nullptr)
        return;
    // Freed slots go as null handles, so the indices scripts hold stay valid.
    System::ArrayBase* handles = NewManagedArray(GetCommonManagedClasses().intPtr, uint32_t(s_PlayerDisplayCount));
    std::memcpy(handles->Data(), s_PlayerDisplays, size_t(s_PlayerDisplayCount) * sizeof(void*));
    InvokeDisplayMethod(kCore_Display_RecreateDisplayList, handles);
    if (changed)
        InvokeDisplayMethod(kCore_Display_FireDisplaysUpdated, nullptr);
}

bool DeliverPlayerDisplayListChange()
{
    if (!TakePlayerDisplayListChanged())
        return false;
    SendPlayerDisplayListToScripts(true);
    return true;
}

void ResetPlayerDisplays()
{
    std::fill(s_PlayerDisplays, s_PlayerDisplays + kPlayerMaxDisplays, nullptr);
    std::fill(s_PlayerDisplayPending, s_PlayerDisplayPending + kPlayerMaxDisplays, false);
    s_PlayerDisplayCount = 0;
    s_PlayerDisplayListChanged = false;
}
