#include "game/sample/LevelTrace.h"

#include <cmath>
#include <cstdio>
#include <string>
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "game/characters/hero/Hero.h"
#include "game/characters/hero/PoundTrailEmitter.h"
#include "game/world/level/CheckpointElement.h"
#include "game/session/levels/RunSnapshot.h"
#include "game/world/level/SubMapHandler.h"
#include "game/world/level/LevelEndInfo.h"
#include "game/world/level/LevelRuntime.h"
#include "game/world/touch/MushroomGrowTarget.h"
#include "game/sample/SampleHash.h"
#include "game/presentation/hud/UIManager.h"
#include "game/characters/core/Character.h"
#include "game/characters/states/LaunchState.h"

using RederEngine::Object;

namespace
{
std::string Decimals(float value)
{
    char text[32];
    // No "-0.000": a value that rounds to zero prints as zero.
    std::snprintf(text, sizeof text, "%.3f", std::fabs(value) < 0.0005f ? 0.0f : value);
    return text;
}

// True the first time `now` differs from the value it had when first watched.
bool MovedSinceArmed(bool& armed, float& armedAt, float now)
{
    if (!armed)
    {
        armed = true;
        armedAt = now;
        return false;
    }
    return now != armedAt;
}
} // namespace

void LevelTrace::Start()
{
    doorStartY = door->get_position().y;
    platformStartX = platform->get_position().x;
    watchedStart = New<System::Collections::Generic::List<RederEngine::Vector3>>();
    // A watched object without a name is not watched.
    for (int32_t i = 0; watched && watchedNames && i < watched->get_Count() && i < watchedNames->get_Count(); ++i)
        watchedStart->Add((*watched)[i]->get_position());
    runtime->pickupCollected = System::CombineDelegates(runtime->pickupCollected, System::ActionOf<int32_t>::Bind(Ref<LevelTrace>(this), &LevelTrace::OnPickup));
    runtime->checkpointReached = System::CombineDelegates(runtime->checkpointReached, CheckpointHandler::Bind(Ref<LevelTrace>(this), &LevelTrace::OnCheckpoint));
    runtime->snapshotUpdate = System::CombineDelegates(runtime->snapshotUpdate, SnapshotUpdateHandler::Bind(Ref<LevelTrace>(this), &LevelTrace::OnSnapshotUpdate));
    if (!traceTouch)
        return;
    Ref<LevelTrace> self = this;
    runtime->inputStep = System::CombineDelegates(runtime->inputStep, InputStepHandler::Bind(self, &LevelTrace::OnGesture));
    if (Ref<MushroomGrowTarget> grower = MushroomGrowTarget::get_Current(); grower.Get() != nullptr)
        grower->pieceSpawned = System::CombineDelegates(grower->pieceSpawned, System::ActionOf<MushroomPiece>::Bind(self, &LevelTrace::OnPieceGrown));
}

void LevelTrace::OnGesture(WalkArgs request)
{
    std::printf("level-trace F%d walk %d\n", Frame(), request.kind);
}

void LevelTrace::OnPieceGrown(Ref<MushroomPiece>)
{
    std::printf("level-trace F%d piece grown\n", Frame());
}

void LevelTrace::Update()
{
    ++updates;
    for (int32_t i = 0; i < watchedStart->get_Count() && i < 64; ++i)
    {
        const RederEngine::Vector3 d = (*watched)[i]->get_position() - (*watchedStart)[i];
        if ((watchedSeen >> i & 1) == 0 && d.x * d.x + d.y * d.y > 0.01f)
        {
            std::printf("level-trace F%d %s\n", Frame(), (*watchedNames)[i]->ToUtf8().c_str());
            watchedSeen |= int64_t(1) << i;
        }
    }
    platformMaxX = std::max(platformMaxX, std::fabs(platform->get_position().x - platformStartX));
    // A tenth of a unit: more than a resting body's settling.
    if (traceDoor && !doorRisen && door->get_position().y - doorStartY > 0.1f)
    {
        doorRisen = true;
        std::printf("level-trace F%d door\n", Frame());
    }
    if (trailName.Get() != nullptr && !trailSeen && Object::OperatorBool(runtime->get_Hero()))
        TraceTrail(runtime->get_Hero());
    if (marketName.Get() != nullptr && !marketSeen)
        TraceMarket();
    if (launchName.Get() != nullptr && !launchSeen && Object::OperatorBool(runtime->get_Hero()))
        TraceLaunch(runtime->get_Hero());
    if (updates == frames)
        PrintFinal();
}

void LevelTrace::TraceTrail(const Ref<Hero>& hero)
{
    Ref<PoundTrailEmitter> trail = hero->GetComponent<PoundTrailEmitter>();
    if (!Object::OperatorBool(trail) || !trail->get_enabled())
    {
        trailArmed = false;
        return;
    }
    // The trigger sets the release time; each release moves it on by the interval.
    if (!MovedSinceArmed(trailArmed, trailArmedAt, trail->lastReleaseTime))
        return;
    trailSeen = true;
    std::printf("level-trace F%d %s\n", Frame(), trailName->ToUtf8().c_str());
}

void LevelTrace::TraceMarket()
{
    Ref<UIManager> ui = StaticsOf<UIManager>().instance;
    if (!Object::OperatorBool(ui) || ui->get_State() != UIManager::kUnlockPanel)
        return;
    marketSeen = true;
    std::printf("level-trace F%d %s\n", Frame(), marketName->ToUtf8().c_str());
}

void LevelTrace::TraceLaunch(const Ref<Hero>& hero)
{
    if (!MovedSinceArmed(launchArmed, launchArmedAt, hero->launchState->lastLaunchTime))
        return;
    launchSeen = true;
    std::printf("level-trace F%d %s\n", Frame(), launchName->ToUtf8().c_str());
}

Ref<System::Object> LevelTrace::OnInput(int32_t inputId, Ref<System::Object>)
{
    const bool named = elements.Get() != nullptr && inputId >= 0 && inputId < elements->get_Count() && inputId < 64 &&
                       (*elements)[inputId].Get() != nullptr && (*elements)[inputId]->get_Length() > 0;
    if (!named)
    {
        std::printf("level-trace F%d input %d\n", Frame(), inputId);
        return nullptr;
    }
    const int64_t bit = int64_t(1) << inputId;
    if ((namedSeen & bit) == 0)
        std::printf("level-trace F%d %s\n", Frame(), (*elements)[inputId]->ToUtf8().c_str());
    namedSeen |= bit;
    return nullptr;
}

void LevelTrace::OnPickup(int32_t number)
{
    std::printf("level-trace F%d pickup %d\n", Frame(), number);
}

void LevelTrace::OnCheckpoint(Ref<CheckpointElement> checkpoint)
{
    // Each of the hero's colliders touches a checkpoint: only the first report prints.
    if (checkpointSeen)
        return;
    checkpointSeen = true;
    // The runtime also reports a checkpoint of no element (the hero's own place).
    std::printf("level-trace F%d checkpoint %d\n", Frame(), checkpoint ? checkpoint->order : -1);
}

void LevelTrace::OnSnapshotUpdate(Ref<SnapshotUpdater> updater)
{
    // A found secret's update adds its id to the carried run state: applied to a fresh one, it
    // names the secret (a failure's update adds none).
    Ref<RunSnapshot> scratch = New<RunSnapshot>();
    scratch->runState = New<LevelRunState>();
    updater->Invoke(scratch);
    Ref<System::Collections::Generic::List<int32_t>> found = scratch->runState->collectedSlots;
    for (int32_t i = 0; found && i < found->get_Count(); ++i)
        std::printf("level-trace F%d secret %d\n", Frame(), (*found)[i]);
}

void LevelTrace::PrintFinal()
{
    Ref<Hero> hero = runtime->get_Hero();
    const float heroX = Object::OperatorBool(hero) ? hero->get_Character()->get_Position().x : NAN;
    std::string collected = "[";
    Ref<System::Collections::Generic::List<int32_t>> numbers = runtime->get_RunState()->collectedSlots;
    for (int32_t i = 0; i < numbers->get_Count(); ++i)
        collected += (i == 0 ? "" : ",") + std::to_string((*numbers)[i]);
    collected += "]";
    const std::string values = "door-y=" + Decimals(door->get_position().y - doorStartY) + " platform-max-x=" + Decimals(platformMaxX) +
                               " hero-x=" + Decimals(heroX) + " collected=" + collected;
    std::printf("level-trace F%d final %s hash=%08x\n", updates, values.c_str(), Fnv1a(values));
}

REDER_CLASS_BEGIN(LevelTrace, "", "LevelTrace")
    REDER_FIELD(runtime);
    REDER_FIELD(door);
    REDER_FIELD(platform);
    REDER_FIELD(frames);
    REDER_FIELD(traceTouch);
    REDER_FIELD(traceDoor);
    REDER_FIELD(elements);
    REDER_FIELD(watched);
    REDER_FIELD(watchedNames);
    REDER_FIELD(trailName);
    REDER_FIELD(marketName);
    REDER_FIELD(launchName);
    REDER_FIELD_ACCESS(updates, kFieldPrivate);
    REDER_FIELD_ACCESS(trailSeen, kFieldPrivate);
    REDER_FIELD_ACCESS(marketSeen, kFieldPrivate);
    REDER_FIELD_ACCESS(trailArmed, kFieldPrivate);
    REDER_FIELD_ACCESS(trailArmedAt, kFieldPrivate);
    REDER_FIELD_ACCESS(launchSeen, kFieldPrivate);
    REDER_FIELD_ACCESS(launchArmed, kFieldPrivate);
    REDER_FIELD_ACCESS(launchArmedAt, kFieldPrivate);
    REDER_FIELD_ACCESS(doorStartY, kFieldPrivate);
    REDER_FIELD_ACCESS(doorRisen, kFieldPrivate);
    REDER_FIELD_ACCESS(checkpointSeen, kFieldPrivate);
    REDER_FIELD_ACCESS(platformStartX, kFieldPrivate);
    REDER_FIELD_ACCESS(platformMaxX, kFieldPrivate);
    REDER_FIELD_ACCESS(namedSeen, kFieldPrivate);
    REDER_FIELD_ACCESS(watchedStart, kFieldPrivate);
    REDER_FIELD_ACCESS(watchedSeen, kFieldPrivate);
    REDER_METHOD(Start);
    REDER_METHOD(Update);
    REDER_METHOD(OnInput);
    REDER_METHOD(OnPickup);
    REDER_METHOD(OnCheckpoint);
    REDER_METHOD(OnSnapshotUpdate);
    REDER_METHOD(OnGesture);
    REDER_METHOD(OnPieceGrown);
    REDER_METHOD(PrintFinal);
REDER_CLASS_END()
