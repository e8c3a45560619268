#include "game/world/elements/MushroomSpawnerElement.h"

#include <cmath>
#include "api/core/Gizmos.h"
#include "api/core/Random.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "api/physics2d/Collider2D.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/characters/pose/PoseAnimStatePlayer.h"
#include "game/characters/pose/PosePlayEntry.h"
#include "game/characters/pose/PoseMeshRenderer.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/framework/timing/TargetAction.h"
#include "game/framework/timing/ActionSequence.h"
#include "game/framework/utils/GameUtils.h"
#include "game/world/level/LevelRuntime.h"
#include "game/characters/body/MushroomPiece.h"
#include "game/world/camera/OffscreenTracker.h"
#include "game/session/wiring/ElementMenuAttribute.h"
#include "game/world/touch/MushroomGrowTarget.h"
#include "game/framework/timing/WaitAction.h"

using RederEngine::Vector2;
using RederEngine::Vector3;

void MushroomSpawnerElement::StartInLevel(Ref<LevelRuntime>)
{
    countdown = interval;
}

void MushroomSpawnerElement::Update()
{
    countdown -= RederEngine::Time::get_deltaTime();
    if (countdown > 0.0f)
        return;
    countdown += interval;
    Spawn();
}

Vector2 MushroomSpawnerElement::Direction()
{
    const Vector3 up = localRotation * Vector3{0.0f, 1.0f, 0.0f};
    return {up.x, up.y};
}

Ref<MushroomGrowTarget> MushroomSpawnerElement::GrowTarget()
{
    Ref<GameDirector> director = GameDirector::get_Instance();
    if (!RederEngine::Object::OperatorBool(director) || !RederEngine::Object::OperatorBool(director->get_ModeComponent()))
        return nullptr;
    return director->get_ModeComponent()->GetComponent<MushroomGrowTarget>();
}

void MushroomSpawnerElement::Spawn()
{
    Ref<MushroomGrowTarget> target = GrowTarget();
    if (!RederEngine::Object::OperatorBool(target))
        return;
    const Vector2 d = Direction();
    const Vector2 point{pointX - d.x * kBackOff, pointY - d.y * kBackOff};
    Ref<MushroomPiece> piece = MushroomGrowTarget::SpawnAt(target, nullptr, point, d);
    if (std::isinf(releaseDelay) && releaseDelay > 0.0f)
        return;
    Ref<PieceRelease> release = New<PieceRelease>();
    release->piece = piece;
    WaitAction::CallAfter(System::Action::Bind(release, &PieceRelease::Run), releaseDelay);
}

void PieceRelease::Run()
{
    if (RederEngine::Object::OperatorBool(piece))
        piece->Release();
}

Ref<System::String> MushroomSpawnerElement::get_ClassText()
{
    return Str("Grows a mushroom piece every interval");
}

void MushroomSpawnerElement::DrawGizmos()
{
    const Vector2 d = Direction();
    RederEngine::Gizmos::DrawRay({pointX, pointY, 0.0f}, {d.x, d.y, 0.0f});
}

void IdleAnimator::Update()
{
    countdown -= RederEngine::Time::get_deltaTime();
    if (countdown >= 0.0f)
        return;
    countdown = interval;
    Ref<PoseAnimStatePlayer> pose = As<PoseAnimStatePlayer>(player);
    const int32_t idle = (*idles)[RederEngine::Random::Range(0, idles->get_Length())];
    if (RederEngine::Object::OperatorBool(pose))
    {
        Ref<IPoseAnimator> target = pose->get_PoseTarget();
        target->PlayBlended(idle, kCrossFade);
        if (Ref<PosePlayEntry> entry = target->get_CurrentEntry(); entry)
            entry->range->speed = kTrackSpeed;
        if (followUps && followUps->get_Length() > 0)
            target->Enqueue((*followUps)[RederEngine::Random::Range(0, followUps->get_Length())])->range->speed = kTrackSpeed;
        return;
    }
    player->PlayStateVariant(idle, true);
    player->set_Speed(kTrackSpeed);
}

void Critter::Awake()
{
    root = get_transform();
}

void Critter::Start()
{
    sensor = get_gameObject()->AddComponent<RederEngine::CircleCollider2D>();
    sensor->set_isTrigger(true);
    sensor->set_radius(kSensorRadius);
    get_gameObject()->set_layer(kSensorLayer);
}

void Critter::Update()
{
    countdown -= RederEngine::Time::get_deltaTime();
    if (countdown >= 0.0f)
        return;
    countdown = interval;
    if (RederEngine::Random::get_value() < kSpecialChance)
        PlaySpecial();
    else
        PlayIdle(true);
}

void Critter::OnTriggerEnter2D(Ref<RederEngine::Collider2D> other)
{
    if (!RederEngine::Object::OperatorBool(other->get_attachedRigidbody()))
        return;
    Startle();
    sensor->set_enabled(false);
}

void Critter::Play(int32_t state, bool crossFade)
{
    Ref<PoseAnimStatePlayer> pose = As<PoseAnimStatePlayer>(player);
    if (!RederEngine::Object::OperatorBool(pose))
    {
        player->PlayStateVariant(state, crossFade);
        player->set_Speed(kTrackSpeed);
        return;
    }
    Ref<IPoseAnimator> target = pose->get_PoseTarget();
    if (crossFade)
        target->PlayBlended(state, kCrossFade);
    else
        target->Play(state);
    if (Ref<PosePlayEntry> entry = target->get_CurrentEntry(); entry)
        entry->range->speed = kTrackSpeed;
}

void Critter::QueueFollowUp()
{
    Ref<PoseAnimStatePlayer> pose = As<PoseAnimStatePlayer>(player);
    if (!followUps || followUps->get_Length() == 0 || !RederEngine::Object::OperatorBool(pose))
        return;
    pose->get_PoseTarget()->Enqueue((*followUps)[RederEngine::Random::Range(0, followUps->get_Length())])->range->speed = kTrackSpeed;
}

bool Critter::IsBusy()
{
    Ref<PoseAnimStatePlayer> pose = As<PoseAnimStatePlayer>(player);
    if (RederEngine::Object::OperatorBool(pose))
        return pose->get_PoseTarget()->get_CurrentEntry().Get() != nullptr;
    return player->get_NormalizedTime() < 1.0f;
}

void Critter::PlayIdle(bool crossFade)
{
    Play((*idles)[RederEngine::Random::Range(0, idles->get_Length())], crossFade);
    QueueFollowUp();
}

void Critter::EveryFrameUntil(bool (Critter::*step)(float))
{
    Ref<Critter> self = this;
    Ref<WaitUntilAction> action = New<WaitUntilAction>();
    action->condition = ActionCondition::FromLambda([self, step](Ref<System::Object>, float deltaTime) { return (self.Get()->*step)(deltaTime); });
    action->Start();
}

void Critter::PlaySpecial()
{
    Play((*specials)[RederEngine::Random::Range(0, specials->get_Length())], true);
    EveryFrameUntil(&Critter::SpecialStep);
}

bool Critter::SpecialStep(float)
{
    if (!RederEngine::Object::OperatorBool(player))
        return true;
    if (IsBusy())
        return false;
    PlayIdle(false);
    return true;
}

void Critter::Startle()
{
    set_enabled(false);
    Play((*reactions)[0], true);
    EveryFrameUntil(&Critter::StartleStep);
}

bool Critter::StartleStep(float)
{
    if (!RederEngine::Object::OperatorBool(player))
        return true;
    if (IsBusy())
        return false;
    Ref<LevelRuntime> level = GameDirector::get_Instance()->get_CurrentLevel();
    level->boundsWatcher->Add(root, OffscreenCallback::FromLambda(&Critter::Remove), kTrackedSize, kTrackedSize);
    Play((*reactions)[1], false);
    EveryFrameUntil(&Critter::FlyStep);
    return true;
}

bool Critter::FlyStep(float)
{
    if (!RederEngine::Object::OperatorBool(this))
        return true;
    const float dt = RederEngine::Time::get_deltaTime();
    // Along its own axes, as the model faces.
    const Vector3 step = root->TransformDirection({-2.0f * dt, 1.0f * dt, 0.5f * dt});
    const Vector3 at = root->get_position();
    root->set_position({at.x + step.x, at.y + step.y, at.z + step.z});
    return false;
}

void Critter::Remove(OffscreenEntry entry)
{
    GameUtils::DestroyObject(entry.target->get_gameObject());
}

REDER_CLASS_BEGIN(MushroomSpawnerElement, "", "MushroomSpawnerElement")
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_FIELD(interval);
    REDER_FIELD(releaseDelay);
    REDER_FIELD(countdown);
    REDER_METHOD(StartInLevel);
    REDER_METHOD(Update);
    REDER_METHOD(Spawn);
    REDER_METHOD(get_Countdown);
    REDER_METHOD(set_Countdown);
    REDER_METHOD(get_ClassText);
    REDER_METHOD(DrawGizmos);
    REDER_METHOD(GrowTarget);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PieceRelease, "", "PieceRelease")
    REDER_FIELD(piece);
    REDER_METHOD(Run);
REDER_CLASS_END()

REDER_CLASS_BEGIN(IdleAnimator, "", "IdleAnimator")
    REDER_FIELD(root);
    REDER_FIELD(player);
    REDER_FIELD(followUps);
    REDER_FIELD(idles);
    REDER_FIELD(interval);
    REDER_FIELD(countdown);
    REDER_METHOD(Update);
    REDER_METHOD(get_Tint);
    REDER_METHOD(get_Root);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Critter, "", "Critter")
    REDER_FIELD(root);
    REDER_FIELD(player);
    REDER_FIELD(followUps);
    REDER_FIELD(specials);
    REDER_FIELD(idles);
    REDER_FIELD(reactions);
    REDER_FIELD(interval);
    REDER_FIELD(countdown);
    REDER_FIELD(sensor);
    REDER_METHOD(Awake);
    REDER_METHOD(Start);
    REDER_METHOD(Update);
    REDER_METHOD(OnTriggerEnter2D);
    REDER_METHOD(PlayIdle);
    REDER_METHOD(PlaySpecial);
    REDER_METHOD(Startle);
    REDER_METHOD(get_Tint);
    REDER_METHOD(get_Root);
    REDER_METHOD(IsBusy);
    REDER_METHOD(SpecialStep);
    REDER_METHOD(StartleStep);
    REDER_METHOD(FlyStep);
    REDER_METHOD(Remove);
REDER_CLASS_END()
