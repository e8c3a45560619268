#include "game/world/mechanics/StateParameter.h"
#include "game/world/mechanics/CharacterSpawnElement.h"

#include "api/core/Random.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/characters/core/AnimStatePlayer.h"
#include "game/characters/core/Character.h"
#include "game/characters/core/CharacterState.h"
#include "game/characters/core/CreatureBehaviour.h"
#include "game/director/context/PlatformPaths.h"
#include "game/director/context/GameConfig.h"
#include "game/framework/utils/GameUtils.h"
#include "game/world/level/RunSnapshot.h"
#include "game/world/level/SubMapHandler.h"
#include "game/world/level/LevelEndInfo.h"
#include "game/world/level/LevelRuntime.h"
#include "game/world/level/ModeComponent.h"
#include "game/world/elements/ElementMenuAttribute.h"
#include "game/world/mechanics/AttachmentRegistry.h"
#include "game/characters/body/HealthMeter.h"
#include "game/presentation/ui/SpawnedPickup.h"
#include "game/presentation/ui/PickupSpawner.h"

using RederEngine::Object;
using RederEngine::Transform;
using RederEngine::Vector3;

REDER_CLASS_BEGIN(StateParameter, "", "StateParameter")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(name);
    REDER_FIELD(value);
    REDER_FIELD(reference);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()
