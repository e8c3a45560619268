#include "game/session/levels/IWorldContent.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/session/levels/LevelAddress.h"

REDER_CLASS_BEGIN(IWorldContent, "", "IWorldContent")
    REDER_METHOD(LoadFor);
    REDER_METHOD(UnloadFor);
    REDER_METHOD(IsAvailableFor);
REDER_CLASS_END()
