// Hero: the component of the player-controlled character. It is not a Character itself: it sits
// beside the hero's Character and drives it, turning the player's commands into walks, jumps,
// launches and abilities, and adding gear, health with a protection effect, hazards, hit and death
// reports, and sound events.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Color.h"
#include "api/core/math/Quaternion.h"
#include "api/core/math/Vector3.h"
#include "api/physics2d/Collider2D.h"
#include "api/physics2d/Collision2D.h"
#include "api/particles/ParticleSystem.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/characters/states/HurtState.h"
#include "game/characters/states/WalkArgs.h"
#include "game/characters/hero/HeroHitReport.h"
#include "api/core/GameObject.h"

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
class PrefabPool;
class PoseElementState;
class PoseMeshRenderer;
class IPoseAnimator;
class SurfaceState;
class TimedEnableGroups;
class WaitAction;
class WallState;

class HeroUseHandler final : public DelegateOf<HeroUseHandler, void(Ref<Hero>)>
{
    REDER_CLASS(HeroUseHandler, System::MulticastDelegate);
};
class PoundLandedHandler final : public DelegateOf<PoundLandedHandler, void(Ref<GroundPoundState>)>
{
    REDER_CLASS(PoundLandedHandler, System::MulticastDelegate);
};

// What a throw gear throws with; it answers whether it can be used now.
class GearTool : public RederEngine::MonoBehaviour
{
    REDER_CLASS(GearTool, RederEngine::MonoBehaviour);
    virtual bool CanUse() { return get_isActiveAndEnabled(); }
};

class Hero final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(Hero, RederEngine::MonoBehaviour);

public:
    static constexpr int32_t kCommandNotTaken = 0;
    static constexpr int32_t kCommandNoEffect = 1;
    static constexpr int32_t kCommandDone = 2;
    static constexpr float kProtectionLostSeconds = 1.15f;
    static constexpr float kHazardDamage = 10000.0f;
    static constexpr int32_t kHazardKind = 23;

    // Gear shown as parts of the pose-animated model.
    class Gear : public System::Object
    {
        REDER_CLASS(Gear, System::Object);
        void ResolveParts(Ref<PoseMeshRenderer> renderer);
        void SetVisible(bool visible);
        Ref<System::Collections::Generic::List<System::String>> partNames;
        Ref<System::Array<PoseElementState>> parts;
    };
    class ThrowGear final : public Gear
    {
        REDER_CLASS(ThrowGear, Gear);
        bool CanUse();
        Ref<GearTool> tool;
        uint32_t switchState;
    };
    class PoundGear final : public Gear
    {
        REDER_CLASS(PoundGear, Gear);
        void ResolveParts(Ref<PoseMeshRenderer> renderer);
        void SetEquipped(bool on, Ref<GroundPoundState> groundPound);
        void PlayStartEffect() { TriggerEffect(startEffect); }
        void PlayLandEffect() { TriggerEffect(landEffect); }
        static void TriggerEffect(Ref<RederEngine::Component> effect);
        bool usable;
        Ref<RederEngine::Behaviour> poundEffect;
        int32_t landingEffectIndex;
        uint32_t switchState;
        Ref<RederEngine::Component> landEffect;
        Ref<RederEngine::Component> startEffect;
    };
    class ThrowGearChangedEvent final : public DelegateOf<ThrowGearChangedEvent, void(Ref<PoseElementState>)>
    {
        REDER_CLASS(ThrowGearChangedEvent, System::MulticastDelegate);
    };

    void ctor();
    void Start();
    void Update();
    // The developer controls: flying on the left modifier with the arrows and the pad's stick,
    // level navigation on P/N and the bumpers, god mode on both modifiers held (once a second) or G.
    void ReadInput();
    // Which restart the navigation keys ask for this frame (the first match only).
    enum class LevelJump
    {
        None,
        LevelStart,
        LevelEnd,
        PreviousCheckpoint,
        NextCheckpoint,
    };
    static LevelJump ReadLevelJump(bool leftModifier, bool rightModifier);

    // The character graph.
    Ref<Character> get_Character();
    Ref<CreatureBehaviour> get_Body();
    Ref<CharacterBody> get_CharacterBody();
    Ref<RederEngine::Rigidbody2D> get_BodyRigidbody();
    Ref<RederEngine::Transform> get_Model();
    // Null when the character's player is of another kind.
    Ref<PoseAnimStatePlayer> get_PoseAnimStatePlayer();
    Ref<IPoseAnimator> get_PoseTarget();
    Ref<MoveTargetState> get_WalkState();
    Ref<HealthMeter> get_Health();

    RederEngine::Vector2 get_Velocity();
    RederEngine::Vector3 get_FrontPoint();
    void SetFrontPoint(float x, float y, float z);
    RederEngine::Vector3 get_ModelPosition();
    RederEngine::Vector3 get_ModelLocalPosition();
    RederEngine::Quaternion get_ModelLocalRotation();
    void set_ModelLocalRotation(RederEngine::Quaternion value);
    RederEngine::Vector3 get_ModelLocalScale();
    void set_ModelLocalScale(RederEngine::Vector3 value);
    bool get_BodyWalkFlag();
    bool IsGrounded();
    bool IsDeviceActive();
    void ReleaseDevice();
    bool IsIdleOrWalking();
    bool CanBeInterruptedAt();
    // The hero has no ability holder of its own: interruptible at its level is all it takes.
    bool CanAct() { return CanBeInterruptedAt(); }
    bool CanAirJump() { return airJumpEnabled && airJumps > 0; }
    int32_t get_MaxHealth();
    int32_t get_CurrentHealth();
    void SetHealth(int32_t value);
    bool IsDead() { return get_CurrentHealth() == 0; }
    WalkArgs get_LastMoveCommand();
    bool get_GodMode() { return godMode; }
    void set_GodMode(bool value) { godMode = value; }
    int32_t get_ThrowGearIndex() { return throwGearIndex; }
    int32_t get_PoundGearIndex() { return poundGearIndex; }
    Ref<ThrowGear> get_CurrentThrowGear();
    Ref<PoundGear> get_CurrentPoundGear();
    bool get_PoundGearUsable();
    static Ref<Hero> FromComponent(Ref<RederEngine::Component> component);
    static Ref<Hero> FromCollider(Ref<RederEngine::Collider2D> collider);
    static Ref<Hero> FromCollision(Ref<RederEngine::Collision2D> collision);

    // Commands and movement (HeroCommands.cpp).
    int32_t HandleCommand(WalkArgs command);
    int32_t Jump(WalkArgs command);
    bool DoubleJump(float dx, float dy);
    void Bounce();
    // The first range of the hero's pose animations at the given speed, when the character lets
    // the hero's animation state in; false when refused.
    bool RunFirstAction(float speed);
    void Launch(float lockTime);
    bool OnLaunchContact(Ref<System::Object> sender, Ref<System::Object> other, Ref<RederEngine::Collider2D> collider, float lockTime);
    void OnLaunched(Ref<MushroomPiece> launcher);
    void LockSteering();
    void StopWalking();
    void ClearWalkTarget();
    void StopHorizontal();
    // Scripted placement: the hero's centre at the point, the model turned, walking dropped and
    // the idle state shown, and any ability the hero is in ended.
    void PlaceAt(float x, float y, float z);
    void SetModelRotation(RederEngine::Quaternion rotation) { set_ModelLocalRotation(rotation); }
    // The level elements' name for stopping the walk.
    void StopMovement() { StopWalking(); }
    // The hero has no separate ability holder: its abilities are its states, so the current one
    // exits when it is the ground pound (or another ability state) or the rope device.
    void StopAbilities();
    void ResetSteeringLock() { steerLockUntil = -1.0f; }
    void RefillAirJump() { airJumps = 1; }

    // Gear.
    void InitGear();
    void EquipThrowGear(int32_t index);
    void EquipPoundGear(int32_t index);
    void EquipThrowGearAnimated(int32_t index, float duration);
    void EquipPoundGearAnimated(int32_t index, float duration);
    bool PlayFirstStateAnimation();
    void StopAnimationState();

    // Health and death.
    bool TakeDamage(int32_t amount);
    bool TakeHit(Ref<DamageSource> attack, Ref<RederEngine::Collider2D> collider);
    // TakeHit with a given damage; the source may be null.
    bool TakeHitWithDamage(Ref<DamageSource> attack, Ref<RederEngine::Collider2D> collider, float amount);
    int32_t AbsorbDamage(int32_t amount);
    void ReportHurt();
    void Die(int32_t animation);
    void DieWithAnimation(int32_t animation, float speed);
    void Kill();
    void KillInPlace();
    void ExitAfter(float delay);
    void OnExitDelayElapsed();
    bool ActivateProtection();
    bool IsProtected();
    void SetProtection(bool on);
    void StartProtectionLostEffect();
    void ForwardHit(Ref<DamageSource> source, Ref<RederEngine::Collider2D> collider);
    void ForwardHitWithDamage(Ref<DamageSource> source, Ref<RederEngine::Collider2D> collider, float damage);
    void OnCollisionEnter2D(Ref<RederEngine::Collision2D> collision) { OnHazardCollision(collision); }
    void OnHazardCollision(Ref<RederEngine::Collision2D> collision);
    bool TouchesCollider(Ref<RederEngine::Collision2D> collision);

    void add_HitReported(Ref<HeroHitHandler> handler);
    void remove_HitReported(Ref<HeroHitHandler> handler);
    void add_UseRequested(Ref<HeroUseHandler> handler);
    void remove_UseRequested(Ref<HeroUseHandler> handler);

    // Level-flow animations.
    void PlayFinishAnimation(bool flag);
    void PlayAnimationAndStop();
    void PlayIdleAnimation();
    // Scripted scenes of the level mechanics: the stop state (state 15, sideways motion stopped),
    // the held state of a catcher (reported as the hero's death first), a grab that holds the
    // current animation for a while, and leaving whichever of them runs.
    void EnterStopState() { PlayAnimationAndStop(); }
    bool EnterHeldState();
    Ref<WaitAction> GrabbedBy(Ref<RederEngine::Component> catcher, float seconds);
    void LeaveScriptedState();

    void SetTint(RederEngine::Color colour);
    RederEngine::Color GetTint();
    void PostSound(uint32_t id);
    void SetSoundSwitch(uint32_t group, uint32_t state);
    void PostSoundGlobal(uint32_t id);
    void SpawnEffectAt(Ref<RederEngine::Transform> transform);
    // At the world centre of mass of the hit's body (z 0); a hit whose body is gone spawns nothing.
    void SpawnHitEffectAt(Ref<System::Object> hit);

    // Handlers.
    void OnGroundPoundEvent(int32_t code);
    void OnAirStateEvent(int32_t code);
    void PlaySoundPairA(bool flag);
    void PlaySoundPairB(bool flag);
    void OnBounceEvent(Ref<System::Object> sender, int32_t code);
    // As OnBounceEvent, then the ground pound's landing effect.
    void OnBounceEventWithPoundEffect(Ref<System::Object> sender, int32_t code);
    // The dust plays while the hero walks on the ground.
    void UpdateParticles();
    void OnAlertChanged(Ref<Character> character, bool alert);
    bool OnMountReleased(Ref<RederEngine::Component> carrier);
    // The hurt state's hit filter: takes the hit through TakeHit and answers handled.
    bool OnHurtStateDamage(Ref<HurtState::HitArgs> hit);

    bool godMode;
    uint32_t launchSound;
    uint32_t jumpSound;
    uint32_t wallReleaseSound;
    uint32_t soundOnA;
    uint32_t soundOffA;
    uint32_t poundLandSound;
    uint32_t poundLandSoundSpecial;
    uint32_t poundGearSwitchGroup;
    uint32_t throwGearSwitchGroup;
    uint32_t soundOnB;
    uint32_t soundOffB;
    Ref<RederEngine::Component> effectsOwner;
    Ref<CharacterBody> standProbe;
    int32_t effectPrefabIndex;
    int32_t deathAnimation;
    int32_t animationPriority;
    int32_t idleAnimation;
    int32_t interruptPriority;
    int32_t landAnimation;
    int32_t equipAnimationState;
    Ref<RederEngine::Collider2D> vulnerableCollider;
    bool airJumpEnabled;
    // The value an auto-run stretch hands the hero at its start.
    int32_t recordValue;
    Ref<ThrowGearChangedEvent> throwGearChanged;
    Ref<RederEngine::ParticleSystem> dust;
    float steerLockUntil;
    float lastBounceTime;
    float commandsBlockedUntil;
    int32_t airJumps;
    int32_t throwGearIndex;
    int32_t poundGearIndex;
    Ref<LaunchState> launchState;
    Ref<GroundPoundState> groundPound;
    Ref<System::Collections::Generic::List<PoundGear>> poundGears;
    Ref<HurtState> hurtState;
    Ref<HeroAirState> airState;
    Ref<System::Collections::Generic::List<ThrowGear>> throwGears;
    Ref<DeviceState> deviceState;
    Ref<WallState> wallState;
    Ref<SurfaceState> standState;
    Ref<HoldState> mountState;
    Ref<AnimationPlayState> animationState;
    Ref<TimedEnableGroups> timedEffects; // group 0 the protection, group 1 its lost-protection flash
    Ref<HeroHitHandler> hitReported;
    Ref<HeroUseHandler> useRequested;
    Ref<PoundLandedHandler> poundLanded;
    float lastGodToggleTime;

private:
    void SpawnEffectAtPoint(RederEngine::Vector3 position);
    Ref<PrefabPool> get_EffectPool();
    void RaiseHit(int32_t kind, bool fatal);
    void PlayEquipVariant(int32_t variant, float duration);
    Ref<RederEngine::GameObject> SoundObject();
};
