#include "game/framework/kinds/HitInfo.h"

#include <functional>
#include <thread>
#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"

REDER_CLASS_BEGIN(HitInfo, "", "HitInfo")
    REDER_FIELD(kind);
    REDER_FIELD(body);
    REDER_CONSTRUCTOR(void(int32_t, Ref<System::Object>));
REDER_CLASS_END()
