#include "game/world/pieces/CutsceneSequencer.h"

#include <string>
#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "game/framework/timing/WaitAction.h"
#include "engine/scripting/runtime/ClassRegistration.h"

Ref<RederEngine::Component> CutsceneActor::FindPoseComponent()
{
    if (!RederEngine::Object::OperatorBool(modelSource))
        return nullptr;
    if (As<IPoseAnimator>(modelSource))
        return modelSource;
    Ref<System::Array<RederEngine::MonoBehaviour>> behaviours = modelSource->get_gameObject()->GetComponents<RederEngine::MonoBehaviour>();
    for (const Ref<RederEngine::MonoBehaviour>& behaviour : *behaviours)
        if (As<IPoseAnimator>(behaviour))
            return behaviour;
    return nullptr;
}

void CutsceneActor::Reset()
{
    model = FindPoseComponent();
    if (!get_Model())
        ThrowNew<System::NullReferenceException>(Str("the actor's model source has no pose player"));
    Ref<RederEngine::Transform> transform = model->get_transform();
    transform->SetParent(mount, false);
    transform->set_localPosition({0.0f, 0.0f, 0.0f});
    transform->set_localRotation({0.0f, 0.0f, 0.0f, 1.0f});
    transform->set_localScale({1.0f, 1.0f, 1.0f});
    model->get_gameObject()->SetActive(false);
}

Ref<IPoseAnimator> CutsceneActor::get_Model()
{
    if (!RederEngine::Object::OperatorBool(model))
        return nullptr;
    return As<IPoseAnimator>(model);
}

void CutsceneActor::Enter(Ref<CutsceneStep> step)
{
    Ref<IPoseAnimator> player = get_Model();
    Ref<PosePlayEntry> entry = step->enqueue ? player->Enqueue(step->range) : player->Play(step->range);
    if (entry)
        entry->range->speed = step->speed;
}

void CutsceneSequencer::Reset()
{
    for (const Ref<CutsceneActor>& actor : *actors)
        actor->Reset();
    requestedStep = currentStep = -1.5f;
}

void CutsceneSequencer::Begin()
{
    for (const Ref<CutsceneActor>& actor : *actors)
    {
        actor->Begin();
        if (actor->initialStep >= 0)
            EnterStep(actor->initialStep);
    }
    if (!clipPlayer)
        ThrowNew<System::NullReferenceException>(Str("the cut-scene has no clip player"));
    Ref<RederEngine::AnimationClip> clip = clipPlayer->get_clip();
    if (!RederEngine::Object::OperatorBool(clip))
        ThrowNew<System::NullReferenceException>(Str("the cut-scene's clip player has no clip"));
    clipPlayer->Play();
    endWait = WaitAction::CallAfter(System::Action::Bind(Ref<CutsceneSequencer>(this), &CutsceneSequencer::End), clip->get_length());
}

void CutsceneSequencer::Update()
{
    const int32_t requested = RoundStep(requestedStep);
    const int32_t current = RoundStep(currentStep);
    if (requested == current)
        return;
    if (debugSteps)
        RederEngine::Debug::Log(Str(("cut-scene step " + std::to_string(current) + " -> " + std::to_string(requested)).c_str()));
    currentStep = static_cast<float>(requested);
    EnterStep(requested);
}

void CutsceneSequencer::EnterStep(int32_t number)
{
    if (!steps->IsValidIndex(number))
        return;
    Ref<CutsceneStep> step = steps->get_Item(number);
    if (!step)
        return;
    step->actor->Enter(step);
    if (debugSteps)
    {
        RederEngine::Debug::Break();
        RederEngine::Debug::Log(step->name);
    }
}

Ref<System::Collections::IEnumerator> CutsceneSequencer::GetActors()
{
    Ref<System::Array<CutsceneActor>> list = actors;
    if (!list)
        co_return;
    for (int32_t i = 0; i < list->get_Length(); ++i)
        co_yield (*list)[i];
}

void CutsceneSequencer::End()
{
    for (const Ref<CutsceneActor>& actor : *actors)
        actor->Hide();
    FireOutputAt(0, Ref<System::Object>(this));
}

REDER_CLASS_BEGIN(CutsceneStep, "", "CutsceneStep")
    REDER_FIELD(number);
    REDER_FIELD(speed);
    REDER_FIELD(range);
    REDER_FIELD(actor);
    REDER_FIELD(name);
    REDER_FIELD(enqueue);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(CutsceneStepTable, "", "CutsceneStepTable")
REDER_CLASS_END()

REDER_CLASS_BEGIN(CutsceneActor, "", "CutsceneActor")
    REDER_FIELD(modelSource);
    REDER_FIELD(mount);
    REDER_FIELD(model);
    REDER_FIELD(initialStep);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Reset);
    REDER_METHOD(Begin);
    REDER_METHOD(Hide);
    REDER_METHOD(Enter);
    REDER_METHOD(get_Model);
REDER_CLASS_END()

REDER_CLASS_BEGIN(CutsceneSequencer, "", "CutsceneSequencer")
    REDER_FIELD(clipPlayer);
    REDER_FIELD(actors);
    REDER_FIELD(steps);
    REDER_FIELD(debugSteps);
    REDER_FIELD(requestedStep);
    REDER_FIELD(currentStep);
    REDER_FIELD(reference);
    REDER_FIELD(endWait);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Reset);
    REDER_METHOD(Begin);
    REDER_METHOD(Update);
    REDER_METHOD(EnterStep);
    REDER_METHOD(End);
    REDER_METHOD(GetActors);
    REDER_METHOD(get_ClassText);
    REDER_METHOD(get_Reference);
    REDER_METHOD(set_Reference);
    REDER_METHOD(get_RequestedStep);
    REDER_METHOD(set_RequestedStep);
    REDER_METHOD(get_CurrentStep);
    REDER_METHOD(set_CurrentStep);
REDER_CLASS_END()
