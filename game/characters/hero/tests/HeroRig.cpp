#include "game/characters/hero/tests/HeroRig.h"

#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/characters/states/AirArcState.h"
#include "game/characters/states/HoldState.h"
#include "game/characters/states/SurfaceState.h"
#include "game/characters/states/GroundPoundState.h"
#include "game/characters/states/DeviceState.h"
#include "game/characters/states/HitPointState.h"
#include "game/characters/states/LaunchState.h"
#include "game/characters/ropes/RopeClimber.h"
#include "game/characters/states/WalkToState.h"
#include "game/characters/pose/PoseAnimStatePlayer.h"
#include "game/world/level/LevelEndInfo.h"
#include "game/framework/timing/TimedEnableGroups.h"
#include "game/characters/states/WallStates.h"

namespace CharacterTests
{
void HeroEventLog::OnHit(HeroHitReport report)
{
    if (!hits)
        hits = New<System::Collections::Generic::List<HeroHitReport>>();
    hits->Add(report);
    order = System::String::Concat(order ? order : Str(""), Str("hit "));
}

void HeroEventLog::OnEnd(Ref<LevelEndInfo> info)
{
    ++ends;
    lastImmediate = info->immediate;
}

void HeroEventLog::OnFail(int32_t kind)
{
    order = System::String::Concat(order ? order : Str(""), Str(("fail" + std::to_string(kind) + " ").c_str()));
}

Ref<PosePlayEntry> FakePoseTarget::Play(int32_t range, int32_t mode)
{
    current = New<PosePlayEntry>();
    current->range = GetRange(range);
    current->range->mode = mode;
    current->rangeIndex = range;
    if (!played)
        played = New<System::Collections::Generic::List<int32_t>>();
    played->Add(range);
    return current;
}

Ref<FrameRange> FakePoseTarget::GetRange(int32_t)
{
    Ref<FrameRange> range = New<FrameRange>();
    range->first = 0;
    range->last = 29;
    range->speed = 1.0f;
    range->mode = rangeMode;
    return range;
}

namespace
{
template<class T>
Ref<T> AddHeroState(Walker& walker, int32_t priority)
{
    Ref<T> state = walker.character->get_gameObject()->template AddComponent<T>();
    state->character = walker.character;
    state->set_Priority(priority);
    return state;
}

template<class G>
Ref<System::Collections::Generic::List<G>> TwoGears(Ref<GearTool> tool)
{
    Ref<System::Collections::Generic::List<G>> gears = New<System::Collections::Generic::List<G>>();
    for (int32_t i = 0; i < 2; ++i)
    {
        Ref<G> gear = New<G>();
        if constexpr (std::is_same_v<G, Hero::ThrowGear>)
            gear->tool = tool;
        else
            gear->usable = true;
        gears->Add(gear);
    }
    return gears;
}

// The hero's timed effects: group 0 the protection, group 1 its lost-protection flash, each
// switching one behaviour of an effects object of their own.
Ref<TimedEnableGroups> MakeHeroEffects()
{
    Ref<RederEngine::GameObject> owner = New<RederEngine::GameObject>(Str("hero effects"));
    Ref<TimedEnableGroups> effects = owner->AddComponent<TimedEnableGroups>();
    effects->groups = System::Array<TimedGroup>::New(2);
    for (int32_t g = 0; g < 2; ++g)
    {
        Ref<TimedGroup> group = New<TimedGroup>();
        group->behaviours = System::Array<RederEngine::Behaviour>::New(1);
        (*group->behaviours)[0] = owner->AddComponent<GripProbe>();
        (*effects->groups)[g] = group;
    }
    effects->Awake();
    return effects;
}
} // namespace

HeroRig HeroWorldTest::MakeHeroRig(float x, float y)
{
    HeroRig rig;
    rig.walker = MakeWalker("hero", x, y, 16);
    Walker& w = rig.walker;
    rig.walk = AddHeroState<WalkToState>(w, 1);
    rig.air = AddHeroState<HeroAirState>(w, 2);
    rig.air->walk = rig.walk;
    rig.air->airSpeed = 5.0f;
    rig.air->airAcceleration = 20.0f;
    rig.launch = AddHeroState<LaunchState>(w, 5);
    rig.hurt = AddHeroState<AnimatedHurtState>(w, 10);
    rig.hurt->knockback = {0.0f, 0.0f};
    rig.stand = AddHeroState<SurfaceState>(w, 0);
    rig.animation = AddHeroState<AnimationPlayState>(w, 6);
    rig.pound = AddHeroState<GroundPoundState>(w, 4);
    rig.device = AddHeroState<DeviceState>(w, 3);
    rig.device->commandSource = rig.air;
    rig.device->handle = w.character->get_gameObject()->AddComponent<RopeClimber>();
    rig.device->handle->body = w.rigidbody;
    rig.mount = AddHeroState<HoldState>(w, 7);
    Ref<RederEngine::GameObject> object = w.character->get_gameObject();
    rig.effects = MakeHeroEffects();
    Ref<GearTool> tool = object->AddComponent<GearTool>();

    rig.hero = object->AddComponent<Hero>();
    Ref<Hero> hero = rig.hero;
    hero->airState = rig.air;
    hero->launchState = rig.launch;
    hero->hurtState = rig.hurt;
    hero->standState = rig.stand;
    hero->animationState = rig.animation;
    hero->groundPound = rig.pound;
    hero->deviceState = rig.device;
    hero->wallState = AddHeroState<WallState>(w, 3);
    hero->mountState = rig.mount;
    hero->timedEffects = rig.effects;
    hero->standProbe = w.ground;
    // Hazards kill through the head only, so that standing on the ground is safe.
    Ref<RederEngine::BoxCollider2D> head = object->AddComponent<RederEngine::BoxCollider2D>();
    head->set_size({0.2f, 0.1f});
    head->set_offset({0.0f, 0.4f});
    hero->vulnerableCollider = head;
    hero->throwGears = TwoGears<Hero::ThrowGear>(tool);
    hero->poundGears = TwoGears<Hero::PoundGear>(tool);
    rig.log = New<HeroEventLog>();
    StartScripts();
    return rig;
}

Walker HeroWorldTest::MakePoseWalker(const char* name, float x, float y)
{
    Walker w = MakeWalker(name, x, y, 4);
    Ref<RederEngine::GameObject> object = w.character->get_gameObject();
    Ref<PoseAnimStatePlayer> player = object->AddComponent<PoseAnimStatePlayer>();
    player->animStates = w.player->animStates;
    player->set_PoseTarget(object->AddComponent<FakePoseTarget>());
    w.body->statePlayer = player;
    StartScripts();
    return w;
}
} // namespace CharacterTests

REDER_CLASS_BEGIN(CharacterTests::HeroEventLog, "CharacterTests", "HeroEventLog")
    REDER_FIELD(hits);
    REDER_FIELD(uses);
    REDER_FIELD(ends);
    REDER_FIELD(lastImmediate);
    REDER_FIELD(order);
    REDER_METHOD(OnHit);
    REDER_METHOD(OnUse);
    REDER_METHOD(OnEnd);
    REDER_METHOD(OnFail);
REDER_CLASS_END()

REDER_CLASS_BEGIN(CharacterTests::FakePoseTarget, "CharacterTests", "FakePoseTarget")
    REDER_FIELD(current);
    REDER_FIELD(played);
    REDER_FIELD(rangeMode);
    REDER_IMPLEMENTS(IPoseAnimator);
REDER_CLASS_END()
