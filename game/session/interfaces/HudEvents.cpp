#include "game/session/interfaces/HudEvents.h"

namespace HudEvents
{
namespace
{
HudEventHandlers& Handlers()
{
    static HudEventHandlers handlers;
    return handlers;
}
} // namespace

void Subscribe(const HudEventHandlers& handlers)
{
    Handlers() = handlers;
}

void ItemCollected(const Ref<LevelRuntime>& level, float x, float y, float z)
{
    if (Handlers().itemCollected)
        Handlers().itemCollected(level, x, y, z);
}

bool PickupTaken(const Ref<LevelRuntime>& level, const Ref<RederEngine::GameObject>& pickup)
{
    return Handlers().pickupTaken && Handlers().pickupTaken(level, pickup);
}

void SpecialShown(const Ref<LevelRuntime>& level, const Ref<SpecialPickup>& pickup)
{
    if (Handlers().specialShown)
        Handlers().specialShown(level, pickup);
}

void TallyCollected(const Ref<LevelRuntime>& level, float x, float y, float z)
{
    if (Handlers().tallyCollected)
        Handlers().tallyCollected(level, x, y, z);
}

bool FirstOverlayShown()
{
    return Handlers().firstOverlayShown && Handlers().firstOverlayShown();
}

void Pulse()
{
    if (Handlers().pulse)
        Handlers().pulse();
}
} // namespace HudEvents
