#include "game/levels/LevelRuntime.h"

#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/StandInCalls.h"
#include "game/characters/CommandIndicator.h"
#include "game/characters/Character.h"
#include "game/characters/JumpPhysics.h"
#include "game/contraptions/DamageSource.h"
#include "game/framework/director/GameDirector.h"
#include "game/framework/values/GoalTracker.h"
#include "game/levels/LevelDatabase.h"
#include "game/ui/ProgressStore.h"

void CheckpointMarker::Activate(bool announce)
{
    StandInCalls::Note(std::string("CheckpointMarker.Activate ") + (announce ? "true" : "false"));
    activated = true;
}

void LevelRuntime::StartLevel(const Ref<LevelAddress>& address, int32_t kind, int32_t section)
{
    StandInCalls::Note("LevelRuntime.StartLevel " + LevelAddressText(address)->ToUtf8() + " kind " + std::to_string(kind) + " section " + std::to_string(section));
    if (!runState)
        runState = New<LevelRunState>();
    JumpPhysics::StaticInit(); // the 2D settings are loaded by now
    if (!RederEngine::Object::OperatorBool(hero) && RederEngine::Object::OperatorBool(heroPrefab))
    {
        Ref<RederEngine::GameObject> made = Cast<RederEngine::GameObject>(RederEngine::Object::Instantiate(heroPrefab));
        hero = made->GetComponentInChildren<Hero>(true);
    }
    if (RederEngine::Object::OperatorBool(hero))
    {
        hero->add_HitReported(HeroHitHandler::Bind(Ref<LevelRuntime>(this), &LevelRuntime::OnHeroHit));
        const RederEngine::Vector3 p = RederEngine::Object::OperatorBool(startPoint) ? startPoint->get_position() : get_transform()->get_position();
        hero->SetFrontPoint(p.x, p.y, 0.0f);
        hero->set_ModelLocalRotation(RederEngine::Quaternion::get_identity());
        heroBody = hero->get_BodyRigidbody();
        indicator = get_gameObject()->AddComponent<CommandIndicator>();
        indicator->hero = hero;
    }
    state = kRunning;
}

void LevelRuntime::EndLevel(int32_t type)
{
    if (state != kRunning)
        return;
    state = kEnded;
    if (type == 0 && RederEngine::Object::OperatorBool(hero))
    {
        // The hero's brake over 0.7 s arrives with the level elements.
        hero->get_Character()->Interrupt(hero->animationPriority);
        hero->PlayFinishAnimation(false);
    }
    Ref<LevelEndInfo> info = New<LevelEndInfo>();
    info->runtime = this;
    info->immediate = type == 3;
    info->endType = static_cast<uint8_t>(type);
    if (ended)
        ended->Invoke(info);
}

void LevelRuntime::Fail(int32_t kind)
{
    if (state != kRunning)
        return;
    state = kFailed;
    if (levelFailed)
        levelFailed->Invoke(kind);
    if (failed)
        failed->Invoke(kind);
}

void LevelRuntime::OnHeroHit(HeroHitReport report)
{
    if (heroHit)
        heroHit->Invoke(report);
    if (report.fatal)
        Fail(report.kind);
}

bool LevelRuntime::RouteInput(WalkArgs command)
{
    if (state != kRunning || !RederEngine::Object::OperatorBool(hero))
        return false;
    if (RederEngine::Object::OperatorBool(indicator) && !indicator->ShowCommand(command))
        return false; // held back until the indicator has woken
    return hero->HandleCommand(command) != Hero::kCommandNotTaken;
}

Ref<System::Object> LevelRuntime::OnInput(int32_t inputId, Ref<System::Object>)
{
    if (inputId == kFinishInput)
        Finish();
    return nullptr;
}

void LevelRuntime::ReceiveObject(const Ref<System::Object>&, const Ref<System::Object>&)
{
    StandInCalls::Note("LevelRuntime.ReceiveObject");
}

void LevelRuntime::ReceiveRequest(const Ref<System::Object>&, const Ref<System::Object>&)
{
    StandInCalls::Note("LevelRuntime.ReceiveRequest");
}

void LevelRuntime::End()
{
    StandInCalls::Note("LevelRuntime.End");
    if (endHandler.Get() != nullptr)
        endHandler->Invoke(this);
    RederEngine::Object::Destroy(get_gameObject());
}

Ref<RunSnapshot> LevelRuntime::GetCarriedSnapshot()
{
    Ref<RunSnapshot> snapshot = New<RunSnapshot>();
    snapshot->startPosition = startPosition;
    snapshot->returnPosition = startPosition;
    snapshot->thirdPosition = startPosition;
    if (runState)
        snapshot->runState = New<LevelRunState>(runState);
    return snapshot;
}

void LevelRuntime::ApplyCarried(const Ref<RunSnapshot>& snapshot)
{
    if (!snapshot)
        return;
    applied = snapshot;
    startPosition = snapshot->returned ? snapshot->returnPosition : snapshot->startPosition;
    if (snapshot->runState)
        runState = New<LevelRunState>(snapshot->runState);
}

Ref<DamageSource> LevelRuntime::GetHazardSource()
{
    Ref<GameDirector> director = GameDirector::get_Instance();
    if (!RederEngine::Object::OperatorBool(director) || !director->get_LevelFlow())
        return nullptr;
    Ref<LevelRuntime> level = director->get_CurrentLevel();
    return RederEngine::Object::OperatorBool(level) ? level->hazardSource : nullptr;
}

Ref<LevelSnapshot> LevelRuntime::OwnCollection()
{
    return ownCollection ? ownCollection : LevelSnapshot::Empty();
}

Ref<LevelSnapshot> LevelRuntime::CheckpointSnapshot(int32_t index)
{
    if (!checkpointSnapshots || index >= checkpointSnapshots->get_Count())
        return nullptr;
    return (*checkpointSnapshots)[index];
}

void ModeComponent::SetActive(bool active)
{
    StandInCalls::Note(std::string("ModeComponent.SetActive ") + (active ? "true" : "false"));
}

void ModeComponent::SetInputEnabled(bool enabled)
{
    StandInCalls::Note(std::string("ModeComponent.SetInputEnabled ") + (enabled ? "true" : "false"));
}

void ModeComponent::SetSection(int32_t index, Ref<System::Object>)
{
    StandInCalls::Note("ModeComponent.SetSection " + std::to_string(index));
}

void ModeComponent::ReplayGesture(Ref<System::Object>, int32_t id, RederEngine::Vector2 start, RederEngine::Vector2 offset)
{
    StandInCalls::Note("ModeComponent.ReplayGesture " + std::to_string(id) + " " + std::to_string(int(start.x)) + "," + std::to_string(int(start.y)) + " by " +
                       std::to_string(int(offset.x)) + "," + std::to_string(int(offset.y)));
}

REDER_CLASS_BEGIN(RunSnapshot, "", "RunSnapshot")
    REDER_FIELD(carriedValue);
    REDER_FIELD(startPosition);
    REDER_FIELD(returnPosition);
    REDER_FIELD(thirdPosition);
    REDER_FIELD(elapsed);
    REDER_FIELD(runFlag);
    REDER_FIELD(runState);
    REDER_FIELD(returned);
REDER_CLASS_END()

REDER_CLASS_BEGIN(LevelResult, "", "LevelResult")
    REDER_FIELD(runtime);
    REDER_FIELD(runState);
    REDER_FIELD(results);
    REDER_FIELD(nextStep);
    REDER_FIELD(noCamera);
REDER_CLASS_END()

REDER_CLASS_BEGIN(CheckpointMarker, "", "CheckpointMarker")
    REDER_FIELD(activated);
    REDER_METHOD(Activate);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SubMapHandler, "", "SubMapHandler")
    REDER_METHOD(Invoke);
REDER_CLASS_END()
REDER_CLASS_BEGIN(CheckpointHandler, "", "CheckpointHandler")
    REDER_METHOD(Invoke);
REDER_CLASS_END()
REDER_CLASS_BEGIN(PermissionHandler, "", "PermissionHandler")
    REDER_METHOD(Invoke);
REDER_CLASS_END()
REDER_CLASS_BEGIN(ItemNoticeHandler, "", "ItemNoticeHandler")
    REDER_METHOD(Invoke);
REDER_CLASS_END()

REDER_CLASS_BEGIN(LevelEndInfo, "", "LevelEndInfo")
    REDER_FIELD(runtime);
    REDER_FIELD(results);
    REDER_FIELD(immediate);
    REDER_FIELD(endType);
REDER_CLASS_END()

REDER_CLASS_BEGIN(LevelEndHandler, "", "LevelEndHandler")
    REDER_METHOD(Invoke);
REDER_CLASS_END()

REDER_CLASS_BEGIN(LevelOutcomeHandler, "", "LevelOutcomeHandler")
    REDER_METHOD(Invoke);
REDER_CLASS_END()

REDER_CLASS_BEGIN(LevelRuntime, "", "LevelRuntime")
    REDER_FIELD(heroPrefab);
    REDER_FIELD(startPoint);
    REDER_FIELD(hero);
    REDER_FIELD(state);
    REDER_FIELD(heroHit);
    REDER_FIELD(ended);
    REDER_FIELD(levelFailed);
    REDER_FIELD(indicator);
    REDER_METHOD(EndLevel);
    REDER_METHOD(Finish);
    REDER_METHOD(Fail);
    REDER_METHOD(OnHeroHit);
    REDER_METHOD(RouteInput);
    REDER_METHOD(get_IsRunning);
    REDER_METHOD(get_Hero);
    REDER_FIELD(worldBody);
    REDER_FIELD(endHandler);
    REDER_FIELD(finished);
    REDER_FIELD(failed);
    REDER_FIELD(subMapRequested);
    REDER_FIELD(checkpointReached);
    REDER_FIELD(permissionQuery);
    REDER_FIELD(itemNotice);
    REDER_FIELD(runState);
    REDER_FIELD(checkpoint);
    REDER_FIELD(checkpointPositions);
    REDER_FIELD(defaultStart);
    REDER_FIELD(startPosition);
    REDER_FIELD(focusPoint);
    REDER_FIELD(exitPolicy);
    REDER_FIELD(collectableCount);
    REDER_FIELD(ownCollection);
    REDER_FIELD(checkpointSnapshots);
    REDER_FIELD(ObjectList);
    REDER_FIELD(cameraFollower);
    REDER_FIELD(heroBody);
    REDER_FIELD(gestureTargets);
    REDER_FIELD_ACCESS(applied, kFieldPrivate);
    REDER_FIELD(hazardSource);
    REDER_METHOD(StartLevel);
    REDER_METHOD(End);
    REDER_METHOD(ReceiveObject);
    REDER_METHOD(ReceiveRequest);
    REDER_METHOD(CurrentCheckpoint);
    REDER_METHOD(SetCarriedCheckpoint);
    REDER_METHOD(CheckpointCount);
    REDER_METHOD(CheckpointPosition);
    REDER_METHOD(DefaultStart);
    REDER_METHOD(SetStartPosition);
    REDER_METHOD(FocusPoint);
    REDER_METHOD(GetCarriedSnapshot);
    REDER_METHOD(ApplyCarried);
    REDER_METHOD(ExitPolicy);
    REDER_METHOD(OwnCollection);
    REDER_METHOD(CheckpointSnapshot);
    REDER_METHOD(CollectableCount);
    REDER_METHOD(get_RunState);
    REDER_METHOD(get_CameraFollower);
    REDER_METHOD(GetHazardSource);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ModeComponent, "", "ModeComponent")
    REDER_FIELD(levelChanged);
    REDER_FIELD(secondHandler);
    REDER_FIELD_ACCESS(carried, kFieldPrivate);
    REDER_METHOD(SetActive);
    REDER_METHOD(SetInputEnabled);
    REDER_METHOD(SetSection);
    REDER_METHOD(GetCarriedValue);
    REDER_METHOD(TakeCarriedValue);
    REDER_METHOD(ReplayGesture);
REDER_CLASS_END()

REDER_CLASS_BEGIN(TouchModeComponent, "", "TouchModeComponent")
REDER_CLASS_END()

REDER_CLASS_BEGIN(PadModeComponent, "", "PadModeComponent")
REDER_CLASS_END()
