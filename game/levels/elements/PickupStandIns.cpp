#include "game/levels/elements/PickupStandIns.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/framework/utils/GameUtils.h"
#include "game/levels/elements/PickupSpotElement.h"

namespace
{
Ref<RederEngine::GameObject> Cached(Ref<RederEngine::GameObject>& slot, const char* name)
{
    if (!RederEngine::Object::OperatorBool(slot))
        slot = GameUtils::LoadRegistryAsset<RederEngine::GameObject>(Str(name));
    return slot;
}
} // namespace

Ref<RederEngine::GameObject> PickupAssetsStandIn::PickupAsset()
{
    return Cached(StaticsOf<PickupAssetsStandIn>().pickup, kPickupName);
}

Ref<RederEngine::GameObject> PickupAssetsStandIn::MarkerAsset()
{
    return Cached(StaticsOf<PickupAssetsStandIn>().marker, kMarkerName);
}

void PickupAssetsStandIn::SetAssets(Ref<RederEngine::GameObject> pickup, Ref<RederEngine::GameObject> marker)
{
    Statics& statics = StaticsOf<PickupAssetsStandIn>();
    statics.pickup = pickup;
    statics.marker = marker;
}

void HudPickupHandOver::TakeOver(Ref<HomingPickup> pickup)
{
    if (!RederEngine::Object::OperatorBool(pickup))
        return;
    if (RederEngine::Object::OperatorBool(pickup->body))
        pickup->body->set_simulated(false);
    RederEngine::Object::Destroy(pickup->get_gameObject());
}

REDER_CLASS_BEGIN(PickupAssetsStandIn, "", "PickupAssetsStandIn")
    REDER_STATICS();
    REDER_STATIC_FIELD(pickup);
    REDER_STATIC_FIELD(marker);
    REDER_METHOD(PickupAsset);
    REDER_METHOD(MarkerAsset);
    REDER_METHOD(SetAssets);
REDER_CLASS_END()

REDER_CLASS_BEGIN(HudPickupHandOver, "", "HudPickupHandOver")
    REDER_METHOD(TakeOver);
REDER_CLASS_END()
