#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Color.h"
#include "api/core/math/Quaternion.h"
#include "api/core/math/Vector3.h"
#include "api/physics2d/Collider2D.h"
#include "api/physics2d/Collision2D.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/characters/core/HurtState.h"
#include "game/characters/core/HitPointState.h"
#include "game/characters/states/WalkArgs.h"

class AnimationPlayState;
class Character;
class CharacterBody;
class CreatureBehaviour;
class DamageSource;
class DeviceState;
class GroundPoundState;
class HealthMeter;
class Hero;
class HeroAirState;
class HoldState;
class LaunchState;
class MoveTargetState;
class MushroomPiece;
class PoseAnimStatePlayer;
class PoseElementState;
class PoseMeshRenderer;
class IPoseAnimator;
class SurfaceState;
class TimedEnableGroups;
class WaitAction;
class WallState;

struct DamageCause
{
    static constexpr const char* kText = "hero";
    int32_t kind;
    Ref<System::String> text;
    static DamageCause Make(int32_t kind);
};
REDER_VALUE_TYPE(DamageCause);

struct TakeDamageParams
{
    Ref<Hero> chr;
    DamageCause source;
    int32_t amount;
};
REDER_VALUE_TYPE(TakeDamageParams);

struct HeroHitReport
{
    static constexpr int32_t kHurt = 4;
    static constexpr int32_t kDied = 5;
    Ref<Hero> hero;
    int32_t kind;
    Ref<System::String> text;
    bool fatal;
    bool flag2;
    int32_t value;
};
REDER_VALUE_TYPE(HeroHitReport);

class HeroHitHandler final : public DelegateOf<HeroHitHandler, void(HeroHitReport)>
{
    REDER_CLASS(HeroHitHandler, System::MulticastDelegate);
};
