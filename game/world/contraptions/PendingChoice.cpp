#include "game/world/contraptions/PendingChoice.h"

#include <limits>
#include <string>
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/session/context/GameContext.h"

void PendingChoice::ctor()
{
    items = System::Array<System::Object>::New(0);
    open = true;
    first = -1;
    second = -1;
    time = -1.0f;
}

void UnsetPoint::ctor()
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    point = {nan, nan, nan};
}

void PoolRelease::Release(Ref<RederEngine::Object> prefab, Ref<RederEngine::Object> instance)
{
    GameContext::get_Instance()->Recycle(prefab, instance, kPoolLimit);
}

REDER_CLASS_BEGIN(PendingChoice, "", "PendingChoice")
    REDER_FIELD(items);
    REDER_FIELD(open);
    REDER_FIELD(first);
    REDER_FIELD(second);
    REDER_FIELD(time);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(UnsetPoint, "", "UnsetPoint")
    REDER_FIELD(point);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_IsSet);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PoolRelease, "", "PoolRelease")
    REDER_METHOD(Release);
REDER_CLASS_END()
