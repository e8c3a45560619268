// Elements that run bodies over timed paths by writing their velocities: PooledRunnerElement takes
// bodies from per-kind pools and runs each across an area in a lane along a curve;
// BodySequenceElement drops actor bodies into place and walks a character through authored steps,
// asking other elements for points and waiting times.
#pragma once
#include "api/core/AnimationCurve.h"
#include "api/core/math/Rect.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "engine/scripting/runtime/ManagedStack.h"
#include "game/framework/timing/TimerService.h"
#include "game/world/level/LevelElement.h"

class Character;
class PooledRunnerElement;
class BodySequenceElement;

class BodyPool final : public System::Object
{
    REDER_CLASS(BodyPool, System::Object);
    static constexpr float kCloneDepthStep = 0.004f;

    // The template and size - 1 clones behind it, all inactive.
    void Fill();
    // Null when empty.
    Ref<RederEngine::Rigidbody2D> Take();
    void Return(Ref<RederEngine::Rigidbody2D> body);
    int32_t get_Count() { return free ? free->get_Count() : 0; }

    Ref<RederEngine::Rigidbody2D> templateBody;
    int32_t size;
    Ref<System::Collections::Generic::Stack<RederEngine::Rigidbody2D>> free;
};

// One body's run across the area.
class RunnerRun final : public System::Object
{
    REDER_CLASS(RunnerRun, System::Object);
    void Tick(float t);
    void End();

    Ref<PooledRunnerElement> owner;
    Ref<RederEngine::Rigidbody2D> body;
    int32_t pool;
    float startX;
    float endX;
    bool ended;
    Ref<TimerEntry> entry;
};

// A launch waiting for its delay.
class RunnerLaunch final : public System::Object
{
    REDER_CLASS(RunnerLaunch, System::Object);
    void Go();

    Ref<PooledRunnerElement> owner;
    int32_t pool;
    float startX;
    float endX;
    float y;
};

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

// An actor moving toward a target over a timer, then an output and a continuation.
class ActorMove final : public System::Object
{
    REDER_CLASS(ActorMove, System::Object);
    void Tick(float t);
    void End();

    Ref<BodySequenceElement> owner;
    Ref<RederEngine::Rigidbody2D> body;
    RederEngine::Vector2 start;
    RederEngine::Vector2 delta;
    int32_t outputId;
    Ref<System::Action> then;
};

// A walk that waits for the character's turn.
class SequenceWalk final : public System::Object
{
    REDER_CLASS(SequenceWalk, System::Object);
    void Go();

    Ref<BodySequenceElement> owner;
    RederEngine::Vector3 point;
    Ref<System::Action> then;
};

class BodySequenceElement final : public PointElement
{
    REDER_CLASS(BodySequenceElement, PointElement);
    static constexpr float kStartDelay = 0.25f;
    static constexpr float kReplyMargin = 0.2f;
    static constexpr float kWalkMargin = 0.25f;
    static constexpr float kSlowDrop = 3.5f;

    void ctor();
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
    void Update();
    void PlaceActors();
    void NextStep();
    void RunStep(Ref<ActorStep> step);
    void WalkTo(RederEngine::Vector3 point, Ref<System::Action> then);
    void WalkNow(RederEngine::Vector3 point, Ref<System::Action> then);
    void Pause(Ref<System::Action> then);
    void ReportHeight(float height);
    void MoveActor(Ref<SequenceActor> actor, RederEngine::Vector3 target, float time, int32_t outputId, Ref<System::Action> then);
    void RaiseActor(int32_t index, float factor, Ref<System::Action> then);
    void DropIntoPlace(float factor);
    // The continuations the authored wiring chooses from.
    void WalkToBase();
    void Restart();
    void RaiseFirst() { RaiseActor(0, 1.0f, System::Action::Bind(Ref<BodySequenceElement>(this), &BodySequenceElement::NextStep)); }
    void Drop() { DropIntoPlace(1.0f); }
    void DropSlowly() { DropIntoPlace(kSlowDrop); }
    Ref<System::Action> Continue(void (BodySequenceElement::*method)());

    RederEngine::Rect area;
    float riseHeight;
    float dropHeight;
    RederEngine::Vector3 basePoint;
    int32_t currentActor;
    int32_t currentStep;
    int32_t startAnimation;
    float turnDelay;
    int32_t arrivalAnimation;
    float arrivalLead;
    float pauseTime;
    float moveTimeScale;
    Ref<RederEngine::Rigidbody2D> characterBody;
    Ref<Character> character;
    Ref<System::Array<SequenceActor>> actors;
    float lastHeight;
    Ref<TimerService> timers;

private:
    RederEngine::Vector3 ActorPoint(Ref<SequenceActor> actor, Ref<ActorStep> step);
    void PlayAnimation(int32_t animation);
    void PlayArrival();
};
