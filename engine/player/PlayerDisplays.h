// The engine's list of displays as the host reports them: up to eight display handles (a freed
// slot holds null, so the indices scripts hold stay valid) with a pending-update flag each.
#pragma once
#include <cstdint>

inline constexpr int32_t kPlayerMaxDisplays = 8;

// The host's new list: handles gone from it free their slots, new ones take the first free slot
// or are appended while there is room, the rest are dropped. Queues the display-list event.
void PlayerUpdateDisplayList(void* const* handles, int32_t count);
// The display's surface is up to date.
void PlayerDisplayUpdated(void* handle);

// The list as it stands: slots 0 .. GetPlayerDisplayCount() - 1.
int32_t GetPlayerDisplayCount();
void* GetPlayerDisplay(int32_t index);
bool IsPlayerDisplayPending(int32_t index);
// Marks a display as waiting for its surface (a resolution request); false for an unknown handle.
bool SetPlayerDisplayPending(void* handle);
// The display-list event: true once after each update.
bool TakePlayerDisplayListChanged();
// The managed RederEngine.Display rebuilds its list from the handles ("RecreateDisplayList");
// after a change its listeners hear of it too ("FireDisplaysUpdated"). Nothing while scripting
// is down.
void SendPlayerDisplayListToScripts(bool changed);
// The platform-events step: a queued display-list event reaches the scripts once. True when one did.
bool DeliverPlayerDisplayListChange();
void ResetPlayerDisplays();
