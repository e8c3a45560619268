#include "game/world/bodies/PooledRunnerElement.h"

#include <cmath>
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/world/level/LevelRuntime.h"
#include "game/session/wiring/ObjectWiring.h"

using RederEngine::Rigidbody2D;
using RederEngine::Time;
using RederEngine::Vector2;
using RederEngine::Vector3;

void PooledRunnerElement::ctor()
{
    runTime = 2.0f;
    launches = New<System::Collections::Generic::List<TimerEntry>>();
    runs = New<System::Collections::Generic::List<RunnerRun>>();
}

void PooledRunnerElement::Start()
{
    set_enabled(false);
    for (int32_t i = 0; pools && i < pools->get_Length(); ++i)
        (*pools)[i]->Fill();
}

void PooledRunnerElement::StartInLevel(Ref<LevelRuntime> runtime)
{
    timers = runtime->frameTimers;
}

Ref<System::Object> PooledRunnerElement::OnInput(int32_t inputId, Ref<System::Object> value)
{
    switch (inputId)
    {
    case 1:
        selectedPool = ObjectWiring::ReadInteger(value);
        break;
    case 2:
        Prune();
        Launch(ObjectWiring::ReadInteger(value));
        break;
    case 3:
    {
        const Vector3 p = Unbox<Vector3>(value);
        pointX = p.x;
        pointY = p.y;
        break;
    }
    case 4:
        StopAll();
        break;
    default:
        runsRight = Unbox<float>(value) > 0.0f;
        break;
    }
    return nullptr;
}

void PooledRunnerElement::Launch(int32_t lane)
{
    Ref<RunnerLaunch> launch = New<RunnerLaunch>();
    launch->owner = this;
    launch->pool = selectedPool;
    launch->y = pointY + (static_cast<float>(lane) + 0.5f) * area.get_height() / static_cast<float>(laneCount);
    if (runsRight)
    {
        launch->startX = area.get_minX() + pointX + startOffset;
        launch->endX = area.get_maxX() + pointX + endOffset;
    }
    else
    {
        launch->startX = area.get_maxX() + pointX - startOffset;
        launch->endX = area.get_minX() + pointX - endOffset;
    }
    ObjectWiring::Fire(this, 0, Box(Vector3{launch->startX, launch->y, get_transform()->get_position().z}));
    ObjectWiring::Fire(this, 2, Box(static_cast<float>(selectedPool)));
    launches->Add(timers->Add(launchDelay, nullptr, System::Action::Bind(launch, &RunnerLaunch::Go)));
}

void PooledRunnerElement::StopAll()
{
    for (int32_t i = 0; i < launches->get_Count(); ++i)
        launches->get_Item(i)->Stop();
    for (int32_t i = 0; i < runs->get_Count(); ++i)
    {
        Ref<RunnerRun> run = runs->get_Item(i);
        run->entry->Stop();
        run->End();
    }
    launches->Clear();
    runs->Clear();
}

void PooledRunnerElement::Prune()
{
    const float now = Time::get_time();
    if (now - lastPrune < kPruneInterval)
        return;
    lastPrune = now;
    for (int32_t i = launches->get_Count() - 1; i >= 0; --i)
        if (launches->get_Item(i)->get_IsDone())
            launches->RemoveAt(i);
    for (int32_t i = runs->get_Count() - 1; i >= 0; --i)
        if (runs->get_Item(i)->ended)
            runs->RemoveAt(i);
}

REDER_CLASS_BEGIN(PooledRunnerElement, "", "PooledRunnerElement")
    REDER_FIELD(area);
    REDER_FIELD(laneCount);
    REDER_FIELD(startOffset);
    REDER_FIELD(endOffset);
    REDER_FIELD(launchDelay);
    REDER_FIELD(runsRight);
    REDER_FIELD(pools);
    REDER_FIELD(selectedPool);
    REDER_FIELD(timers);
    REDER_FIELD(runTime);
    REDER_FIELD(runCurve);
    REDER_FIELD(launches);
    REDER_FIELD(runs);
    REDER_FIELD(lastPrune);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Start);
    REDER_METHOD(StartInLevel);
    REDER_METHOD(OnInput);
    REDER_METHOD(Launch);
    REDER_METHOD(StopAll);
    REDER_METHOD(Prune);
REDER_CLASS_END()
REDER_CLASS_BEGIN(ActorStep, "", "ActorStep")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(point);
    REDER_FIELD(type);
    REDER_FIELD(outputId);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()
REDER_CLASS_BEGIN(SequenceActor, "", "SequenceActor")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(body);
    REDER_FIELD(steps);
    REDER_FIELD(offset);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()
