#include "game/world/content/SpawnRegistry.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/framework/utils/GameUtils.h"

Ref<SpawnRegistry> SpawnRegistry::get_Instance()
{
    Statics& statics = StaticsOf<SpawnRegistry>();
    if (!RederEngine::Object::OperatorBool(statics.instance))
        statics.instance = GameUtils::LoadAssetByName<SpawnRegistry>(Str(kAssetName));
    return statics.instance;
}

REDER_CLASS_BEGIN(SpawnRegistry, "", "SpawnRegistry")
    REDER_STATICS();
    REDER_STATIC_FIELD(instance);
    REDER_METHOD(get_Instance);
REDER_CLASS_END()
