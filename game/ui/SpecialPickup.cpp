#include "game/ui/SpecialPickup.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/framework/director/GameDirector.h"
#include "game/levels/LevelRuntime.h"

bool SpecialPickup::Report()
{
    Ref<GameDirector> director = GameDirector::get_Instance();
    Ref<LevelRuntime> level = RederEngine::Object::OperatorBool(director) ? director->get_CurrentLevel() : nullptr;
    return RederEngine::Object::OperatorBool(level) && level->CollectSpecialPickup(this);
}

REDER_CLASS_BEGIN(SpecialPickup, "", "SpecialPickup")
    REDER_IMPLEMENTS(SecretItem);
    REDER_METHOD(get_SecretId);
    REDER_FIELD(slot);
    REDER_FIELD(collectible);
    REDER_METHOD(Report);
REDER_CLASS_END()
