#include "engine/animation/components/Animator.h"

#include <algorithm>
#include <cmath>
#include "engine/animation/clips/AnimationClip.h"
#include "engine/animation/components/AnimationPlayable.h"
#include "engine/animation/components/AnimatorEvaluation.h"
#include "engine/animation/components/AnimatorPasses.h"
#include "engine/animation/components/AvatarRootSearch.h"
#include "engine/animation/components/BoundAnimationSet.h"
#include "engine/animation/components/GenericAnimationBindingCache.h"
#include "engine/animation/components/RuntimeAnimatorController.h"
#include "engine/animation/components/SkeletonBinding.h"
#include "engine/animation/renderer/RendererAnimationBindings.h"
#include "engine/animation/runtime/AvatarSteps.h"
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/hash/Crc32.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ModuleInterfaces.h"
#include "engine/objects/ObjectEvents.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/TimeManager.h"
#include "engine/objects/Transform.h"
#include "engine/objects/TransformChangeDispatch.h"
#include "engine/render/renderer/Renderer.h"
#include "engine/serialize/TransferImplement.h"

REDER_IMPLEMENT_CLASS_WITH_CALLBACKS(Animator, "Animator", "", 95, kTypeSealed, Animator::InitializeClass, nullptr, Animator::CleanupClass)
REDER_IMPLEMENT_TRANSFER(Animator)

namespace
{
// Enter, exit and update: the prepare pass's send, which also delivers the sub-state machine
// messages of the frame.
constexpr uint32_t kStateUpdateMessageMask = 7;
} // namespace

void AnimatorFixedOutput::TargetDestroyed(Animator& animator)
{
    if (m_Target != &animator)
        return;
    m_Target = nullptr;
    animator.RemoveBoundOutput(*this);
}

// The Animator's own data goes with its own label.
Animator::Animator(MemLabelId label) : Behaviour(label), m_BindingAllocator(label), m_SavedStateAllocator(label) {}

void Animator::InitializeClass()
{
    RegisterMessageMethod<Animator, &Animator::OnControllerChanged>(kDidModifyAnimatorController);
    RegisterMessageMethod<Animator, &Animator::OnOverrideClipsChanged>(kDidModifyOverrideClip);
    RegisterMessageMethod<Animator, &Animator::OnMotionChanged>(kDidModifyMotion);
    RegisterMessageMethod<Animator, &Animator::OnMotionChanged>(kDidDeleteMotion);
    RegisterMessageMethod<Animator, &Animator::OnMotionEventsChanged>(kDidChangeMotionEvents, TypeOf<AnimationClip>());
    RegisterMessageMethod<Animator, &Animator::OnAvatarChanged>(kDidModifyAvatar);
    RegisterMessageMethod<Animator, &Animator::OnDidAddComponent>(kOnDidAddComponent, TypeOf<Reder::Component>());
    GetGlobalCallbacks().didLoadScriptingAssemblies.RegisterCallback(&Animator::RebindAll);
}

void Animator::CleanupClass()
{
    GetGlobalCallbacks().didLoadScriptingAssemblies.UnregisterCallback(&Animator::RebindAll);
}

// Fresh script classes: every Animator binds again to what its scripts now are.
void Animator::RebindAll()
{
    dynamic_array<Object*> animators(kMemTempAlloc);
    CollectObjectsOfType(TypeOf<Animator>(), animators, false);
    for (Object* object : animators)
    {
        Animator& animator = *static_cast<Animator*>(object);
        if ((animator.m_Guards & kGuardFinishing) != 0)
            continue;
        animator.SetGuard(kGuardRebindAll, true);
        animator.Rebind();
        animator.SetupVisibilityCulling();
        animator.SetGuard(kGuardRebindAll, false);
    }
}

// Bindings cleared here are built again by the next pass's EnsureInitialized.
void Animator::OnControllerChanged(const MessageData&)
{
    FreeSavedControllerState();
    ClearBindings();
    DestroyControllerPlayable();
}

// The controller playables keep their state over the new clips; the bindings are built again for
// them at once.
void Animator::OnOverrideClipsChanged(const MessageData&)
{
    for (IAnimatorControllerPlayable* playable : m_ControllerPlayables)
        playable->RebindStateClips();
    FreeSavedControllerState();
    ReleaseGenericBindings();
    BuildGenericBindings();
    NotifyBindingsChanged();
}

void Animator::OnMotionChanged(const MessageData&)
{
    FreeSavedControllerState();
    ClearBindings();
}

// A bound clip that gained events has them fired from now on; losing them changes nothing here.
void Animator::OnMotionEventsChanged(const MessageData& data)
{
    const AnimationClip* clip = static_cast<const AnimationClip*>(data.value);
    if (clip != nullptr && !clip->GetEvents().empty())
        m_HasEvents = true;
}

void Animator::OnAvatarChanged(const MessageData&)
{
    m_AvatarRoot = 0;
    ClearBindings();
}

// A renderer added beside the Animator takes part in its visibility from now on.
void Animator::OnDidAddComponent(const MessageData& data)
{
    const Reder::Component* added = static_cast<const Reder::Component*>(data.value);
    if (added != nullptr && added->GetType()->IsDerivedFrom(TypeOf<Renderer>()))
        SetupVisibilityCulling();
}

Animator::~Animator()
{
    // The controller playable went at clean-up before destruction; it is not touched here.
    m_ControllerPlayable = nullptr;
    ReleaseGenericBindings();
    ReleaseAvatar();
    FreeSavedControllerState();
}

template<class TransferFunction>
void Animator::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Avatar, "m_Avatar");
    transfer.Transfer(m_Controller, "m_Controller");
    transfer.Transfer(m_CullingMode, "m_CullingMode");
    if constexpr (TransferFunction::kIsReading)
    {
        // Version 2 and older stored whether the Animator ran with physics.
        if (transfer.IsVersionSmallerOrEqual(2))
        {
            bool animatePhysics = false;
            transfer.Transfer(animatePhysics, "m_AnimatePhysics", kMetaNotAnimatable);
            m_UpdateMode = animatePhysics ? kUpdateWithPhysics : kUpdateScaled;
        }
    }
    transfer.Transfer(m_UpdateMode, "m_UpdateMode");
    transfer.Transfer(m_ApplyRootMotion, "m_ApplyRootMotion", kMetaNotAnimatable);
    transfer.Transfer(m_LinearVelocityBlending, "m_LinearVelocityBlending", kMetaNotAnimatable | kMetaAlign);
    transfer.Transfer(m_HasTransformHierarchy, "m_HasTransformHierarchy", kMetaNotAnimatable);
    transfer.Transfer(m_AllowConstantClipSamplingOptimization, "m_AllowConstantClipSamplingOptimization", kMetaNotAnimatable);
    transfer.Transfer(m_KeepAnimatorControllerStateOnDisable, "m_KeepAnimatorControllerStateOnDisable", kMetaNotAnimatable | kMetaAlign);
}

void Animator::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_CullingMode = kCullingOff;
    m_ApplyRootMotion = false;
    m_UpdateMode = kUpdateScaled;
    m_HasTransformHierarchy = true;
    m_KeepAnimatorControllerStateOnDisable = false;
}

void Animator::AwakeAfterLoad(AwakeMode mode)
{
    Super::AwakeAfterLoad(mode);
    if ((m_Guards & kGuardFinishing) != 0)
        return;
    Rebind();
    SetupVisibilityCulling();
}

void Animator::AddToManager()
{
    if (GetController() == nullptr)
        return;
    if (m_ControllerPlayable == nullptr)
        CreateControllerPlayable();
    if (m_ControllerPlayable != nullptr && IsWorldPlaying())
        m_ControllerPlayable->SetGraphPlaying(true);
}

// The controller playable survives a disable; ClearBindings decides about it.
void Animator::RemoveFromManager()
{
    if (m_ControllerPlayable != nullptr)
        m_ControllerPlayable->SetGraphPlaying(false);
}

void Animator::Deactivate(DeactivateMode mode)
{
    Super::Deactivate(mode);
    ReleaseMaterialRenderers();
    ClearBindings();
    UnregisterRenderers();
}

void Animator::CleanupBeforeDestroy()
{
    ClearBindings();
    DestroyControllerPlayable();
    m_HandleStore.ReleaseHandleStore();
    UnregisterRenderers();
    // Each output drops its target, which takes it out of the list.
    dynamic_array<AnimatorBoundOutput> outputs(m_BoundOutputs);
    for (const AnimatorBoundOutput& bound : outputs)
        bound.output->TargetDestroyed(*this);
    m_BoundOutputs.clear();
    Super::CleanupBeforeDestroy();
}

RuntimeAnimatorController* Animator::GetController() const
{
    return m_Controller.Resolve();
}

void Animator::SetController(RuntimeAnimatorController* controller)
{
    if (controller == GetController())
        return;
    ClearBindings();
    DestroyControllerPlayable();
    m_Controller = PPtr<RuntimeAnimatorController>(controller);
    if (IsAddedToManager())
        AddToManager();
    Rebind();
}

void Animator::CreateControllerPlayable()
{
    RuntimeAnimatorController* controller = GetController();
    if (controller == nullptr || controller->GetControllerConstant() == nullptr || m_ControllerPlayable != nullptr)
        return;
    m_ControllerPlayable = controller->CreateSourcePlayable(*this);
    if (m_ControllerPlayable == nullptr)
        return;
    ApplyUpdateModeToGraph();
    controller->AddUser(m_ControllerLink);
    AddBoundOutput(*new AnimatorFixedOutput(*this, *m_ControllerPlayable, 1.0f));
    if (IsAddedToManager() && IsWorldPlaying())
        m_ControllerPlayable->SetGraphPlaying(true);
}

void Animator::DestroyControllerPlayable()
{
    if (m_ControllerPlayable == nullptr)
        return;
    for (const AnimatorBoundOutput& bound : m_BoundOutputs)
        if (bound.source == m_ControllerPlayable)
        {
            IAnimatorOutput* own = bound.output;
            RemoveBoundOutput(*own);
            delete static_cast<AnimatorFixedOutput*>(own);
            break;
        }
    m_ControllerLink.Detach();
    m_ControllerPlayable->Release();
    m_ControllerPlayable = nullptr;
    FreeSavedControllerState();
    CollectControllerPlayables();
}

void Animator::OnOutputSourceChanged(AnimationPlayable* source)
{
    if (source == nullptr || !GetGameObject().IsActive())
        return;
    if (m_Initialized && source->HasTopologyChanged())
    {
        // What the old tree animated goes back to the scene's own values, which the new bindings
        // then read as their defaults.
        ReleaseBindings();
        BuildGenericBindings();
        NotifyBindingsChanged();
    }
    if (m_Initialized)
        UpdateBindingSnapshot();
    CollectControllerPlayables();
}

void Animator::ReleaseBindings()
{
    // The next binding reads its defaults from the scene: it must find them, not the last frame.
    if (m_Initialized)
        WriteDefaultValues();
    ReleaseGenericBindings();
}

void Animator::WriteDefaultValues()
{
    if (m_BoundAnimationSet == nullptr || m_BoundAnimationSet->defaults == nullptr)
        return;
    Transform* root = GetGameObject().QueryComponent<Transform>();
    const ValueArray& defaults = *m_BoundAnimationSet->defaults->values;
    // The Animator's own transform keeps the place root motion gave it.
    WriteTransformBindings(*m_BoundAnimationSet, defaults, m_ApplyRootMotion ? root : nullptr, 0);
    WriteFloatProperties(*m_BoundAnimationSet, defaults);
    WriteDiscreteProperties(*m_BoundAnimationSet, defaults);
    WriteObjectReferenceProperties(*m_BoundAnimationSet, defaults);
    if (root != nullptr)
        if (TransformHierarchy* hierarchy = root->GetHierarchy())
            GetTransformChangeDispatch().OfferHierarchy(*hierarchy);
}

void Animator::AddBoundOutput(IAnimatorOutput& output)
{
    for (const AnimatorBoundOutput& bound : m_BoundOutputs)
        if (bound.output == &output)
            return;
    IAnimatorSourcePlayable* source = output.GetSourcePlayable();
    if (source == nullptr)
    {
        m_BoundOutputs.push_back({&output, nullptr});
        return;
    }
    if (source == m_ControllerPlayable)
        m_BoundOutputs.insert(m_BoundOutputs.begin(), AnimatorBoundOutput{&output, source});
    else
        m_BoundOutputs.push_back({&output, source});
    ReleaseGenericBindings();
    ApplyCullingToBoundPlayables();
    CollectControllerPlayables();
}

void Animator::RemoveBoundOutput(IAnimatorOutput& output)
{
    auto it = std::find_if(m_BoundOutputs.begin(), m_BoundOutputs.end(), [&](const AnimatorBoundOutput& b) { return b.output == &output; });
    if (it == m_BoundOutputs.end())
        return;
    const IAnimatorSourcePlayable* source = it->source;
    m_BoundOutputs.erase(it);
    if (source == nullptr)
        return;
    CollectControllerPlayables();
}

// The IK pass count follows the controller playables bound now: a count left from a controller
// with more layers would run IK steps for layers that no longer exist.
void Animator::CollectControllerPlayables()
{
    m_ControllerPlayables.clear();
    for (const AnimatorBoundOutput& bound : m_BoundOutputs)
        if (bound.source != nullptr)
            bound.source->AppendControllerPlayables(m_ControllerPlayables);
    m_IKPassCount = 0;
    for (IAnimatorControllerPlayable* playable : m_ControllerPlayables)
        m_IKPassCount = std::max(m_IKPassCount, playable->GetLayerCount());
}

// The avatar data stays: only what was bound to the hierarchy goes.
void Animator::ReleaseGenericBindings()
{
    m_Initialized = false;
    DestroyAnimatorEvaluation(m_Evaluation, m_BindingAllocator);
    m_Evaluation = nullptr;
    for (const AnimatorBoundOutput& bound : m_BoundOutputs)
        if (bound.source != nullptr)
            bound.source->ReleaseBindingMemory();
    // Nothing evaluates any more: the last frame's motion must not be applied again.
    ResetRootMotion();
    DestroyBoundAnimationSet(m_BoundAnimationSet, m_BindingAllocator);
    m_BoundAnimationSet = nullptr;
    DestroyAnimationSetBindings(m_OwnAnimationSet, m_BindingAllocator);
    m_OwnAnimationSet = nullptr;
    m_AnimationSet = nullptr;
    DestroySkeletonBinding(m_ExposedSkeletonBinding, m_BindingAllocator);
    m_ExposedSkeletonBinding = nullptr;
    if (m_AvatarOutput != nullptr)
        ravidez::ReleaseAvatarOutputValues(*m_AvatarOutput, m_BindingAllocator);
    m_ClipLinks.Clear();
}

// The Transform under which the avatar's skeleton matches best, the Animator's own without a
// match: by node paths over a Transform hierarchy, by the nodes' names over an optimised one.
Transform* Animator::GetAvatarRoot()
{
    if (Transform* cached = PPtr<Transform>::FromInstanceID(m_AvatarRoot).Resolve())
        return cached;
    Transform* root = GetGameObject().QueryComponent<Transform>();
    const ravidez::Skeleton* skeleton = m_AvatarConstant != nullptr ? m_AvatarConstant->m_AvatarSkeleton.Get() : nullptr;
    const uint32_t* names = skeleton != nullptr && m_AvatarConstant->m_SkeletonNameIDCount == uint32_t(skeleton->nodeCount)
                                ? m_AvatarConstant->m_SkeletonNameIDArray.Get()
                                : nullptr;
    if (root != nullptr && skeleton != nullptr && skeleton->nodeCount > 0 && (m_HasTransformHierarchy || names != nullptr))
    {
        dynamic_array<int32_t> parents(kMemTempAlloc);
        for (int32_t node = 0; node < skeleton->nodeCount; ++node)
            parents.push_back(skeleton->nodes[node].parentIndex);
        const AvatarSkeletonView view{skeleton->nodeCount, parents.data(), skeleton->nodeIds.Get()};
        if (Transform* found = FindAvatarRoot(view, names, *root, m_HasTransformHierarchy))
            root = found;
    }
    m_AvatarRoot = root != nullptr ? root->GetInstanceID() : 0;
    return root;
}

void Animator::ReleaseAvatar()
{
    m_AvatarRoot = 0;
    SyncSkinningJob();
    DestroySkeletonBinding(m_HumanSkeletonBinding, m_BindingAllocator);
    m_HumanSkeletonBinding = nullptr;
    ravidez::DestroyAvatarConstant(m_RuntimeAvatarConstant, m_BindingAllocator);
    m_RuntimeAvatarConstant = nullptr;
    m_AvatarConstant = nullptr;
    ravidez::DestroyAvatarInput(m_AvatarInput, m_BindingAllocator);
    m_AvatarInput = nullptr;
    ravidez::DestroyAvatarOutput(m_AvatarOutput, m_BindingAllocator);
    m_AvatarOutput = nullptr;
    ravidez::DestroyAvatarMemory(m_AvatarMemory, m_BindingAllocator);
    m_AvatarMemory = nullptr;
    ravidez::DestroyAvatarWorkspace(m_AvatarWorkspace, m_BindingAllocator);
    m_AvatarWorkspace = nullptr;
}

void Animator::SetAvatarConstant(const ravidez::AvatarConstant* avatar)
{
    // While finishing nothing may rebind, and the bindings still read the old constant.
    if (avatar == m_SuppliedAvatar || (m_Guards & kGuardFinishing) != 0)
        return;
    ClearBindings();
    m_SuppliedAvatar = avatar;
    Rebind();
}

const ravidez::AvatarConstant* Animator::GetAvatarConstant()
{
    if (m_AvatarInput == nullptr)
        InitializeAvatar();
    return m_AvatarConstant;
}

void Animator::SyncSkinningJob()
{
    if (m_SkinningJobFence.group != nullptr)
        SyncFence(m_SkinningJobFence);
}

// Without an avatar's constant the run-time avatar is empty, so nothing is a human bone; without
// one and without Transforms there is nothing to bind to, and no avatar data.
void Animator::InitializeAvatar()
{
    if (m_AvatarInput != nullptr || (m_SuppliedAvatar == nullptr && m_Avatar.Resolve() == nullptr && !m_HasTransformHierarchy))
        return;
    if (m_SuppliedAvatar != nullptr)
        m_AvatarConstant = m_SuppliedAvatar;
    else
        m_AvatarConstant = m_RuntimeAvatarConstant =
            ravidez::CreateAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1, math::xformIdentity(), m_BindingAllocator);
    m_ForceUpdate = true;
    m_AvatarInput = ravidez::CreateAvatarInput(*m_AvatarConstant, m_BindingAllocator);
    m_AvatarMemory = ravidez::CreateAvatarMemory(*m_AvatarConstant, m_BindingAllocator);
    m_AvatarWorkspace = ravidez::CreateAvatarWorkspace(*m_AvatarConstant, m_BindingAllocator);
    m_AvatarOutput = ravidez::CreateAvatarOutput(*m_AvatarConstant, false, m_BindingAllocator);
    Transform* root = GetAvatarRoot();
    if (IsHumanoid() && m_HasTransformHierarchy && root != nullptr)
        m_HumanSkeletonBinding = CreateSkeletonBinding(*root, *m_AvatarConstant, m_BindingAllocator);
}

// A controller's set serves when its playable is all that plays the Animator; with more outputs,
// or a lone output of another source, their clips are bound together in a set of the Animator's own.
void Animator::BuildGenericBindings()
{
    Transform* root = GetGameObject().QueryComponent<Transform>();
    if (m_AvatarOutput == nullptr || root == nullptr)
        return;
    dynamic_array<AnimationClip*> clips(kMemTempAlloc);
    CollectClips(clips);
    RuntimeAnimatorController* controller = m_Controller.Resolve();
    const bool controllerAlone = m_BoundOutputs.size() == 1 && m_ControllerPlayable != nullptr && m_BoundOutputs.front().source == m_ControllerPlayable;
    const AnimationSetBindings* set = controller != nullptr && controllerAlone ? controller->GetAnimationSetBindings() : nullptr;
    AnimationSetBindings* own = set == nullptr ? BuildOutputsAnimationSet(clips) : nullptr;
    if (own != nullptr)
        set = own;
    if (set == nullptr)
        return;
    DestroyBoundAnimationSet(m_BoundAnimationSet, m_BindingAllocator);
    m_BoundAnimationSet = nullptr;
    DestroyAnimationSetBindings(m_OwnAnimationSet, m_BindingAllocator);
    m_OwnAnimationSet = own;
    m_AnimationSet = set;
    DestroySkeletonBinding(m_ExposedSkeletonBinding, m_BindingAllocator);
    m_ExposedSkeletonBinding = nullptr;
    ravidez::ReleaseAvatarOutputValues(*m_AvatarOutput, m_BindingAllocator);
    if (m_HasTransformHierarchy)
        m_BoundAnimationSet = BindAnimationSet(*set, *root, m_AvatarConstant, m_AllowConstantClipSamplingOptimization, m_BindingAllocator);
    else
    {
        // A reduced hierarchy: only the root's exposed children are left to bind.
        m_ExposedSkeletonBinding = CreateExposedSkeletonBinding(*root, *m_AvatarConstant, m_BindingAllocator);
        m_BoundAnimationSet = BindAnimationSetExposed(*set, *root, m_AvatarConstant, *m_ExposedSkeletonBinding,
                                                      m_AllowConstantClipSamplingOptimization, m_BindingAllocator);
    }
    if (m_BoundAnimationSet == nullptr || m_BoundAnimationSet->defaults == nullptr)
        return;
    if (m_KeepAnimatorControllerStateOnDisable && m_ControllerPlayable != nullptr)
        KeepControllerState(*m_BoundAnimationSet->defaults);
    ravidez::FillAvatarOutputValues(*m_AvatarOutput, *m_BoundAnimationSet->defaults->layout, m_BindingAllocator);
    // 0 and 1 are never used after the first build: playables start from them.
    m_BindingGeneration = std::max<uint32_t>(m_BindingGeneration + 1, 2);
    UpdateBindingSnapshot();
    m_Initialized = m_Evaluation != nullptr;
}

// What the playables bind against: the evaluation data, built again only for a new generation of
// bindings, gone with them.
void Animator::UpdateBindingSnapshot()
{
    const AnimationSetBindings* set = m_AnimationSet;
    const bool bound = set != nullptr && m_BoundAnimationSet != nullptr && m_BoundAnimationSet->defaults != nullptr && m_AvatarOutput != nullptr;
    if (bound && m_Evaluation != nullptr && m_Evaluation->context.bindingGeneration == m_BindingGeneration)
        return;
    DestroyAnimatorEvaluation(m_Evaluation, m_BindingAllocator);
    m_Evaluation = nullptr;
    if (!bound)
        return;
    m_Evaluation = CreateAnimatorEvaluation(*this, *set, *m_BoundAnimationSet, m_BindingGeneration, *m_AvatarOutput, m_BindingAllocator);
    if (m_Evaluation != nullptr)
        m_HandleStore.ResolveStreamHandles(m_Evaluation->context, *set);
}

// The playables take the new bindings at their next evaluation (their bound generation differs).
void Animator::NotifyBindingsChanged()
{
    UpdateBindingSnapshot();
    m_HasStateMachineBehaviours = false;
    for (IAnimatorControllerPlayable* playable : m_ControllerPlayables)
        m_HasStateMachineBehaviours = m_HasStateMachineBehaviours || playable->HasStateMachineBehaviours();
}

// The Renderers of the material properties the bindings animate, each once.
void Animator::CollectMaterialRenderers()
{
    m_MaterialRenderers.clear();
    if (m_BoundAnimationSet == nullptr)
        return;
    for (uint64_t i = 0; i < m_BoundAnimationSet->floatCount; ++i)
    {
        const BoundProperty& bound = m_BoundAnimationSet->floats[i];
        if (bound.bindingType != kRendererMaterialPropertyBindingCode || bound.targetObject == nullptr)
            continue;
        if (m_MaterialRenderers.empty() || m_MaterialRenderers.back() != bound.targetInstanceID)
            m_MaterialRenderers.push_back(bound.targetInstanceID);
    }
}

// The animated material values live in the renderers' property blocks: they go with the block.
void Animator::ReleaseMaterialRenderers()
{
    for (InstanceID id : m_MaterialRenderers)
        if (Renderer* renderer = ObjectCast<Renderer>(FindRegisteredObject(id)))
            renderer->SetPropertyBlock(nullptr);
    m_MaterialRenderers.clear();
}

void Animator::ApplyUpdateModeToGraph()
{
    if (m_ControllerPlayable != nullptr)
        m_ControllerPlayable->SetUpdateStage(m_UpdateMode == kUpdateWithPhysics ? kAnimatorPhysicsStage : kAnimatorLateStage);
}

// A controller kept across deactivation left the scene animated: the values found there now are
// not the defaults, the ones saved at the first binding are.
void Animator::KeepControllerState(DefaultValueSet& defaults)
{
    ValueArray& bound = *defaults.values;
    const ValueArray* saved = m_SavedControllerState;
    const bool sameLayout = saved != nullptr && saved->m_PositionCount == bound.m_PositionCount && saved->m_QuaternionCount == bound.m_QuaternionCount &&
                            saved->m_ScaleCount == bound.m_ScaleCount && saved->m_FloatCount == bound.m_FloatCount &&
                            saved->m_IntCount == bound.m_IntCount && saved->m_BoolCount == bound.m_BoolCount;
    if (sameLayout)
    {
        ValueArrayCopy(*saved, bound);
        return;
    }
    FreeSavedControllerState();
    m_SavedControllerState = CreateValueArray(*defaults.layout, m_SavedStateAllocator);
    ValueArrayCopy(bound, *m_SavedControllerState);
}

void Animator::FreeSavedControllerState()
{
    DestroyValueArray(m_SavedControllerState, m_SavedStateAllocator);
    m_SavedControllerState = nullptr;
}

void Animator::FirePlayableEvents()
{
    // An update nested in an event's callback neither collects nor fires.
    if (!m_FireEvents || !m_HasEvents || !m_Initialized || (m_Guards & kGuardEvents) != 0)
        return;
    dynamic_array<AnimationEventClip> played(kMemTempAlloc);
    // Events come at full weight from every source; the output's weight blends the pose only.
    for (const AnimatorBoundOutput& bound : m_BoundOutputs)
        if (bound.source != nullptr)
            bound.source->CollectEventClips(played, 1.0f);
    SetGuard(kGuardEvents, true);
    for (const AnimationEventClip& record : played)
    {
        // A callback that cleared the bindings ends the firing.
        if (!m_Initialized)
            break;
        AnimationEventWindow window;
        window.clip = record.clip;
        window.startTime = record.startTime;
        window.endTime = record.endTime;
        window.stateInfo = record.stateInfo;
        window.speed = record.speed;
        window.fireEvents = record.fireEvents ? 1 : 0;
        window.clipInfo.m_ClipInstanceID = record.clip->GetInstanceID();
        window.clipInfo.m_Weight = record.weight;
        record.clip->FireAnimationEvents(window, *this);
    }
    SetGuard(kGuardEvents, false);
}

void Animator::CollectClips(dynamic_array<AnimationClip*>& clips)
{
    for (const AnimatorBoundOutput& bound : m_BoundOutputs)
        if (bound.source != nullptr)
            bound.source->CollectClips(clips);
    for (AnimationClip* clip : clips)
    {
        if (!clip->GetEvents().empty())
            m_HasEvents = true;
        clip->AddObjectUser(m_ClipLinks);
    }
}

AnimationSetBindings* Animator::BuildOutputsAnimationSet(dynamic_array<AnimationClip*>& clips)
{
    if (clips.empty())
        CollectClips(clips);
    // The stream handles' own clip makes their values part of the set. Without clips the set is
    // empty, and the Animator still binds (nothing).
    if (AnimationClip* handles = m_HandleStore.EnsureHandlesClip())
        clips.push_back(handles);
    return BuildAnimationSetBindings(clips, m_BindingAllocator);
}

void Animator::BeginEvaluatedFrame()
{
    if (m_Evaluation != nullptr)
        BeginAnimatorFrame(*m_Evaluation);
}

void Animator::ResetRootMotion()
{
    m_DeltaPosition = Vector3f::zero;
    m_DeltaRotation = Quaternionf::identity();
    m_Velocity = Vector3f::zero;
    m_AngularVelocity = Vector3f::zero;
}

void Animator::BeginAvatarUpdate(float deltaTime)
{
    Transform* root = GetGameObject().QueryComponent<Transform>();
    if (m_AvatarInput == nullptr || root == nullptr)
        return;
    m_AvatarInput->m_DeltaTime = deltaTime;
    m_AvatarInput->m_LinearVelocityBlending = m_LinearVelocityBlending ? 1 : 0;
    m_AvatarInput->m_StabilizeFeet = m_StabilizeFeet ? 1 : 0;
    const Vector3f position = root->GetPosition();
    const Quaternionf rotation = root->GetRotation();
    const Vector3f scale = root->GetLossyScale();
    math::xform& x = m_AvatarMemory->m_AvatarX;
    x.t = {position.x, position.y, position.z, 0.0f};
    x.q = {rotation.x, rotation.y, rotation.z, rotation.w};
    x.s = {scale.x, scale.y, scale.z, 1.0f};
    // Where the root goes this update; it stays put unless root motion moves it.
    m_AvatarWorkspace->m_AvatarX = x;
}

bool Animator::IsRootMotionRequested() const
{
    return m_ApplyRootMotion || GetGameObject().WillHandleMessage(kOnAnimatorMove);
}

void Animator::FinishRootMotionPass(float deltaTime)
{
    Transform* root = GetGameObject().QueryComponent<Transform>();
    if (m_Evaluation == nullptr || root == nullptr)
        return;
    ResetRootMotion();
    m_Evaluation->rootPassDone = true;
    RootMotionResult& motion = *m_Evaluation->motion;
    motion.deltaTime = deltaTime;
    // The motion is in the avatar's own frame and scale (its world transform); a humanoid's in
    // units of its human scale.
    const float humanScale = HumanScaleOf(m_Evaluation->context);
    const bool requested = m_Evaluation->rootMotionRequested;
    if (requested)
    {
        ravidez::AvatarRootMotionStep(*m_AvatarConstant, *m_AvatarInput, *m_AvatarMemory, *m_AvatarWorkspace, *m_AvatarOutput);
        motion.auxiliaryX.t = motion.auxiliaryX.t * humanScale;
    }
    // Where the avatar stood before its root advances: the frame every result is taken into.
    const math::xform avatar = m_AvatarMemory->m_AvatarX;
    const Quaternionf rotation(avatar.q.x, avatar.q.y, avatar.q.z, avatar.q.w);
    const Vector3f scale = Vector3f(avatar.s.x, avatar.s.y, avatar.s.z) * humanScale;
    const auto toParent = [&](const math::float4& v) { return RotateVectorByQuat(rotation, Vector3f(v.x * scale.x, v.y * scale.y, v.z * scale.z)); };
    m_DeltaPosition = toParent(motion.deltaPosition);
    m_Velocity = toParent(GetVelocity(motion));
    const math::float4 turn = GetAngularVelocity(motion);
    m_AngularVelocity = RotateVectorByQuat(rotation, Vector3f(turn.x, turn.y, turn.z));
    const math::float4 q = math::quatNormalize(motion.deltaRotation);
    m_DeltaRotation = Quaternionf(q.x, q.y, q.z, q.w);
    if (!requested)
        return;
    ravidez::AdvanceAvatarRoot(*m_AvatarConstant, GetDeltaX(motion), *m_AvatarMemory);
    // The body's translation took the human scale above; the feet pivot takes it here.
    const math::float4 body = avatar.t + math::quatRotate(avatar.q, math::mul(motion.auxiliaryX.t, avatar.s));
    m_BodyPosition = Vector3f(body.x, body.y, body.z);
    const math::float4 bodyTurn = math::quatNormalize(math::quatMul(avatar.q, motion.auxiliaryX.q));
    m_BodyRotation = Quaternionf(bodyTurn.x, bodyTurn.y, bodyTurn.z, bodyTurn.w);
    m_PivotPosition = Vector3f(avatar.t.x, avatar.t.y, avatar.t.z) + toParent(m_AvatarMemory->m_Pivot);
}

void Animator::SolveHumanPose()
{
    if (m_Evaluation == nullptr || !IsHumanoid())
        return;
    // What the outputs asked for reaches the solve through the avatar input.
    m_AvatarInput->m_IKOnFeet = m_Evaluation->footIKRequested;
    m_AvatarInput->m_PoseCopy = m_Evaluation->secondRequest;
    // Outputs whose poses ask for foot IK get the first IK step even without an IK layer.
    m_AvatarInput->m_IKCount = m_Evaluation->footIKRequested != 0 ? 1 : 0;
    m_AvatarWorkspace->m_PosePending = 1;
    // One layer per output: the evaluated pose stands for the limbs' reference too.
    bool singleLayers = m_ControllerPlayables.size() == m_BoundOutputs.size();
    for (const IAnimatorControllerPlayable* playable : m_ControllerPlayables)
        singleLayers = singleLayers && playable->GetLayerCount() <= 1;
    ravidez::AvatarIKStep(*m_AvatarConstant, *m_AvatarInput, *m_AvatarOutput, *m_AvatarMemory, *m_AvatarWorkspace,
                          m_AvatarInput->m_PoseCopy != 0 || singleLayers);
    RunIKPass();
}

void Animator::RunIKPass()
{
    if (m_Evaluation == nullptr || !IsHumanoid())
        return;
    if (m_AvatarWorkspace->m_IKPass != 0)
        ravidez::AvatarIKPass(*m_AvatarConstant, *m_AvatarInput, *m_AvatarOutput, *m_AvatarMemory, *m_AvatarWorkspace,
                              m_AvatarWorkspace->m_ComputeHints != 0);
    ravidez::AvatarPoseWriteBack(*m_AvatarConstant, *m_AvatarInput, *m_AvatarOutput, *m_AvatarMemory, *m_AvatarWorkspace);
    WriteHumanSkeleton();
}

// The bones below the root, once per solve: the root itself is the Animator's and moves by root
// motion.
void Animator::WriteHumanSkeleton()
{
    if (m_AvatarWorkspace->m_PosePending == 0)
        return;
    m_AvatarWorkspace->m_PosePending = 0;
    if (m_HumanSkeletonBinding != nullptr && m_AvatarOutput->m_SkeletonPoseOutput != nullptr)
        WriteSkeletonPose(*m_HumanSkeletonBinding, *m_AvatarOutput->m_SkeletonPoseOutput, 1, 0);
}

// ---- IK goals

namespace
{
Vector3f ToVector(const math::float4& v)
{
    return Vector3f(v.x, v.y, v.z);
}
math::float4 ToFloat4(const Vector3f& v)
{
    return {v.x, v.y, v.z, 0.0f};
}
Quaternionf ToQuaternion(const math::float4& q)
{
    return Quaternionf(q.x, q.y, q.z, q.w);
}
// An unnormalised rotation would shear the solved limb.
math::float4 ToRotation(const Quaternionf& q)
{
    return math::quatNormalize({q.x, q.y, q.z, q.w});
}
float Weight(float weight)
{
    return std::clamp(weight, 0.0f, 1.0f);
}
} // namespace

HumanPose* Animator::IKPose(const char* what)
{
    if ((m_Guards & kGuardIK) == 0)
    {
        WarningString(FormatString("%s is only valid inside OnAnimatorIK or OnStateIK.", what).c_str());
        return nullptr;
    }
    if (!IsHumanoid() || m_AvatarOutput == nullptr)
        return nullptr;
    return m_AvatarOutput->m_HumanPoseAdditiveOutput;
}

HumanGoal* Animator::IKGoal(int32_t goal, const char* what)
{
    if (goal < 0 || goal >= kHumanGoalCount)
    {
        ErrorString(FormatString("%s: IK goal %d does not exist.", what, goal).c_str());
        return nullptr;
    }
    HumanPose* pose = IKPose(what);
    return pose != nullptr ? &pose->m_GoalArray[goal] : nullptr;
}

Vector3f Animator::GetGoalPosition(int32_t goal)
{
    const HumanGoal* g = IKGoal(goal, "GetIKPosition");
    return g != nullptr ? ToVector(g->m_X.t) : Vector3f::zero;
}

void Animator::SetGoalPosition(int32_t goal, const Vector3f& position)
{
    if (HumanGoal* g = IKGoal(goal, "SetIKPosition"))
        g->m_X.t = ToFloat4(position);
}

Quaternionf Animator::GetGoalRotation(int32_t goal)
{
    const HumanGoal* g = IKGoal(goal, "GetIKRotation");
    return g != nullptr ? ToQuaternion(g->m_X.q) : Quaternionf::identity();
}

void Animator::SetGoalRotation(int32_t goal, const Quaternionf& rotation)
{
    if (HumanGoal* g = IKGoal(goal, "SetIKRotation"))
        g->m_X.q = ToRotation(rotation);
}

float Animator::GetGoalWeightPosition(int32_t goal)
{
    const HumanGoal* g = IKGoal(goal, "GetIKPositionWeight");
    return g != nullptr ? g->m_WeightT : 0.0f;
}

void Animator::SetGoalWeightPosition(int32_t goal, float weight)
{
    if (HumanGoal* g = IKGoal(goal, "SetIKPositionWeight"))
        g->m_WeightT = Weight(weight);
}

float Animator::GetGoalWeightRotation(int32_t goal)
{
    const HumanGoal* g = IKGoal(goal, "GetIKRotationWeight");
    return g != nullptr ? g->m_WeightR : 0.0f;
}

void Animator::SetGoalWeightRotation(int32_t goal, float weight)
{
    if (HumanGoal* g = IKGoal(goal, "SetIKRotationWeight"))
        g->m_WeightR = Weight(weight);
}

void Animator::SetLookAtPosition(const Vector3f& position)
{
    if (HumanPose* pose = IKPose("SetLookAtPosition"))
        pose->m_LookAtPosition = ToFloat4(position);
}

void Animator::SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight, float clampWeight)
{
    if (HumanPose* pose = IKPose("SetLookAtWeight"))
    {
        const float w = Weight(weight);
        pose->m_LookAtWeight = {Weight(clampWeight), w * Weight(bodyWeight), w * Weight(headWeight), w * Weight(eyesWeight)};
    }
}

Vector3f Animator::GetBodyPosition()
{
    const HumanPose* pose = IKPose("bodyPosition");
    return pose != nullptr ? ToVector(pose->m_RootX.t) : Vector3f::zero;
}

void Animator::SetBodyPosition(const Vector3f& position)
{
    if (HumanPose* pose = IKPose("bodyPosition"))
        pose->m_RootX.t = ToFloat4(position);
}

Quaternionf Animator::GetBodyRotation()
{
    const HumanPose* pose = IKPose("bodyRotation");
    return pose != nullptr ? ToQuaternion(pose->m_RootX.q) : Quaternionf::identity();
}

void Animator::SetBodyRotation(const Quaternionf& rotation)
{
    if (HumanPose* pose = IKPose("bodyRotation"))
        pose->m_RootX.q = ToRotation(rotation);
}

bool Animator::IsRootPassDone() const
{
    return m_Evaluation != nullptr && m_Evaluation->rootPassDone;
}

namespace
{
// A rotation too short to normalise stands for none.
math::float4 NormalisedRotation(const math::float4& q)
{
    const float lengthSquared = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    if (!(lengthSquared > 1e-30f))
        return {0.0f, 0.0f, 0.0f, 1.0f};
    const float inverse = 1.0f / std::sqrt(lengthSquared);
    return {q.x * inverse, q.y * inverse, q.z * inverse, q.w * inverse};
}
} // namespace

void Animator::WriteAnimatedRoot(bool rootMotionConsumed, uint64_t changeMask)
{
    Transform* root = GetGameObject().QueryComponent<Transform>();
    if (m_Evaluation == nullptr || m_BoundAnimationSet == nullptr || root == nullptr || m_Evaluation->outputsThisFrame == 0)
        return;
    ValueArray& values = *m_Evaluation->values;
    const int32_t rotation = m_BoundAnimationSet->rootRotationSlot;
    if (rotation >= 0 && uint32_t(rotation) < values.m_QuaternionCount)
        values.m_QuaternionValues[rotation] = NormalisedRotation(values.m_QuaternionValues[rotation]);
    WriteRootTransform(*m_BoundAnimationSet, values, *root, rootMotionConsumed, changeMask);
    m_Evaluation->rootWritten = true;
}

void Animator::WriteEvaluatedPose(uint64_t changeMask)
{
    Transform* root = GetGameObject().QueryComponent<Transform>();
    if (m_Evaluation == nullptr || root == nullptr || m_Evaluation->outputsThisFrame == 0)
        return;
    WriteTransformBindings(*m_BoundAnimationSet, *m_Evaluation->values, root, changeMask);
    // Without a prepare pass this frame nobody wrote the root yet.
    if (!m_Evaluation->rootWritten)
        WriteAnimatedRoot(m_ApplyRootMotion || m_RootMotionTaken, changeMask);
}

void Animator::FinishEvaluation()
{
    GameObject* gameObject = GetGameObjectPtr();
    Transform* root = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    if (m_Evaluation == nullptr || root == nullptr || !gameObject->IsActive())
        return;
    m_Evaluation->rootPassDone = false;
    m_Evaluation->rootWritten = false;
    // Nothing the writes set off may rebind the Animator under them.
    SetGuard(kGuardFinishing, true);
    if (m_Evaluation->outputsThisFrame != 0)
    {
        WriteFloatProperties(*m_BoundAnimationSet, *m_Evaluation->values);
        if (m_Initialized)
        {
            WriteObjectReferenceProperties(*m_BoundAnimationSet, *m_Evaluation->values);
            WriteDiscreteProperties(*m_BoundAnimationSet, *m_Evaluation->values);
        }
    }
    // The jobs wrote the hierarchy's Transforms; its listeners hear of it here.
    if (TransformHierarchy* hierarchy = root->GetHierarchy())
        GetTransformChangeDispatch().OfferHierarchy(*hierarchy);
    SetGuard(kGuardFinishing, false);
    if (m_AvatarMemory != nullptr && m_AvatarInput != nullptr)
        ravidez::UpdateAvatarFirstFrameFlag(*m_AvatarMemory, m_AvatarInput->m_DeltaTime);
}

void Animator::Rebind()
{
    GameObject* gameObject = GetGameObjectPtr();
    if ((m_Guards & kGuardFinishing) != 0 || gameObject == nullptr || !gameObject->IsActive())
        return;
    // A state kept when the bindings went before; this rebind's own release keeps nothing to restore.
    const bool restoreKeptState = m_ControllerStateKept;
    ClearBindings();
    InitializeAvatar();
    if (m_AvatarInput == nullptr)
        return;
    CreateControllerPlayable();
    // Controller playables of other graphs whose controller was not valid when they were made.
    for (IAnimatorControllerPlayable* playable : m_ControllerPlayables)
        if (!playable->IsValid() && playable->GetController() != GetController())
            playable->RebuildController();
    BuildGenericBindings();
    NotifyBindingsChanged();
    if (restoreKeptState && m_ControllerPlayable != nullptr)
    {
        dynamic_array<IAnimatorControllerPlayable*> kept(kMemTempAlloc);
        m_ControllerPlayable->AppendControllerPlayables(kept);
        for (IAnimatorControllerPlayable* playable : kept)
            playable->RestoreSnapshot();
    }
    m_ControllerStateKept = false;
    CollectMaterialRenderers();
}

void Animator::ClearBindings()
{
    if ((m_Guards & kGuardFinishing) != 0)
        return;
    InvokeObjectEvent(this, kObjectEventBindingsRebuilt);
    ReleaseAvatar();
    ReleaseGenericBindings();
    // Disabled or inactive: the controller playable and its state survive only when asked to,
    // the state held as an image until the Animator binds again.
    if (IsAddedToManager() || m_ControllerPlayable == nullptr)
        return;
    m_ControllerPlayable->SetGraphPlaying(false);
    if (!m_KeepAnimatorControllerStateOnDisable)
    {
        DestroyControllerPlayable();
        return;
    }
    dynamic_array<IAnimatorControllerPlayable*> kept(kMemTempAlloc);
    m_ControllerPlayable->AppendControllerPlayables(kept);
    for (IAnimatorControllerPlayable* playable : kept)
        playable->SnapshotMemory();
    m_ControllerStateKept = true;
}

bool Animator::EnsureInitialized()
{
    if (!m_Initialized)
        Rebind();
    if (GetController() != nullptr && !m_ControllerPlayables.empty() && m_ControllerPlayable != nullptr)
        m_ControllerPlayables.front()->SetSpeed(m_Speed);
    return m_Initialized;
}

// ---- parameters and queries

int32_t Animator::StringToHash(const char* name)
{
    if (name == nullptr || *name == '\0')
        return 0;
    return int32_t(ComputeCrc32(std::string_view(name)));
}

int32_t Animator::SetBoolById(int32_t id, bool value)
{
    if (m_BoundOutputs.empty())
        return kParameterNoBoundOutput;
    if (m_ControllerPlayables.empty())
        return kParameterNoControllerPlayable;
    int32_t status = 0;
    for (IAnimatorControllerPlayable* playable : m_ControllerPlayables)
        status |= playable->SetBool(id, value);
    return status;
}

void Animator::ValidateParameter(int32_t status, const char* name)
{
    const char* format = nullptr;
    switch (status)
    {
        case kParameterDrivenByCurve:
            format = "Parameter '%s' is controlled by a curve.";
            break;
        case kParameterNotFound:
            format = "Parameter '%s' does not exist.";
            break;
        case kParameterTypeMismatch:
            format = "Parameter type '%s' does not match.";
            break;
        default:
            return;
    }
    WarningString(FormatString(format, name).c_str());
}

void Animator::SetSpeed(float speed)
{
    // Negative and NaN speeds stop the Animator.
    m_Speed = speed > 0.0f ? speed : 0.0f;
    if (GetController() != nullptr && m_ControllerPlayable != nullptr && !m_ControllerPlayables.empty())
    {
        m_ControllerPlayables.front()->ClearReversePlayback();
        m_ControllerPlayables.front()->SetSpeed(m_Speed);
    }
}

int32_t Animator::GetLayerCount() const
{
    if (m_BoundOutputs.empty() || m_ControllerPlayables.empty())
        return 0;
    const IAnimatorControllerPlayable* first = m_ControllerPlayables.front();
    return first->IsValid() ? first->GetLayerCount() : 0;
}

float Animator::GetLayerWeight(int32_t layer) const
{
    if (m_BoundOutputs.empty() || m_ControllerPlayables.empty())
        return -1.0f;
    return m_ControllerPlayables.front()->GetLayerWeight(layer);
}

bool Animator::GetAnimatorStateInfo(int32_t layer, int32_t which, AnimatorStateInfo& info) const
{
    if (m_BoundOutputs.empty() || m_ControllerPlayables.empty() || which < 0 || which > 3)
        return false;
    return m_ControllerPlayables.front()->GetAnimatorStateInfo(layer, which, info);
}

void Animator::CrossFade(int32_t layer, int32_t stateHash, float timeOffset, float duration, float transitionTime)
{
    GameObject* gameObject = GetGameObjectPtr();
    // Bindings released, the controller playable kept: no jump until the Animator binds again.
    if (gameObject == nullptr || !gameObject->IsActive() || !m_Initialized || GetController() == nullptr || m_ControllerPlayable == nullptr)
        return;
    for (IAnimatorControllerPlayable* playable : m_ControllerPlayables)
        playable->CrossFade(layer, stateHash, timeOffset, duration, transitionTime);
}

const dynamic_array<int32_t>* Animator::GetStateMachineBehaviours() const
{
    const GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive() || GetController() == nullptr || m_ControllerPlayable == nullptr || m_ControllerPlayables.empty())
        return nullptr;
    return m_ControllerPlayables.front()->GetStateMachineBehaviourInstances();
}

bool Animator::SendStateMachineMessages(uint32_t mask, int32_t layerFilter)
{
    if (!m_HasStateMachineBehaviours)
        return false;
    bool received = false;
    // A copy: callbacks may change the list.
    dynamic_array<IAnimatorControllerPlayable*> playables(m_ControllerPlayables);
    for (IAnimatorControllerPlayable* playable : playables)
    {
        if (!playable->IsValid())
            continue;
        if ((mask & kStateUpdateMessageMask) != 0)
        {
            received = playable->SendQueuedStateMachineMessages(*this) || received;
            if (!m_Initialized)
                return received;
            if (!playable->IsValid())
                continue;
        }
        // Layers grouped by their state machine, in index order: a synchronised layer is sent
        // with the layer whose machine it shares.
        const int32_t layers = playable->GetLayerCount();
        dynamic_array<int32_t> order(kMemTempAlloc);
        int32_t machines = 0;
        for (int32_t layer = 0; layer < layers; ++layer)
            machines = std::max(machines, playable->GetLayerStateMachine(layer) + 1);
        for (int32_t machine = 0; machine < machines; ++machine)
            for (int32_t layer = 0; layer < layers; ++layer)
                if (playable->GetLayerStateMachine(layer) == machine)
                    order.push_back(layer);
        for (int32_t layer : order)
        {
            if (layerFilter >= 0 && layer != layerFilter)
                continue;
            uint32_t source = 0, interrupted = 0, destination = 0;
            bool completed = false;
            playable->GetStateMessages(layer, source, interrupted, destination, completed);
            // The state being left first, then an interrupted one, then the one entered.
            const struct
            {
                uint32_t messages;
                int32_t slot;
            } sends[3] = {{source & mask, completed ? 2 : 0}, {interrupted & mask, 3}, {destination & mask, completed ? 0 : 1}};
            for (const auto& send : sends)
            {
                AnimatorStateInfo info;
                if (send.messages == 0 || !playable->GetAnimatorStateInfo(layer, send.slot, info))
                    continue;
                received = playable->SendStateMessages(*this, info, layer, send.messages) || received;
                // A callback that cleared the bindings ends the dispatch.
                if (!m_Initialized)
                    return received;
                if (!playable->IsValid())
                    break;
            }
        }
    }
    return received;
}

// ---- visibility

void Animator::SetCullingMode(int32_t mode)
{
    m_CullingMode = mode;
    SetupVisibilityCulling();
}

void Animator::UnregisterRenderers()
{
    for (Renderer* renderer : m_VisibilityRenderers)
        RemoveObjectEvent(renderer, &Animator::OnRendererEvent, this);
    m_VisibilityRenderers.clear();
}

void Animator::RegisterRenderers(Transform& transform)
{
    if (Renderer* renderer = transform.GetGameObject().QueryComponent<Renderer>())
    {
        m_VisibilityRenderers.push_back(renderer);
        AddObjectEvent(renderer, &Animator::OnRendererEvent, this);
    }
    for (int32_t i = 0; i < transform.GetChildrenCount(); ++i)
        RegisterRenderers(transform.GetChild(i));
}

bool Animator::AnyRendererVisible() const
{
    for (const Renderer* renderer : m_VisibilityRenderers)
        if (renderer->IsVisible())
            return true;
    return false;
}

void Animator::SetupVisibilityCulling()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    UnregisterRenderers();
    if (m_CullingMode == kCullingOff)
    {
        m_Visible = true;
        return;
    }
    if (Transform* transform = gameObject->QueryComponent<Transform>())
        RegisterRenderers(*transform);
    m_Visible = AnyRendererVisible();
}

void Animator::OnRendererEvent(void* userData, Object* object, int32_t eventKind)
{
    Animator* animator = static_cast<Animator*>(userData);
    switch (eventKind)
    {
        case kObjectEventRendererAdded:
            animator->SetVisible(true);
            break;
        case kObjectEventRendererRemoved:
            animator->SetVisible(animator->AnyRendererVisible());
            break;
        case kObjectEventDestroy:
        {
            auto& list = animator->m_VisibilityRenderers;
            auto it = std::find(list.begin(), list.end(), static_cast<Renderer*>(object));
            if (it != list.end())
            {
                *it = list.back();
                list.pop_back();
            }
            animator->SetVisible(animator->AnyRendererVisible());
            break;
        }
        default:
            break;
    }
}

void Animator::SetVisible(bool visible)
{
    const bool was = m_Visible;
    m_Visible = visible;
    if (!IsAddedToManager())
        return;
    TimeManager* time = FindTimeManager();
    const bool moving = time != nullptr && time->GetDeltaTime() != 0.0f;
    if (visible && !was && moving && EnsureInitialized())
    {
        // Coming into view: bring the pose up to date at once.
        const bool prepare = m_CullingMode == kCullingAll || m_ForceUpdate;
        m_ForceUpdate = true;
        AnimatorPasses::UpdateAnimator(*this, prepare, true);
    }
    ApplyCullingToBoundPlayables();
}

void Animator::ApplyCullingToBoundPlayables()
{
    if (!IsWorldPlaying())
        return;
    const bool culled = !m_Visible && m_CullingMode == kCullingAll;
    for (const AnimatorBoundOutput& bound : m_BoundOutputs)
        if (bound.source != nullptr)
            bound.source->SetCulled(culled);
}
