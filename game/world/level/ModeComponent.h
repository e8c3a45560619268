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

// The director's mode component, a touch target: control scheme 0 adds the hero's touch control,
// 1 the oriented touch control (both mushroom grow targets). It reacts to touches while active,
// that is while a level runs and no blocking screen shows.
class ModeComponent : public TouchTarget
{
    REDER_CLASS(ModeComponent, TouchTarget);
    virtual void SetActive(bool active);
    // The switch between the player's touches and the hero; the base has none.
    virtual void SetInputEnabled(bool) {}
    // The part of the game the touches serve (5 the map and its menus) and that part's table.
    virtual void SetSection(int32_t index, Ref<System::Object> value);
    virtual Ref<System::Object> GetCarriedValue() { return carried; }
    virtual void TakeCarriedValue(Ref<System::Object> value) { carried = value; }
    // Re-issues a recorded gesture from the start point by the offset; the base draws nothing.
    virtual void ReplayGesture(Ref<System::Object>, int32_t, RederEngine::Vector2, RederEngine::Vector2) {}
    // An ended level takes no more commands from the player's touches.
    virtual void SetLevelActive(bool active);
    // A screen that takes every touch (a session screen of the map) holds the component back.
    virtual void SetBlocked(bool blocking);
    virtual int32_t get_LevelValue() { return levelValue; }
    virtual void set_LevelValue(int32_t value) { levelValue = value; }
    int32_t get_Section() { return section; }
    Ref<System::Object> get_SectionValue() { return sectionValue; }
    bool get_LevelActive() { return !levelEnded; }
    bool get_Blocked() { return blocked; }

    RederEngine::Color heroColor;
    int32_t levelValue;
    int32_t section;
    Ref<System::Object> sectionValue;
    bool blocked;
    bool levelEnded;

    Ref<System::ActionOf<LevelAddress>> levelChanged;
    Ref<System::Object> secondHandler;
    Ref<System::Object> carried;
};
