#include "game/world/effects/ParticleAutoDestroy.h"

#include <cmath>
#include "api/core/Random.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/framework/utils/GameUtils.h"

using RederEngine::ParticleSystem;
using RederEngine::Random;
using RederEngine::Vector3;

void ParticleAutoDestroy::Update()
{
    if (!system->get_isPlaying())
        GameUtils::DestroyFrom(this, get_gameObject());
}

REDER_CLASS_BEGIN(ParticleAutoDestroy, "", "ParticleAutoDestroy")
    REDER_FIELD(system);
    REDER_METHOD(Update);
REDER_CLASS_END()
