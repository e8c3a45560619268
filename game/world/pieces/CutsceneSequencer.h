// Short scripted scenes inside a level. The sequencer plays its clip and follows a step number that
// the clip animates: each time the rounded number changes, the step of that number lets its actor
// play a frame range. When the clip's length has passed, every actor's model hides and output 0
// fires with the sequencer.
#pragma once
#include "api/animation/Animation.h"
#include "api/core/GameObject.h"
#include "game/characters/pose/PoseMeshRenderer.h"
#include "engine/scripting/runtime/ManagedCoroutine.h"
#include "game/framework/containers/SlotList.h"
#include "game/session/wiring/LevelElement.h"

class CutsceneActor;
class WaitAction;

class CutsceneStep final : public System::Object
{
    REDER_CLASS(CutsceneStep, System::Object);
    void ctor()
    {
        speed = 1.0f;
        name = Str("step");
    }

    int32_t number;
    float speed;
    int32_t range;
    Ref<CutsceneActor> actor;
    Ref<System::String> name;
    bool enqueue;
};

// Steps by number: the slot index is the step number.
class CutsceneStepTable final : public SlotList<CutsceneStep>
{
    REDER_CLASS(CutsceneStepTable, SlotList<CutsceneStep>);
};

class CutsceneActor final : public LevelElement
{
    REDER_CLASS(CutsceneActor, LevelElement);
    void ctor() { initialStep = -1; }
    void Reset();
    void Begin() { model->get_gameObject()->SetActive(true); }
    void Hide() { model->get_gameObject()->SetActive(false); }
    void Enter(Ref<CutsceneStep> step);
    // The model's pose player; none when the source is gone.
    Ref<IPoseAnimator> get_Model();

    // The source's pose component: the source itself when it is one, else the first of its object.
    Ref<RederEngine::Component> FindPoseComponent();

    Ref<RederEngine::Component> modelSource;
    Ref<RederEngine::Transform> mount;
    Ref<RederEngine::Component> model;
    int32_t initialStep;
};

class CutsceneSequencer final : public LevelElement
{
    REDER_CLASS(CutsceneSequencer, LevelElement);
    void ctor()
    {
        steps = New<CutsceneStepTable>();
        requestedStep = -1.5f;
    }
    // The integer part of value + 0.5, truncated toward zero: -1.5 gives -1, 2.5 gives 3.
    static int32_t RoundStep(float value) { return static_cast<int32_t>(value + 0.5f); }

    void Reset();
    void Begin();
    void Update();
    void EnterStep(int32_t number);
    void End();
    // The actors in order; each enumeration starts from the first.
    Ref<System::Collections::IEnumerator> GetActors();
    Ref<System::String> get_ClassText() override { return Str("CutsceneSequencer"); }
    int32_t get_ClassNumber() override { return 1024; }
    Ref<System::Object> get_Reference() { return reference; }
    void set_Reference(Ref<System::Object> value) { reference = value; }
    int32_t get_RequestedStep() const { return RoundStep(requestedStep); }
    void set_RequestedStep(int32_t value) { requestedStep = static_cast<float>(value); }
    int32_t get_CurrentStep() const { return RoundStep(currentStep); }
    void set_CurrentStep(int32_t value) { currentStep = static_cast<float>(value); }

    Ref<RederEngine::Animation> clipPlayer;
    Ref<System::Array<CutsceneActor>> actors;
    Ref<CutsceneStepTable> steps;
    bool debugSteps;
    float requestedStep;
    float currentStep;
    Ref<System::Object> reference;
    // Counts the clip's length down on the game's action manager; the sequencer never cancels it.
    Ref<WaitAction> endWait;
};
