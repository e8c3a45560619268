#pragma once
#include "api/core/AnimationCurve.h"
#include "api/core/math/Rect.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "engine/scripting/runtime/ManagedStack.h"
#include "game/framework/timing/TimerService.h"
#include "game/session/wiring/ObjectOperationsElement.h"
#include "game/world/bodies/PooledRunnerElement.h"

class Character;
class PooledRunnerElement;
class BodySequenceElement;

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
