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

class SubMapHandler final : public DelegateOf<SubMapHandler, bool(int32_t, bool)>
{
    REDER_CLASS(SubMapHandler, System::MulticastDelegate);
};
class CheckpointHandler final : public DelegateOf<CheckpointHandler, void(Ref<CheckpointElement>)>
{
    REDER_CLASS(CheckpointHandler, System::MulticastDelegate);
};
class PermissionHandler final : public DelegateOf<PermissionHandler, bool(Ref<System::PredicateOf<RunSnapshot>>)>
{
    REDER_CLASS(PermissionHandler, System::MulticastDelegate);
};
class ItemNoticeHandler final : public DelegateOf<ItemNoticeHandler, void(int32_t, int32_t)>
{
    REDER_CLASS(ItemNoticeHandler, System::MulticastDelegate);
};
