// What the level tells the heads-up display: an item or a tally flying into the overlays' rows, a
// special pickup shown in its slot, a pulse. The level raises these without naming the display;
// the UI manager subscribes its handlers (UIManager::SubscribeHudEvents, which the game's assembly
// calls), and without it nothing is shown.
#pragma once
#include "engine/scripting/runtime/Ref.h"

class LevelRuntime;
class SpecialPickup;
namespace RederEngine
{
class GameObject;
}

struct HudEventHandlers
{
    void (*itemCollected)(const Ref<LevelRuntime>& level, float x, float y, float z) = nullptr;
    bool (*pickupTaken)(const Ref<LevelRuntime>& level, const Ref<RederEngine::GameObject>& pickup) = nullptr;
    void (*specialShown)(const Ref<LevelRuntime>& level, const Ref<SpecialPickup>& pickup) = nullptr;
    void (*tallyCollected)(const Ref<LevelRuntime>& level, float x, float y, float z) = nullptr;
    bool (*firstOverlayShown)() = nullptr;
    void (*pulse)() = nullptr;
};

namespace HudEvents
{
void Subscribe(const HudEventHandlers& handlers);
// An item flies from the point into the second overlay's row.
void ItemCollected(const Ref<LevelRuntime>& level, float x, float y, float z);
// The display takes a collected pickup over: its item flies from the pickup's place into the second
// overlay's row and the pickup
// is destroyed when the flight is done. False when no display takes it.
bool PickupTaken(const Ref<LevelRuntime>& level, const Ref<RederEngine::GameObject>& pickup);
// A special pickup flies into its slot of the first overlay's row.
void SpecialShown(const Ref<LevelRuntime>& level, const Ref<SpecialPickup>& pickup);
// A tally's icon flies from the point into the second overlay's row.
void TallyCollected(const Ref<LevelRuntime>& level, float x, float y, float z);
// The first overlay is there to take items and special pickups.
bool FirstOverlayShown();
// The display pulses, as when a heart is refused.
void Pulse();
} // namespace HudEvents
