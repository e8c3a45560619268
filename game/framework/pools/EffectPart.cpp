#include "game/framework/pools/EffectPart.h"

#include "api/core/Application.h"
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"

using RederEngine::Transform;

REDER_CLASS_BEGIN(EffectPart, "", "EffectPart")
    REDER_METHOD(IsLooping);
    REDER_METHOD(Play);
    REDER_METHOD(Stop);
    REDER_METHOD(Pause);
    REDER_METHOD(IsPlaying);
    REDER_METHOD(GetColor);
    REDER_METHOD(SetColor);
REDER_CLASS_END()

REDER_CLASS_BEGIN(EffectReleaseHandler, "", "EffectReleaseHandler")
REDER_CLASS_END()
