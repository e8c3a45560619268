#include "engine/animation/components/AnimatorOverrideController.h"

#include <algorithm>
#include "engine/animation/clips/AnimationClip.h"
#include "engine/animation/components/AnimationSetBindings.h"
#include "engine/objects/MessageHandler.h"
#include "engine/scripting/ManagedMethodCall.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "engine/serialize/TransferImplement.h"

REDER_IMPLEMENT_CLASS_WITH_CALLBACKS(AnimatorOverrideController, "AnimatorOverrideController", "", 221, kTypeSealed,
                                     AnimatorOverrideController::InitializeClass, nullptr, nullptr)
REDER_IMPLEMENT_TRANSFER(AnimatorOverrideController)

AnimatorOverrideController::AnimatorOverrideController(MemLabelId label) : RuntimeAnimatorController(label), m_Allocator(label) {}

AnimatorOverrideController::~AnimatorOverrideController()
{
    ClearRuntimeData();
}

void AnimatorOverrideController::InitializeClass()
{
    RegisterMessageMethod<AnimatorOverrideController, &AnimatorOverrideController::OnChangeMessage>(kDidModifyAnimatorController);
    RegisterMessageMethod<AnimatorOverrideController, &AnimatorOverrideController::OnChangeMessage>(kDidModifyMotion);
    RegisterMessageMethod<AnimatorOverrideController, &AnimatorOverrideController::OnChangeMessage>(kDidDeleteMotion);
}

template<class TransferFunction>
void AnimatorOverrideController::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(1);
    transfer.Transfer(m_Controller, "m_Controller");
    TransferArray(transfer, m_Clips, "m_Clips", 24);
}

void AnimatorOverrideController::LinkBase()
{
    m_BaseLink.Detach();
    if (RuntimeAnimatorController* base = GetBase())
        base->AddUser(m_BaseLink);
}

void AnimatorOverrideController::SetBase(RuntimeAnimatorController* base)
{
    m_Controller = PPtr<RuntimeAnimatorController>(base);
    LinkBase();
    OnBaseOrClipChanged();
}

void AnimatorOverrideController::AwakeAfterLoad(AwakeMode mode)
{
    Super::AwakeAfterLoad(mode);
    LinkBase();
    NotifyControllerUsers(kDidModifyAnimatorController);
    if (m_AnimationSet == nullptr)
        Rebuild();
}

void AnimatorOverrideController::CleanupBeforeDestroy()
{
    m_BaseLink.Detach();
    MainThreadCleanup();
    Super::CleanupBeforeDestroy();
}

void AnimatorOverrideController::OnBaseOrClipChanged()
{
    ClearRuntimeData();
    NotifyControllerUsers(kDidModifyAnimatorController);
    InvalidateOverrideController();
}

void AnimatorOverrideController::OnClipsChanged()
{
    ClearRuntimeData();
    NotifyControllerUsers(kDidModifyOverrideClip);
    InvalidateOverrideController();
}

void AnimatorOverrideController::InvalidateOverrideController()
{
    System::Object* managed = GetManagedObjectOfHandle(GetManagedObjectHandle());
    ManagedMethod* method = managed != nullptr ? FindManagedMethodInClass(ManagedObjectClass(managed), "OnInvalidateOverrideController", 0, 0) : nullptr;
    if (method == nullptr)
        return;
    ManagedMethodCall call(managed, method);
    System::Object* exception = nullptr;
    call.Invoke(&exception);
}

const ControllerConstant* AnimatorOverrideController::GetControllerConstant()
{
    RuntimeAnimatorController* base = GetBase();
    return base != nullptr ? base->GetControllerConstant() : nullptr;
}

const AnimationSetBindings* AnimatorOverrideController::GetAnimationSetBindings()
{
    if (m_AnimationSet == nullptr)
        Rebuild();
    return m_AnimationSet;
}

core::string AnimatorOverrideController::StringFromID(uint32_t id)
{
    RuntimeAnimatorController* base = GetBase();
    return base != nullptr ? base->StringFromID(id) : core::string();
}

const dynamic_array<PPtr<Object>>* AnimatorOverrideController::GetStateMachineBehaviours()
{
    RuntimeAnimatorController* base = GetBase();
    return base != nullptr ? base->GetStateMachineBehaviours() : nullptr;
}

const StateMachineBehaviourVectorDescription* AnimatorOverrideController::GetStateMachineBehaviourVectorDescription()
{
    RuntimeAnimatorController* base = GetBase();
    return base != nullptr ? base->GetStateMachineBehaviourVectorDescription() : nullptr;
}

bool AnimatorOverrideController::GetMultiThreadedStateMachine()
{
    RuntimeAnimatorController* base = GetBase();
    return base != nullptr && base->GetMultiThreadedStateMachine();
}

const AnimationClipList& AnimatorOverrideController::GetSortedBaseClips()
{
    if (!m_SortedBaseClips.empty())
        return m_SortedBaseClips;
    RuntimeAnimatorController* base = GetBase();
    if (base == nullptr)
        return m_SortedBaseClips;
    m_SortedBaseClips = base->GetAnimationClips();
    std::sort(m_SortedBaseClips.begin(), m_SortedBaseClips.end(),
              [](const PPtr<AnimationClip>& a, const PPtr<AnimationClip>& b) { return a.GetInstanceID() < b.GetInstanceID(); });
    m_SortedBaseClips.erase(std::unique(m_SortedBaseClips.begin(), m_SortedBaseClips.end()), m_SortedBaseClips.end());
    return m_SortedBaseClips;
}

const AnimationClipList& AnimatorOverrideController::GetAnimationClips()
{
    if (!m_EffectiveClips.empty())
        return m_EffectiveClips;
    RuntimeAnimatorController* base = GetBase();
    if (base == nullptr)
        return m_EffectiveClips;
    for (const PPtr<AnimationClip>& original : base->GetAnimationClips())
    {
        // The first pair for a clip counts.
        auto pair = std::find_if(m_Clips.begin(), m_Clips.end(), [&](const AnimationClipOverride& p) { return p.m_OriginalClip == original; });
        m_EffectiveClips.push_back(pair != m_Clips.end() ? PPtr<AnimationClip>::FromInstanceID(pair->GetEffectiveClipID()) : original);
    }
    return m_EffectiveClips;
}

AnimationClipList AnimatorOverrideController::GetAnimationClipsCopy()
{
    AnimationClipList clips(kMemAnimation);
    for (const PPtr<AnimationClip>& original : GetSortedBaseClips())
    {
        auto pair = std::find_if(m_Clips.begin(), m_Clips.end(), [&](const AnimationClipOverride& p) { return p.m_OriginalClip == original; });
        clips.push_back(pair != m_Clips.end() ? PPtr<AnimationClip>::FromInstanceID(pair->GetOverrideClipID()) : PPtr<AnimationClip>());
    }
    return clips;
}

void AnimatorOverrideController::Rebuild()
{
    ClearRuntimeData();
    RuntimeAnimatorController* base = GetBase();
    if (base == nullptr || base->GetControllerConstant() == nullptr)
    {
        m_Clips.clear_and_free();
        return;
    }
    RegisterClipDependencies();
    m_AnimationSet = CreateAnimationSetBindings(GetAnimationClips(), m_Allocator);
}

void AnimatorOverrideController::ClearRuntimeData()
{
    m_SortedBaseClips.clear();
    m_EffectiveClips.clear();
    DestroyAnimationSetBindings(m_AnimationSet, m_Allocator);
    m_AnimationSet = nullptr;
}
