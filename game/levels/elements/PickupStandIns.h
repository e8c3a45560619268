// What the pickup spots use of their neighbours, standing in until those arrive: the pickup and
// marker assets of the asset registry, and the heads-up display taking a collected pickup over.
#pragma once
#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ManagedObject.h"

class HomingPickup;

class PickupAssetsStandIn final : public System::Object
{
    REDER_CLASS(PickupAssetsStandIn, System::Object);
    static constexpr const char* kPickupName = "Pickup";
    static constexpr const char* kMarkerName = "PickupMarker";

    struct Statics
    {
        Ref<RederEngine::GameObject> pickup;
        Ref<RederEngine::GameObject> marker;
    };

    // Each loaded by name on first use, again once the kept one is gone.
    static Ref<RederEngine::GameObject> PickupAsset();
    static Ref<RederEngine::GameObject> MarkerAsset();
    static void SetAssets(Ref<RederEngine::GameObject> pickup, Ref<RederEngine::GameObject> marker);
};

class HudPickupHandOver final : public System::Object
{
    REDER_CLASS(HudPickupHandOver, System::Object);
    // The display's animation from the pickup's place is not drawn yet: the body stops and the
    // pickup object goes at once.
    static void TakeOver(Ref<HomingPickup> pickup);
};
