#include "engine/animation/components/Animation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include "engine/animation/clips/AnimationClip.h"
#include "engine/animation/components/AnimationStateNetworkProvider.h"
#include "engine/animation/components/MuscleClipBuilder.h"
#include "engine/animation/runtime/HumanCurveAttributes.h"
#include "engine/core/callbacks/PlayerLoopStepTable.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/ObjectEvents.h"
#include "engine/objects/TimeManager.h"
#include "engine/objects/Transform.h"
#include "engine/render/renderer/Renderer.h"
#include "engine/serialize/FieldRenameRegistry.h"
#include "engine/serialize/TransferImplement.h"

REDER_IMPLEMENT_CLASS_WITH_CALLBACKS(Animation, "Animation", "", 111, kTypeSealed, Animation::RegisterRenames, nullptr, nullptr)
REDER_IMPLEMENT_TRANSFER(Animation)

namespace
{
LegacyAnimationManager* s_Manager = nullptr;
AnimationStateWrapperMake s_WrapperMake = nullptr;
AnimationStateWrapperRelease s_WrapperRelease = nullptr;

double CurrentTime()
{
    TimeManager* time = FindTimeManager();
    return time != nullptr ? time->GetCurTime() : 0.0;
}

bool ActsOnAllLayers(int32_t mode)
{
    return (mode & kStopAll) != 0;
}

int FindLoopStep(const char* name)
{
    for (int i = 0; i < kPlayerLoopStepCount; ++i)
        if (strcmp(GetPlayerLoopStepName(i), name) == 0)
            return i;
    return -1;
}

void LegacyAnimationUpdate()
{
    TimeManager* time = FindTimeManager();
    if (s_Manager != nullptr && time != nullptr && IsWorldPlaying())
        s_Manager->Update(time->IsInFixedStep(), time->GetCurTime());
}

const char* const kLoopSteps[] = {"FixedUpdate/LegacyFixedAnimationUpdate", "PreLateUpdate/LegacyAnimationUpdate"};
} // namespace

void SetAnimationStateWrappers(AnimationStateWrapperMake make, AnimationStateWrapperRelease release)
{
    s_WrapperMake = make;
    s_WrapperRelease = release;
}

System::Object* GetAnimationStateWrapper(AnimationState& state)
{
    return s_WrapperMake != nullptr ? s_WrapperMake(state) : nullptr;
}

void ReleaseAnimationStateWrapper(AnimationState& state)
{
    if (state.HasTarget() && s_WrapperRelease != nullptr)
        s_WrapperRelease(state);
}

// ---- manager

void LegacyAnimationManager::Append(Animation::ListNode& node, bool physics)
{
    Remove(node);
    Animation::ListNode& head = physics ? m_Physics : m_Frame;
    if (head.next == nullptr)
        head.next = head.previous = &head;
    node.previous = head.previous;
    node.next = &head;
    head.previous->next = &node;
    head.previous = &node;
}

void LegacyAnimationManager::Remove(Animation::ListNode& node)
{
    if (node.next != nullptr)
    {
        node.previous->next = node.next;
        node.next->previous = node.previous;
    }
    node.next = node.previous = nullptr;
}

bool LegacyAnimationManager::IsListed(const Animation::ListNode& node, bool physics) const
{
    const Animation::ListNode& head = physics ? m_Physics : m_Frame;
    for (const Animation::ListNode* n = head.next; n != nullptr && n != &head; n = n->next)
        if (n == &node)
            return true;
    return false;
}

void LegacyAnimationManager::Update(bool physics, double globalTime)
{
    Animation::ListNode& head = physics ? m_Physics : m_Frame;
    if (head.next == nullptr || head.next == &head)
        return;
    // The whole list moves to a temporary head; each component goes back before it updates.
    Animation::ListNode pending;
    pending.next = head.next;
    pending.previous = head.previous;
    pending.next->previous = &pending;
    pending.previous->next = &pending;
    head.next = head.previous = &head;
    while (pending.next != &pending)
    {
        Animation::ListNode* node = pending.next;
        Append(*node, physics);
        node->owner->UpdateAnimation(globalTime);
    }
}

LegacyAnimationManager* GetLegacyAnimationManager()
{
    return s_Manager;
}

void InitializeLegacyAnimationModule()
{
    if (s_Manager != nullptr)
        return;
    AnimationClip::SetLegacyClipHook(&NotifyAnimationStatesOfClip);
    InstallMuscleClipBuilder();
    InitializeHumanCurveAttributes();
    s_Manager = new LegacyAnimationManager();
    for (const char* name : kLoopSteps)
    {
        const int step = FindLoopStep(name);
        if (step >= 0)
            GetPlayerLoopStepTable().nativeSteps[step] = &LegacyAnimationUpdate;
    }
    CreateAnimationStateNetworkProvider();
}

void CleanupLegacyAnimationModule()
{
    if (s_Manager == nullptr)
        return;
    for (const char* name : kLoopSteps)
    {
        const int step = FindLoopStep(name);
        if (step >= 0 && GetPlayerLoopStepTable().nativeSteps[step] == &LegacyAnimationUpdate)
            GetPlayerLoopStepTable().nativeSteps[step] = nullptr;
    }
    AnimationClip::SetLegacyClipHook(nullptr);
    SetMuscleClipBuilder(nullptr);
    ReleaseHumanCurveAttributes();
    DestroyAnimationStateNetworkProvider();
    delete s_Manager;
    s_Manager = nullptr;
}

// ---- component

Animation::Animation(MemLabelId label) : Behaviour(label)
{
    m_ManagerNode.owner = this;
}

Animation::~Animation()
{
    DestroyStates();
    LegacyAnimationManager::Remove(m_ManagerNode);
}

void Animation::RegisterRenames()
{
    RegisterFieldRename("Animation", "m_PlayFixedFrameRate", "m_AnimatePhysics");
    RegisterFieldRename("Animation", "m_AnimateIfVisible", "m_AnimateOnlyIfVisible");
}

template<class TransferFunction>
void Animation::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Animation, "m_Animation");
    TransferArray(transfer, m_Animations, "m_Animations", 12);
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    if constexpr (TransferFunction::kIsReading)
    {
        // Version 2 stored a switch; a stored culling type still wins.
        if (transfer.IsVersionSmallerOrEqual(2))
        {
            bool onlyIfVisible = false;
            transfer.Transfer(onlyIfVisible, "m_AnimateOnlyIfVisible");
            m_CullingType = onlyIfVisible ? 1 : 0;
        }
    }
    transfer.Transfer(m_PlayAutomatically, "m_PlayAutomatically");
    transfer.Transfer(m_AnimatePhysics, "m_AnimatePhysics", kMetaAlign);
    transfer.Transfer(m_CullingType, "m_CullingType");
    if constexpr (TransferFunction::kIsReading)
        if (m_CullingType == 2 || m_CullingType == 3)
            m_CullingType = 1;
}

void Animation::AwakeAfterLoad(AwakeMode mode)
{
    Super::AwakeAfterLoad(mode);
    ClearCullingRenderers();
    if (m_CullingType == 1 && !m_AnimationStates.empty())
        RebuildCullingRenderers();
    GameObject* gameObject = GetGameObjectPtr();
    if ((mode & (0x1 | kAwakeAfterCreation | kAwakeAfterActivation)) != 0 && m_PlayAutomatically && gameObject != nullptr && gameObject->IsActive() &&
        IsWorldPlaying())
        PlayDefaultAnimation(kStopAll);
}

void Animation::ResetToDefaults()
{
    Super::ResetToDefaults();
    Stop();
    m_CullingType = 0;
    m_WrapMode = 0;
    m_PlayAutomatically = true;
    m_AnimatePhysics = false;
    m_Animation = PPtr<AnimationClip>();
    m_Animations.clear();
}

void Animation::CleanupBeforeDestroy()
{
    DestroyStates();
    LegacyAnimationManager::Remove(m_ManagerNode);
    dynamic_array<PPtr<Object>> owned(m_OwnedObjects);
    m_OwnedObjects.clear();
    for (const PPtr<Object>& object : owned)
        if (Object* target = object.Resolve())
            DestroyObjectIfAllowed(target);
    ClearCullingRenderers();
    ClearBoundCurves();
    Super::CleanupBeforeDestroy();
}

void Animation::Deactivate(DeactivateMode mode)
{
    Super::Deactivate(mode);
    Stop();
    ClearBoundCurves();
}

void Animation::DestroyStates()
{
    for (AnimationState* state : m_AnimationStates)
        delete state;
    m_AnimationStates.clear();
    m_Queue.clear();
    m_ActiveAnimationStateCount = 0;
}

void Animation::ClearBoundCurves()
{
    m_BoundCurves.clear();
    m_AffectedTransforms.clear();
    m_ActiveAnimationStateCount = 0;
    m_DirtyMask |= 1;
}

void Animation::AddToManager()
{
    LegacyAnimationManager::Remove(m_ManagerNode);
    if (s_Manager == nullptr)
        return;
    GameObject* gameObject = GetGameObjectPtr();
    const bool active = gameObject != nullptr && gameObject->IsActive();
    if (!IsWorldPlaying())
    {
        if (active)
            s_Manager->Append(m_ManagerNode, false);
        return;
    }
    if (GetEnabled() && (m_Visible || m_CullingType == 0) && active && !m_AnimationStates.empty())
        s_Manager->Append(m_ManagerNode, m_AnimatePhysics);
}

void Animation::RemoveFromManager()
{
    LegacyAnimationManager::Remove(m_ManagerNode);
}

void Animation::SetAnimatePhysics(bool on)
{
    m_AnimatePhysics = on;
    if (IsAddedToManager())
        AddToManager();
}

void Animation::SetCullingType(int32_t type)
{
    m_CullingType = type;
    if (type == 1)
    {
        RebuildCullingRenderers();
    }
    else
    {
        ClearCullingRenderers();
        SetVisible(true);
    }
}

void Animation::AddClip(AnimationClip& clip)
{
    m_Animations.push_back(PPtr<AnimationClip>(&clip));
    // The next lookup builds the states again with the new clip.
    DestroyStates();
    ClearBoundCurves();
}

void Animation::EnsureStates()
{
    if (!m_AnimationStates.empty() || m_Animations.empty())
        return;
    m_AnimationStates.reserve(m_Animations.size());
    const double now = CurrentTime();
    for (const PPtr<AnimationClip>& reference : m_Animations)
    {
        AnimationClip* clip = reference.Resolve();
        if (clip == nullptr)
            continue;
        if (!clip->IsLegacy())
        {
            WarningStringObject(FormatString("The AnimationClip '%s' used by the Animation component '%s' must be marked as Legacy.", clip->GetName(),
                                             GetName())
                                    .c_str(),
                                GetInstanceID());
            continue;
        }
        AnimationState* state = new AnimationState();
        m_AnimationStates.push_back(state);
        state->Init(core::string(clip->GetName()), clip, clip->GetWrapMode() != 0 ? clip->GetWrapMode() : m_WrapMode, false, now);
    }
    if (m_CullingType == 1)
        RebuildCullingRenderers();
    m_DirtyMask |= 1;
    AddToManager();
}

AnimationState* Animation::FindState(const core::string& name)
{
    for (AnimationState* state : m_AnimationStates)
        if (state->m_Name == name)
            return state;
    return nullptr;
}

AnimationState* Animation::GetState(const core::string& name)
{
    EnsureStates();
    return FindState(name);
}

AnimationState* Animation::GetStateAtIndex(int32_t index)
{
    EnsureStates();
    return index >= 0 && size_t(index) < m_AnimationStates.size() ? m_AnimationStates[size_t(index)] : nullptr;
}

int32_t Animation::GetStateCount()
{
    EnsureStates();
    return int32_t(m_AnimationStates.size());
}

void Animation::Stop()
{
    for (AnimationState* state : m_AnimationStates)
        state->Stop();
    m_Queue.clear();
}

bool Animation::IsPlaying() const
{
    for (const AnimationState* state : m_AnimationStates)
        if (state->IsEnabled())
            return true;
    return false;
}

void Animation::LogStateNotFound(const core::string& name) const
{
    ErrorStringObject(FormatString("The animation state %s could not be played because it couldn't be found!\nPlease attach an animation clip with the "
                                   "name '%s' or call this function only for existing animations.",
                                   name.c_str(), name.c_str())
                          .c_str(),
                      GetInstanceID());
}

bool Animation::Play(const core::string& name, int32_t mode)
{
    if (mode == kQueuePlay)
        CrossFadeQueued(name, 0.0f, 0, 0);
    else
        CrossFade(name, 0.0f, mode);
    return true;
}

void Animation::CrossFade(const core::string& name, float fadeLength, int32_t mode)
{
    AnimationState* state = GetState(name);
    if (state == nullptr)
    {
        LogStateNotFound(name);
        return;
    }
    CrossFadeState(*state, fadeLength, mode, true);
}

AnimationState* Animation::CrossFadeQueued(const core::string& name, float fadeLength, int32_t queue, int32_t mode)
{
    AnimationState* state = GetState(name);
    if (state == nullptr)
    {
        LogStateNotFound(name);
        return nullptr;
    }
    return QueueCrossFade(*state, queue, mode, fadeLength);
}

void Animation::CrossFadeState(AnimationState& target, float fadeLength, int32_t mode, bool purgeQueue)
{
    const bool instant = !(fadeLength > 0.001f);
    const double now = CurrentTime();
    bool found = false;
    for (AnimationState* state : m_AnimationStates)
    {
        if (state->m_Layer != target.m_Layer && !ActsOnAllLayers(mode))
            continue;
        if (state == &target)
        {
            found = true;
            if (!state->IsEnabled())
                state->m_LastGlobalTime = now;
            state->SetFlag(AnimationState::kEnabled, true);
            if (instant)
            {
                state->m_Weight = 1.0f;
                state->SetFlag(AnimationState::kFading | AnimationState::kStopWhenFaded | AnimationState::kAutoFadeOut, false);
            }
            else
            {
                state->SetWeightTarget(1.0f, fadeLength, false);
            }
            state->m_FadeOutLength = fadeLength;
        }
        else if (instant)
        {
            state->Stop();
            state->m_Weight = 0.0f;
        }
        else
        {
            state->SetWeightTarget(0.0f, fadeLength, true);
        }
    }
    if (purgeQueue)
    {
        for (size_t i = 0; i < m_Queue.size();)
        {
            AnimationState* clone = m_Queue[i].state;
            if (clone->m_Layer == target.m_Layer || ActsOnAllLayers(mode))
            {
                clone->Stop();
                clone->SetFlag(AnimationState::kCleanupOnStop | AnimationState::kDestroyPending, true);
                m_Queue.erase(m_Queue.begin() + ptrdiff_t(i));
            }
            else
            {
                ++i;
            }
        }
    }
    if (!found)
        ErrorStringObject(FormatString("The animation state %s could not be played because it is not attached to the animation component!\nYou have "
                                       "to provide an animation state that is attached to the same animation component.",
                                       target.m_Name.c_str())
                              .c_str(),
                          GetInstanceID());
}

void Animation::PlayState(AnimationState& state, int32_t mode)
{
    if (mode == kQueuePlay)
        QueueCrossFade(state, 0, 0, 0.0f);
    else
        CrossFadeState(state, 0.0f, mode, true);
}

AnimationState* Animation::CloneQueuedState(AnimationState& state)
{
    EnsureStates();
    if (std::find(m_AnimationStates.begin(), m_AnimationStates.end(), &state) == m_AnimationStates.end())
        return nullptr;
    AnimationState* clone = new AnimationState();
    clone->Init(state.m_Name + " - Queued Clone", state.m_Clip, state.m_WrapMode, true, CurrentTime());
    clone->m_OriginName = state.m_Name;
    clone->m_Layer = state.m_Layer;
    // The origin's curve table serves until the next rebind.
    clone->m_Curves = state.m_Curves;
    clone->SetFlag(AnimationState::kOwnsCurves, false);
    clone->m_PendingDirty = 0;
    m_AnimationStates.push_back(clone);
    m_DirtyMask |= 2;
    return clone;
}

AnimationState* Animation::QueueCrossFade(AnimationState& state, int32_t queue, int32_t mode, float fadeLength)
{
    AnimationState* clone = CloneQueuedState(state);
    if (clone == nullptr)
    {
        ErrorStringObject(FormatString("The animation state %s could not be played because it is not attached to the animation component!\nYou have "
                                       "to provide an animation state that is attached to the same animation component.",
                                       state.m_Name.c_str())
                              .c_str(),
                          GetInstanceID());
        return nullptr;
    }
    clone->SetFlag(AnimationState::kCleanupOnStop, true);
    if (queue != 0)
        CrossFadeState(*clone, fadeLength, mode, true);
    else
        m_Queue.push_back({mode, fadeLength, clone});
    return clone;
}

bool Animation::PlayDefaultAnimation(int32_t mode)
{
    AnimationClip* clip = m_Animation.Resolve();
    if (clip == nullptr)
        return false;
    EnsureStates();
    for (AnimationState* state : m_AnimationStates)
        if (state->m_Clip == clip)
        {
            PlayState(*state, mode);
            return true;
        }
    LogString("Default clip could not be found in attached animations list.");
    return false;
}

void Animation::RemainingTimes(int32_t layer, float& allRemaining, float& layerRemaining) const
{
    allRemaining = 0.0f;
    layerRemaining = 0.0f;
    for (const AnimationState* state : m_AnimationStates)
    {
        if (!state->IsEnabled())
            continue;
        const bool ends = state->m_WrapMode == kWrapModeDefault || state->m_WrapMode == kWrapModeOnce;
        const float remaining = ends ? float(state->m_StopTime - state->m_Time) : std::numeric_limits<float>::infinity();
        allRemaining = std::max(allRemaining, remaining);
        if (state->m_Layer == layer)
            layerRemaining = std::max(layerRemaining, remaining);
    }
}

bool Animation::UpdateQueuedAnimations()
{
    bool started = false;
    bool known = false, allKnown = false;
    int32_t lastLayer = 0;
    float allRemaining = 0.0f, layerRemaining = 0.0f, ignored = 0.0f;
    for (size_t i = 0; i < m_Queue.size();)
    {
        const QueuedAnimation entry = m_Queue[i];
        const int32_t layer = entry.state->m_Layer;
        float used;
        if (entry.mode == kStopAll)
        {
            if (!allKnown)
            {
                RemainingTimes(layer, allRemaining, ignored);
                allKnown = true;
            }
            used = allRemaining;
        }
        else
        {
            if (!known || layer != lastLayer)
            {
                RemainingTimes(layer, ignored, layerRemaining);
                known = true;
                lastLayer = layer;
            }
            used = layerRemaining;
        }
        if (used <= entry.fadeLength)
        {
            CrossFadeState(*entry.state, entry.fadeLength, entry.mode, false);
            m_Queue.erase(m_Queue.begin() + ptrdiff_t(i));
            started = true;
            known = allKnown = false;
        }
        else
        {
            ++i;
        }
    }
    return started;
}

void Animation::SyncLayer(int32_t layer)
{
    float speedSum = 0.0f, timeSum = 0.0f, weightSum = 0.0f;
    for (const AnimationState* state : m_AnimationStates)
    {
        // A state of an empty range has no normalised time to share.
        if (state->m_Layer != layer || !state->IsEnabled() || !(state->m_StopTime > 0.0f))
            continue;
        const float w = std::max(state->m_Weight, 0.0f);
        speedSum += w * (state->m_Speed / state->m_StopTime);
        timeSum += w * float(state->m_Time / state->m_StopTime);
        weightSum += w;
    }
    if (!(weightSum > 1e-4f))
        return;
    for (AnimationState* state : m_AnimationStates)
    {
        if (state->m_Layer != layer || !state->IsEnabled() || !(state->m_StopTime > 0.0f))
            continue;
        state->m_EffectiveSpeed = speedSum / weightSum * state->m_StopTime;
        state->SetTime(double(timeSum / weightSum * state->m_StopTime));
    }
}

void Animation::SyncLayerEachUpdate(int32_t layer)
{
    if (std::find(m_SyncedLayers.begin(), m_SyncedLayers.end(), layer) == m_SyncedLayers.end())
        m_SyncedLayers.push_back(layer);
}

void Animation::UpdateAnimation(double globalTime)
{
    for (int32_t layer : m_SyncedLayers)
        SyncLayer(layer);
    bool needsSampling = false;
    dynamic_array<AnimationState*> stopped(kMemTempAlloc);
    for (size_t i = 0; i < m_AnimationStates.size();)
    {
        AnimationState* state = m_AnimationStates[i];
        if (state->IsEnabled() && state->UpdateTime(globalTime, this) && !state->HasFlag(AnimationState::kDestroyPending))
            stopped.push_back(state);
        if (state->m_Clip != nullptr && state->IsEnabled() && state->m_Weight > 1e-4f)
            needsSampling = true;
        m_DirtyMask |= state->m_PendingDirty;
        state->m_PendingDirty = 0;
        if (state->HasFlag(AnimationState::kDestroyPending))
        {
            auto queued = std::find_if(m_Queue.begin(), m_Queue.end(), [state](const QueuedAnimation& q) { return q.state == state; });
            if (queued != m_Queue.end())
                m_Queue.erase(queued);
            stopped.erase(std::remove(stopped.begin(), stopped.end(), state), stopped.end());
            delete state;
            m_AnimationStates.erase(m_AnimationStates.begin() + ptrdiff_t(i));
            m_DirtyMask |= 2;
            m_ActiveAnimationStateCount = 0;
            continue;
        }
        ++i;
    }
    if (UpdateQueuedAnimations())
        needsSampling = true;
    // States that stopped show the moment they stopped once more.
    for (AnimationState* state : stopped)
    {
        state->m_SavedWeight = state->m_Weight;
        state->m_Weight = 0.0001001f;
        std::swap(state->m_WrappedTime, state->m_StopWrappedTime);
        state->SetFlag(AnimationState::kEnabled, true);
        needsSampling = true;
    }
    if (!needsSampling)
        return;
    Sample();
    for (AnimationState* state : stopped)
    {
        state->m_Weight = state->m_SavedWeight;
        std::swap(state->m_WrappedTime, state->m_StopWrappedTime);
        state->SetFlag(AnimationState::kEnabled, false);
    }
}

// ---- culling by renderers

void Animation::ClearCullingRenderers()
{
    for (Renderer* renderer : m_CullingRenderers)
        RemoveObjectEvent(renderer, &Animation::OnRendererEvent, this);
    m_CullingRenderers.clear();
}

void Animation::RebuildCullingRenderers()
{
    ClearCullingRenderers();
    GameObject* gameObject = GetGameObjectPtr();
    Transform* root = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    dynamic_array<Transform*> pending(kMemTempAlloc);
    if (root != nullptr)
        pending.push_back(root);
    // Depth first, parents before children, siblings in order.
    while (!pending.empty())
    {
        Transform* transform = pending.back();
        pending.pop_back();
        if (Renderer* renderer = transform->GetGameObject().QueryComponent<Renderer>())
        {
            m_CullingRenderers.push_back(renderer);
            AddObjectEvent(renderer, &Animation::OnRendererEvent, this);
        }
        for (int32_t i = transform->GetChildrenCount(); i > 0; --i)
            pending.push_back(&transform->GetChild(i - 1));
    }
    RecomputeVisibility();
}

void Animation::RecomputeVisibility()
{
    bool visible = false;
    for (Renderer* renderer : m_CullingRenderers)
        visible = visible || renderer->IsVisible();
    SetVisible(visible);
}

void Animation::SetVisible(bool visible)
{
    m_Visible = visible;
    if (!IsWorldPlaying())
        return;
    const bool wasListed = IsInManagerList();
    AddToManager();
    if (!wasListed && IsInManagerList())
        UpdateAnimation(CurrentTime());
}

void Animation::OnRendererEvent(void* userData, Object* object, int32_t eventKind)
{
    Animation* animation = static_cast<Animation*>(userData);
    switch (eventKind)
    {
        case kObjectEventRendererAdded:
            animation->SetVisible(true);
            break;
        case kObjectEventRendererRemoved:
            animation->RecomputeVisibility();
            break;
        case kObjectEventDestroy:
        {
            auto& list = animation->m_CullingRenderers;
            auto it = std::find(list.begin(), list.end(), static_cast<Renderer*>(object));
            if (it != list.end())
            {
                *it = list.back();
                list.pop_back();
            }
            animation->RecomputeVisibility();
            break;
        }
        default:
            break;
    }
}
