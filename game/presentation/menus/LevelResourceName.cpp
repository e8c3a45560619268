#include "game/presentation/menus/LevelResourceName.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/session/levels/LevelDatabase.h"
#include "game/world/content/ResourceSelector.h"

void LevelResourceName::Open(const Ref<World>& world, const Ref<System::ActionOf<bool>>& onDone, const Ref<System::Action>& onLoaded)
{
    if (!IsSet())
    {
        if (onDone)
            onDone->Invoke(false);
        return;
    }
    LevelDatabase::get_Instance()->OpenLevel(world, name, onDone, onLoaded);
}

bool LevelResourceName::NeedsDownload(const Ref<World>& world)
{
    return IsSet() && !world->get_Resources()->IsAvailable(name);
}

REDER_CLASS_BEGIN(LevelResourceName, "", "LevelResourceName")
    REDER_FIELD(name);
    REDER_METHOD(IsSet);
    REDER_METHOD(Open);
    REDER_METHOD(NeedsDownload);
REDER_CLASS_END()
