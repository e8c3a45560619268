#pragma once
#include "game/world/mechanics/OffscreenTracker.h"
#include <cmath>
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Vector2.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "engine/scripting/runtime/ManagedHashSet.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "api/core/math/Color.h"
#include "api/core/math/Rect.h"
#include "game/director/flow/LevelRunState.h"
#include "game/director/values/ValueStore.h"
#include "game/framework/timing/TimerService.h"
#include "game/director/values/GoalTracker.h"
#include "game/services/input/TouchTarget.h"
#include "game/world/level/CheckpointElement.h"
#include "game/world/level/ExitElement.h"
#include "game/world/level/LevelAddress.h"
#include "game/world/level/LevelSpace.h"
#include "game/world/level/LevelElement.h"
#include "game/world/level/ObjectOperationsElement.h"
#include "game/world/level/LevelInterface.h"
#include "game/characters/states/WalkArgs.h"
#include "game/characters/core/HeroHitReport.h"
#include "game/characters/core/Hero.h"
#include "game/world/level/RunSnapshot.h"

class BackgroundSource;
class CommandIndicator;
class DamageSource;
class GoalResult;
class LevelRuntime;
class LevelSnapshot;
class LevelStateRegistry;
class PooledPiece;
class RewardBurstPool;
class PieceEffectSettings;
class ModeComponent;
class PickupSpotElement;
class SpecialPickup;
class PrefabSetAsset;

// How a level ended: the runtime, the saved statistics (none yet), whether the end is immediate
// (type 3 only) and the type.
class LevelEndInfo final : public System::Object
{
    REDER_CLASS(LevelEndInfo, System::Object);
    Ref<LevelRuntime> runtime;
    Ref<System::Object> results;
    bool immediate;
    uint8_t endType;
};

class LevelEndHandler final : public DelegateOf<LevelEndHandler, void(Ref<LevelEndInfo>)>
{
    REDER_CLASS(LevelEndHandler, System::MulticastDelegate);
};

// The failure kind.
class LevelOutcomeHandler final : public DelegateOf<LevelOutcomeHandler, void(int32_t)>
{
    REDER_CLASS(LevelOutcomeHandler, System::MulticastDelegate);
};

// Changes a carried snapshot; true when it changed it.
class SnapshotUpdater final : public DelegateOf<SnapshotUpdater, bool(Ref<RunSnapshot>)>
{
    REDER_CLASS(SnapshotUpdater, System::MulticastDelegate);
};
