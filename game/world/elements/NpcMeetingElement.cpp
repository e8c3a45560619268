#include "game/world/elements/NpcMeetingElement.h"

#include "game/characters/core/AnimStatePlayer.h"

#include <cmath>
#include "api/core/Debug.h"
#include "api/core/Gizmos.h"
#include "api/core/Transform.h"
#include "api/physics2d/Collider2D.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/session/config/GameConfig.h"
#include "game/services/audio/SoundKit.h"
#include "game/world/camera/CameraService.h"
#include "game/session/context/AssetRegistry.h"
#include "game/characters/hero/Hero.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/framework/utils/GameUtils.h"
#include "game/world/level/ExitElement.h"
#include "game/world/level/LevelRuntime.h"
#include "game/session/wiring/ElementMenuAttribute.h"
#include "game/world/elements/GestureTutorial.h"
#include "game/framework/timing/WaitAction.h"
#include "game/world/level/ModeComponent.h"

using RederEngine::Transform;
using RederEngine::Vector2;
using RederEngine::Vector3;

void MeetingNpc::Awake()
{
    get_gameObject()->set_layer(kLayer);
    // A clone of a placed character already carries the body its original added.
    Ref<RederEngine::Rigidbody2D> body = GameUtils::GetOrAddComponent<RederEngine::Rigidbody2D>(this);
    body->set_bodyType(RederEngine::RigidbodyType2D::Kinematic);
}

void MeetingNpc::Face(bool left)
{
    Ref<Transform> model = animator->get_Target()->get_transform();
    Vector3 scale = model->get_localScale();
    if ((scale.x < 0.0f) == left)
        return;
    scale.x = -scale.x;
    model->set_localScale(scale);
}

void MeetingNpc::OnTriggerEnter2D(Ref<RederEngine::Collider2D> other)
{
    if (met || other->get_gameObject()->get_layer() != kHeroLayer)
        return;
    Ref<Hero> hero = Hero::FromCollider(other);
    if (!RederEngine::Object::OperatorBool(hero))
        return;
    met = true;
    Face(hero->get_Model()->get_position().x > animator->get_Target()->get_transform()->get_position().x);
    animator->PlayStateVariant(kGreetingState);
    if (onMet)
        onMet->Invoke(hero);
}

void NpcMeetingElement::ctor()
{
    standDistance = 5.0f;
    exitFlag = true;
}

void NpcMeetingElement::StartInLevel(Ref<LevelRuntime> runtime)
{
    space = runtime;
    if (noSpawn)
        return;
    npc = SpawnNpc(runtime->get_Root());
    if (npc)
        npc->onMet = System::ActionOf<Hero>::Bind(Ref<NpcMeetingElement>(this), &NpcMeetingElement::OnMet);
}

Ref<MeetingNpc> NpcMeetingElement::SpawnNpc(Ref<Transform> parent)
{
    Ref<MeetingNpc> prefab = AssetRegistry::get_MeetingNpc();
    if (!RederEngine::Object::OperatorBool(prefab))
    {
        RederEngine::Debug::LogError(Str("NpcMeetingElement: the asset registry has no meeting character; nobody is placed"), this);
        return nullptr;
    }
    Ref<MeetingNpc> placed = GameUtils::InstantiateTyped(prefab);
    Ref<Transform> model = placed->animator->get_Target()->get_transform();
    model->SetParent(parent, true);
    model->set_localPosition({pointX, pointY, 0.0f});
    placed->Face(faceLeft);
    return placed;
}

void NpcMeetingElement::PlaceNpcAt(Ref<RederEngine::GameObject> object)
{
    object->get_transform()->set_position(GetWorldPoint(space));
    Ref<MeetingNpc> placed = object->GetComponent<MeetingNpc>();
    if (RederEngine::Object::OperatorBool(placed))
        placed->Face(faceLeft);
}

Vector2 NpcMeetingElement::get_StandPoint()
{
    return {faceLeft ? pointX + standDistance : pointX - standDistance, pointY};
}

Vector2 NpcMeetingElement::get_StandPointWithOffset()
{
    if (!useStandOffset)
        return get_StandPoint();
    return {pointX + standOffset.x, pointY + standOffset.y};
}

void NpcMeetingElement::TriggerMeeting()
{
    if (!repeatable)
        RunScene(nullptr);
}

void NpcMeetingElement::OnMet(Ref<Hero> hero)
{
    AkSoundEngine::PostEvent(GameConfig::get_Instance()->meetingSound, CameraService::get_Instance()->get_gameObject());
    RunScene(hero);
    hero->EnterStopState();
}

void NpcMeetingElement::RunScene(Ref<Hero> hero)
{
    FireOutputAt(0, this);
    SetPlayerInput(false);
    if (RederEngine::Object::OperatorBool(space) && RederEngine::Object::OperatorBool(space->get_Hero()))
        space->get_Hero()->StopWalking();
    if (RederEngine::Object::OperatorBool(hero))
        GestureTutorial::HoldHero(hero, kHoldSeconds);
    Ref<NpcMeetingElement> self = this;
    if (!repeatable)
        WaitAction::CallAfter(System::Action::Bind(self, &NpcMeetingElement::FinishLevel), kFinishDelay);
    else
        WaitAction::CallAfter(System::Action::Bind(self, &NpcMeetingElement::GiveBackControl), kGiveBackDelay);
}

void NpcMeetingElement::SetPlayerInput(bool enabled)
{
    // A level run without the director (tools, tests) has no player input to block.
    Ref<GameDirector> director = GameDirector::get_Instance();
    if (RederEngine::Object::OperatorBool(director) && RederEngine::Object::OperatorBool(director->get_ModeComponent()))
        director->get_ModeComponent()->SetInputEnabled(enabled);
}

void NpcMeetingElement::FinishLevel()
{
    if (RederEngine::Object::OperatorBool(space))
        space->Exit(MakeExit());
}

// The level's finish reads its exit from an exit record: this element's stand points, number and
// flag, placed at the element's world point.
Ref<ExitElement> NpcMeetingElement::MakeExit()
{
    Ref<RederEngine::GameObject> holder = New<RederEngine::GameObject>(Str("NpcMeetingExit"));
    holder->get_transform()->SetParent(get_transform(), false);
    holder->get_transform()->set_position(GetWorldPoint(space));
    Ref<ExitElement> exit = holder->AddComponent<ExitElement>();
    exit->sidePoint = get_StandPoint();
    exit->resumePoint = get_StandPointWithOffset();
    exit->number = exitId;
    exit->flag = exitFlag ? 1 : 0;
    return exit;
}

void NpcMeetingElement::GiveBackControl()
{
    if (!RederEngine::Object::OperatorBool(space))
        return;
    SetPlayerInput(true);
    if (RederEngine::Object::OperatorBool(space->get_Hero()))
        space->get_Hero()->LeaveScriptedState();
    WaitAction::CallAfter(System::Action::Bind(Ref<NpcMeetingElement>(this), &NpcMeetingElement::RearmNpc), kRearmDelay);
}

void NpcMeetingElement::RearmNpc()
{
    if (RederEngine::Object::OperatorBool(space) && RederEngine::Object::OperatorBool(npc))
        npc->Rearm();
}

void NpcMeetingElement::DrawGizmos()
{
    Ref<Transform> reference = GetReferenceTransform(space);
    auto toWorld = [&](Vector2 p) {
        const Vector3 local{p.x, p.y, 0.0f};
        return RederEngine::Object::OperatorBool(reference) ? reference->TransformPoint(local) : local;
    };
    if (useStandOffset)
    {
        RederEngine::Gizmos::set_color({1.0f, 0.5f, 0.0f, 1.0f});
        RederEngine::Gizmos::DrawWireSphere(toWorld(get_StandPointWithOffset()), 0.5f);
    }
    RederEngine::Gizmos::set_color({1.0f, 1.0f, 0.0f, 1.0f});
    RederEngine::Gizmos::DrawWireSphere(toWorld(get_StandPoint()), 0.5f);
}

REDER_CLASS_BEGIN(MeetingNpc, "", "MeetingNpc")
    REDER_FIELD(animator);
    REDER_FIELD(met);
    REDER_FIELD(onMet);
    REDER_METHOD(Awake);
    REDER_METHOD(Face);
    REDER_METHOD(OnTriggerEnter2D);
    REDER_METHOD(Rearm);
REDER_CLASS_END()

REDER_CLASS_BEGIN(NpcMeetingElement, "", "NpcMeetingElement")
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_FIELD(npc);
    REDER_FIELD(noSpawn);
    REDER_FIELD(faceLeft);
    REDER_FIELD(exitId);
    REDER_FIELD(useStandOffset);
    REDER_FIELD(standDistance);
    REDER_FIELD(exitFlag);
    REDER_FIELD(repeatable);
    REDER_FIELD(standOffset);
    REDER_FIELD(extra);
    REDER_FIELD(space);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(StartInLevel);
    REDER_METHOD(SpawnNpc);
    REDER_METHOD(PlaceNpcAt);
    REDER_METHOD(get_StandPoint);
    REDER_METHOD(get_StandPointWithOffset);
    REDER_METHOD(TriggerMeeting);
    REDER_METHOD(OnMet);
    REDER_METHOD(DrawGizmos);
    REDER_METHOD(get_Extra);
    REDER_METHOD(set_Extra);
    REDER_METHOD(FinishLevel);
    REDER_METHOD(GiveBackControl);
    REDER_METHOD(RearmNpc);
REDER_CLASS_END()
