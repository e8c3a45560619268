// The pooled runner element and the steps of its sequence actors.
#pragma once
#include "api/core/AnimationCurve.h"
#include "api/core/math/Rect.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/framework/timing/TimerService.h"
#include "game/session/wiring/ObjectOperationsElement.h"
#include "game/world/bodies/BodyPool.h"

class PooledRunnerElement final : public PointElement
{
    REDER_CLASS(PooledRunnerElement, PointElement);
    static constexpr float kPruneInterval = 3.0f;

    void ctor();
    void Start();
    void StartInLevel(Ref<LevelRuntime> runtime) override;
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
    void Launch(int32_t lane);
    void StopAll();
    void Prune();

    RederEngine::Rect area;
    int32_t laneCount;
    float startOffset;
    float endOffset;
    float launchDelay;
    bool runsRight;
    Ref<System::Array<BodyPool>> pools;
    int32_t selectedPool;
    Ref<TimerService> timers;
    float runTime;
    Ref<RederEngine::AnimationCurve> runCurve;
    Ref<System::Collections::Generic::List<TimerEntry>> launches;
    Ref<System::Collections::Generic::List<RunnerRun>> runs;
    float lastPrune;
};

class ActorStep final : public System::Object
{
    REDER_CLASS(ActorStep, System::Object);
    RederEngine::Vector3 point;
    int32_t type;
    int32_t outputId;
};

class SequenceActor final : public System::Object
{
    REDER_CLASS(SequenceActor, System::Object);
    Ref<RederEngine::Rigidbody2D> body;
    Ref<System::Array<ActorStep>> steps;
    RederEngine::Vector3 offset;
};
