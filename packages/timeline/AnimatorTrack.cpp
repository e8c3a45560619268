#include "packages/timeline/AnimatorTrack.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include "api/animation/Animation.h"
#include "api/core/Application.h"
#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/director/PlayableDirector.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "packages/timeline/TickTime.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "packages/timeline/ActiveIntervalIndex.h"
#include "packages/timeline/TimelineExceptions.h"
#include "packages/timeline/TrackAttributes.h"

namespace RederEngine::Timeline
{
using namespace RederEngine::Playables;
using namespace RederEngine::Animations;

namespace
{

template<class T>
bool IsPlayableOf(PlayableHandle handle)
{
    return handle.IsValid() && handle.GetPlayableType().Get() == ManagedClassTypeObject(T::ClassOf());
}

void ConnectWeighted(PlayableGraph graph, Playable source, Playable destination, int32_t port, float weight)
{
    graph.ConnectInternal(source.GetHandle(), 0, destination.GetHandle(), port);
    destination.GetHandle().SetInputWeightFromIndex(port, weight);
}

Ref<System::Array<PlayableBinding>> SingleAnimationBinding(Ref<System::String> name, Ref<RederEngine::Object> key)
{
    Ref<System::Array<PlayableBinding>> outputs = System::Array<PlayableBinding>::New(1);
    outputs->begin()[0] = AnimationOutputBinding::Create(name, key);
    return outputs;
}

bool IsLiveClip(const Ref<AnimationClip>& clip)
{
    return RederEngine::Object::OperatorBool(clip);
}
} // namespace

// ---- The clip asset

void AnimatorClipAsset::ctor()
{
    ScriptableObject::ctor();
    m_UseTrackMatchFields = true;
    m_MatchTargetFields = kMatchTargetAxes;
    m_RemoveStartOffset = true;
    m_ApplyFootIK = true;
    m_Version = 1;
    m_Rotation = Quaternion::get_identity();
}

void AnimatorClipAsset::set_clip(Ref<AnimationClip> clip)
{
    if (clip.Get() != nullptr)
        set_name(Ref<System::String>(NewManagedString(("Animation of " + clip->get_name()->ToUtf8()).c_str())));
    m_Clip = clip;
}

void AnimatorClipAsset::Validate()
{
    if (IsLiveClip(m_Clip) && m_Clip->get_legacy())
    {
        m_Clip = nullptr;
        Debug::LogError(Ref<System::Object>(NewManagedString("Legacy animation clips are not supported on animator tracks; the clip is removed.")));
    }
}

void AnimatorClipAsset::UpgradeFromVersion(int32_t version)
{
    if (version < 1)
        m_RotationEuler = m_Rotation.get_eulerAngles();
    m_Version = 1;
}

double AnimatorClipAsset::get_duration()
{
    if (!IsLiveClip(m_Clip) || m_Clip->get_empty() || m_Clip->get_length() < SequenceTimeConstants::kFloatEpsilon)
        return PlayableAsset::get_duration();
    const float rate = m_Clip->get_frameRate();
    if (rate <= 0.0f)
        return m_Clip->get_length();
    // Halves round to the even frame count.
    const double frames = std::nearbyint(double(m_Clip->get_length() * rate));
    return frames / rate;
}

int32_t AnimatorClipAsset::get_clipFeatures()
{
    int32_t features = ~kClipLooping;
    if (IsLiveClip(m_Clip) && m_Clip->get_isLooping())
        features |= kClipLooping;
    if (!IsLiveClip(m_Clip) || m_Clip->get_empty())
        features &= ~kClipClipIn;
    return features;
}

Playable AnimatorClipAsset::CreatePlayable(PlayableGraph graph, Ref<GameObject>)
{
    return BuildClipChain(graph, m_Clip, m_Position, m_RotationEuler, m_RemoveStartOffset, AppliedRootMode(m_AppliedRootMode), m_ApplyFootIK);
}

void AnimatorClipAsset::GatherProperties(Ref<PlayableDirector>, IPreviewPropertySink& sink)
{
    if (m_Clip.Get() != nullptr)
        sink.AddFromClip(m_Clip);
}

Ref<System::Array<PlayableBinding>> AnimatorClipAsset::get_outputs() { return SingleAnimationBinding(get_name(), this); }

bool AnimatorClipAsset::ClipMovesRoot(Ref<AnimationClip> clip)
{
    if (!IsLiveClip(clip) || clip->get_empty())
        return false;
    return clip->get_hasRootMotion() || clip->get_hasGenericRootTransform() || clip->get_hasMotionCurves() || clip->get_hasRootCurves();
}

Playable AnimatorClipAsset::BuildClipChain(PlayableGraph graph, Ref<AnimationClip> clip, Vector3 position, Vector3 euler, bool removeStartOffset,
                                          AppliedRootMode mode, bool footIK)
{
    if (!IsLiveClip(clip) || clip->get_legacy())
        return Playable::get_Null();
    AnimationClipPlayable clipPlayable = AnimationClipPlayable::Create(graph, clip);
    clipPlayable.SetRemoveStartOffset(removeStartOffset);
    clipPlayable.SetApplyFootIK(footIK);
    Playable head = AnimationClipPlayable::op_Implicit(clipPlayable);
    if (mode == AppliedRootMode::AutoNoController || mode == AppliedRootMode::AutoControllerPlay || mode == AppliedRootMode::AutoControllerEdit)
    {
        Playable scale = AnimationRemoveScalePlayable::op_Implicit(AnimationRemoveScalePlayable::Create(graph, 1));
        ConnectWeighted(graph, head, scale, 0, 1.0f);
        head = scale;
    }
    if (mode != AppliedRootMode::None && mode != AppliedRootMode::AutoControllerPlay && ClipMovesRoot(clip))
    {
        Playable offset = AnimationOffsetPlayable::op_Implicit(AnimationOffsetPlayable::Create(graph, position, Quaternion::Euler(euler), 1));
        ConnectWeighted(graph, head, offset, 0, 1.0f);
        head = offset;
    }
    return head;
}

// ---- The track

void AnimatorTrack::ctor()
{
    SequenceTrack::ctor();
    m_InfiniteClipApplyFootIK = true;
    m_MatchTargetFields = kMatchTargetAxes;
    m_ApplyAvatarMask = true;
    m_OpenClipOffsetRotation = Quaternion::get_identity();
    m_Rotation = Quaternion::get_identity();
}

void AnimatorTrack::UpgradeFromVersion(int32_t version)
{
    if (version == 0)
    {
        m_OpenClipOffsetEuler = m_OpenClipOffsetRotation.get_eulerAngles();
        m_RotationEuler = m_Rotation.get_eulerAngles();
    }
    if (version > 1)
        return;
    m_RootTransformOffsetMode = int32_t(RootOffsetMode::Automatic);
    if (!m_ApplyOffsets)
    {
        m_Position = Vector3{0.0f, 0.0f, 0.0f};
        m_RotationEuler = Vector3{0.0f, 0.0f, 0.0f};
    }
}

bool AnimatorTrack::HasOwnContent()
{
    return !m_Muted && (!HasNoClips() || (IsLiveClip(m_AnimatedClip) && !m_AnimatedClip->get_empty()));
}

bool AnimatorTrack::TakesPartInGraph()
{
    if (HasOwnContent())
        return true;
    Ref<TrackList> children = get_ChildTrackList();
    for (int32_t i = 0; i < children->get_Count(); ++i)
        if ((*children)[i]->TakesPartInGraph())
            return true;
    return false;
}

void AnimatorTrack::ClipSpan(double& start, double& duration)
{
    if (!HasNoClips())
        return SequenceTrack::ClipSpan(start, duration);
    start = 0.0;
    duration = SequenceClip::kMaxTime;
}

void AnimatorTrack::PlaySpan(double& start, double& duration)
{
    if (!HasNoClips())
        return ClipSpan(start, duration);
    start = 0.0;
    duration = IsLiveClip(m_AnimatedClip) ? m_AnimatedClip->get_length() : 0.0;
}

void AnimatorTrack::OnClipCreated(Ref<SequenceClip> clip)
{
    const ClipExtension mode = get_NestedInSameType() ? ClipExtension::None : ClipExtension::Hold;
    clip->set_preExtensionMode(mode);
    clip->set_postExtensionMode(mode);
}

Ref<SequenceClip> AnimatorTrack::AddClipForAnimationClip(Ref<AnimationClip> animationClip)
{
    if (!IsLiveClip(animationClip))
        return nullptr;
    if (animationClip->get_legacy())
        ThrowInvalidOperation("Legacy animation clips cannot be played on an animator track.");
    Ref<SequenceClip> clip = TimelineTypedCall::Invoke<AnimatorClipAsset>(*this);
    if (clip.Get() == nullptr)
        return nullptr;
    auto* asset = static_cast<AnimatorClipAsset*>(clip->get_asset().Get());
    asset->set_clip(animationClip);
    asset->set_name(animationClip->get_name());
    const double duration = asset->get_duration();
    if (!std::isinf(duration) && duration >= SequenceClip::kMinAssetDuration && duration < SequenceClip::kMaxTime)
        clip->set_duration(duration);
    clip->set_displayName(animationClip->get_name());
    return clip;
}

void AnimatorTrack::CollectAnimationClips(Ref<System::Collections::Generic::List<AnimationClip>> clips)
{
    for (int32_t i = 0; i < m_Clips->get_Count(); ++i)
        if (auto* asset = dynamic_cast<AnimatorClipAsset*>((*m_Clips)[i]->get_asset().Get()); asset != nullptr && asset->m_Clip.Get() != nullptr)
            clips->Add(asset->m_Clip);
    if (m_AnimatedClip.Get() != nullptr)
        clips->Add(m_AnimatedClip);
    Ref<TrackList> children = get_ChildTrackList();
    for (int32_t i = 0; i < children->get_Count(); ++i)
        if (auto* child = dynamic_cast<AnimatorTrack*>((*children)[i].Get()))
            child->CollectAnimationClips(clips);
}

Ref<Animator> AnimatorTrack::BoundAnimator(Ref<PlayableDirector> director)
{
    if (director.Get() == nullptr)
        return nullptr;
    if (get_NestedInSameType())
        return static_cast<AnimatorTrack*>(m_Parent.Get())->BoundAnimator(director);
    Ref<RederEngine::Object> bound = director->GetGenericBinding(this);
    if (auto* animator = dynamic_cast<Animator*>(bound.Get()))
        return animator;
    if (auto* gameObject = dynamic_cast<GameObject*>(bound.Get()))
        return gameObject->GetComponent<Animator>();
    return nullptr;
}

bool AnimatorTrack::HasRootTransforms()
{
    if (AnimatorClipAsset::ClipMovesRoot(m_AnimatedClip))
        return true;
    for (int32_t i = 0; i < m_Clips->get_Count(); ++i)
        if (auto* asset = dynamic_cast<AnimatorClipAsset*>((*m_Clips)[i]->get_asset().Get()))
            if (asset->ClipMovesRoot())
                return true;
    return false;
}

AppliedRootMode AnimatorTrack::ComputeRootMode(Ref<GameObject> owner, Ref<System::Collections::Generic::List<AnimatorTrack>> layers)
{
    // The track's own clips count even when it is not a layer (muted, or nothing of its own).
    bool moves = HasRootTransforms();
    for (int32_t i = 0; i < layers->get_Count() && !moves; ++i)
        moves = (*layers)[i]->HasRootTransforms();
    if (!moves)
        return AppliedRootMode::None;
    switch (get_trackOffset())
    {
    case RootOffsetMode::TransformOffsets:
        return AppliedRootMode::TrackTransform;
    case RootOffsetMode::SceneOffsets:
        return Application::get_isPlaying() ? AppliedRootMode::ScenePlay : AppliedRootMode::SceneEdit;
    default:
        break;
    }
    Ref<PlayableDirector> director = owner.Get() != nullptr ? owner->GetComponent<PlayableDirector>() : nullptr;
    Ref<Animator> animator = BoundAnimator(director);
    if (animator.Get() != nullptr && animator->get_runtimeAnimatorController().Get() != nullptr)
        return Application::get_isPlaying() ? AppliedRootMode::AutoControllerPlay : AppliedRootMode::AutoControllerEdit;
    return AppliedRootMode::AutoNoController;
}

Playable AnimatorTrack::BuildTrackGraph(PlayableGraph graph, Ref<GameObject> owner, Ref<ActiveIntervalIndex> index)
{
    if (get_NestedInSameType())
        ThrowInvalidOperation("A nested animator track is built by its parent.");
    Ref<System::Collections::Generic::List<AnimatorTrack>> layers = New<System::Collections::Generic::List<AnimatorTrack>>();
    if (HasOwnContent())
        layers->Add(this);
    Ref<TrackList> children = get_ChildTrackList();
    for (int32_t i = 0; i < children->get_Count(); ++i)
        if (auto* child = dynamic_cast<AnimatorTrack*>((*children)[i].Get()); child != nullptr && child->TakesPartInGraph())
            layers->Add(child);
    const AppliedRootMode mode = ComputeRootMode(owner, layers);

    Playable layerMixer = AnimationLayerMixerPlayable::op_Implicit(AnimationLayerMixerPlayable::Create(graph, layers->get_Count()));
    for (int32_t i = 0; i < layers->get_Count(); ++i)
    {
        Ref<AnimatorTrack> layer = (*layers)[i];
        const bool clips = !layer->HasNoClips();
        Playable playable = clips ? BuildClipLayer(graph, layer, mode, index) : layer->BuildInfiniteLayer(graph, mode, index);
        if (playable.GetHandle().IsValid())
            ConnectWeighted(graph, playable, layerMixer, i, clips ? 0.0f : 1.0f);
        if (layer->m_ApplyAvatarMask && RederEngine::Object::OperatorBool(layer->m_AvatarMask))
            AnimationLayerMixerPlayable(layerMixer.GetHandle()).SetLayerMaskFromAvatarMask(uint32_t(i), layer->m_AvatarMask);
    }

    bool toDelta = mode != AppliedRootMode::None;
    if (mode == AppliedRootMode::AutoControllerPlay)
    {
        Ref<PlayableDirector> director = owner->GetComponent<PlayableDirector>();
        Ref<Animator> animator = BoundAnimator(director);
        toDelta = animator.Get() != nullptr && animator->get_hasRootMotion();
    }
    if (!toDelta)
        return layerMixer;
    AnimationMotionXToDeltaPlayable delta = AnimationMotionXToDeltaPlayable::Create(graph);
    Playable head = AnimationMotionXToDeltaPlayable::op_Implicit(delta);
    ConnectWeighted(graph, layerMixer, head, 0, 1.0f);
    delta.SetAbsoluteMotion(mode != AppliedRootMode::AutoControllerPlay && mode != AppliedRootMode::ScenePlay);
    return head;
}

Playable AnimatorTrack::BuildClipLayer(PlayableGraph graph, Ref<AnimatorTrack> layer, AppliedRootMode mode, Ref<ActiveIntervalIndex> index)
{
    Ref<System::Array<SequenceClip>> clips = layer->get_ClipArray();
    Playable mixer = AnimationMixerPlayable::op_Implicit(AnimationMixerPlayable::Create(graph, clips->get_Length(), false));
    for (int32_t i = 0; i < clips->get_Length(); ++i)
    {
        Ref<SequenceClip> clip = clips->begin()[i];
        auto* asset = dynamic_cast<PlayableAsset*>(clip->get_asset().Get());
        if (asset == nullptr)
            continue;
        if (auto* animatorAsset = dynamic_cast<AnimatorClipAsset*>(asset))
            animatorAsset->m_AppliedRootMode = int32_t(mode);
        Playable playable = asset->CreatePlayable(graph, nullptr);
        if (!playable.GetHandle().IsValid())
            continue;
        index->Add(New<ScheduledClip>(clip, playable, mixer));
        ConnectWeighted(graph, playable, mixer, i, 0.0f);
    }
    return ApplyTrackOffset(graph, mixer, mode);
}

Playable AnimatorTrack::BuildInfiniteLayer(PlayableGraph graph, AppliedRootMode mode, Ref<ActiveIntervalIndex> index)
{
    if (!IsLiveClip(m_AnimatedClip))
        return Playable::get_Null();
    Playable mixer = AnimationMixerPlayable::op_Implicit(AnimationMixerPlayable::Create(graph, 1, false));
    Playable chain = AnimatorClipAsset::BuildClipChain(graph, m_AnimatedClip, m_InfiniteClipOffsetPosition, m_OpenClipOffsetEuler, false, mode,
                                                       m_InfiniteClipApplyFootIK);
    if (chain.GetHandle().IsValid())
    {
        index->Add(New<AlwaysActiveElement>(chain));
        ConnectWeighted(graph, chain, mixer, 0, 1.0f);
    }
    return ApplyTrackOffset(graph, mixer, mode);
}

Playable AnimatorTrack::ApplyTrackOffset(PlayableGraph graph, Playable playable, AppliedRootMode mode)
{
    if (mode == AppliedRootMode::None || mode == AppliedRootMode::ScenePlay || mode == AppliedRootMode::AutoControllerPlay || !HasRootTransforms())
        return playable;
    Playable offset = AnimationOffsetPlayable::op_Implicit(AnimationOffsetPlayable::Create(graph, m_Position, Quaternion::Euler(m_RotationEuler), 1));
    ConnectWeighted(graph, playable, offset, 0, 1.0f);
    return offset;
}

Ref<System::Array<PlayableBinding>> AnimatorTrack::get_outputs() { return SingleAnimationBinding(get_name(), this); }

// ---- The output balancer

void AnimatorOutputBalancer::ctor(AnimationPlayableOutput output)
{
    m_Output = output;
    m_Entries = New<System::Collections::Generic::List<System::Object>>();
    m_Output.GetHandle().SetWeight(0.0f);
    FindMixers();
}

float AnimatorOutputBalancer::NormalizeMixerWeights(Playable mixer)
{
    PlayableHandle handle = mixer.GetHandle();
    if (!handle.IsValid())
        return 0.0f;
    const int32_t count = handle.GetInputCount();
    float sum = 0.0f;
    for (int32_t i = 0; i < count; ++i)
        sum += handle.GetInputWeightFromIndex(i);
    if (sum > SequenceTimeConstants::kFloatEpsilon && sum < 1.0f)
        for (int32_t i = 0; i < count; ++i)
            handle.SetInputWeightFromIndex(i, handle.GetInputWeightFromIndex(i) / sum);
    return std::clamp(sum, 0.0f, 1.0f);
}

void AnimatorOutputBalancer::FindMixers()
{
    m_Entries->Clear();
    m_MotionXToDelta = AnimationMotionXToDeltaPlayable{};
    m_Mixer = AnimationMixerPlayable{};
    m_LayerMixer = AnimationLayerMixerPlayable{};
    PlayableHandle source = m_Output.GetHandle().GetSourcePlayable();
    const int32_t port = m_Output.GetHandle().GetSourceOutputPort();
    if (port < 0 || !source.IsValid() || port >= source.GetInputCount())
        return;
    PlayableHandle node = source.GetInputHandle(port);
    if (IsPlayableOf<AnimationMotionXToDeltaPlayable>(node))
    {
        m_MotionXToDelta.m_Handle = node;
        node = node.GetInputHandle(0);
    }
    if (IsPlayableOf<AnimationMixerPlayable>(node))
    {
        m_Mixer.m_Handle = node;
        if (PlayableHandle input = node.GetInputHandle(0); IsPlayableOf<AnimationLayerMixerPlayable>(input))
            m_LayerMixer.m_Handle = input;
    }
    else if (IsPlayableOf<AnimationLayerMixerPlayable>(node))
    {
        m_LayerMixer.m_Handle = node;
    }
    if (!m_LayerMixer.m_Handle.IsValid())
        return;
    const int32_t count = m_LayerMixer.m_Handle.GetInputCount();
    for (int32_t i = 0; i < count; ++i)
        Collect(Playable(m_LayerMixer.m_Handle), i, Playable(m_LayerMixer.m_Handle.GetInputHandle(i)));
}

void AnimatorOutputBalancer::Collect(Playable parent, int32_t port, Playable node)
{
    PlayableHandle handle = node.GetHandle();
    if (!handle.IsValid())
        return;
    const bool layer = IsPlayableOf<AnimationLayerMixerPlayable>(handle);
    const int32_t count = handle.GetInputCount();
    if (!layer && !IsPlayableOf<AnimationMixerPlayable>(handle))
    {
        for (int32_t j = 0; j < count; ++j)
            Collect(parent, port, Playable(handle.GetInputHandle(j)));
        return;
    }
    for (int32_t j = 0; j < count; ++j)
        Collect(node, j, Playable(handle.GetInputHandle(j)));
    Ref<BalancerEntry> entry = New<BalancerEntry>();
    entry->m_Node = node;
    entry->m_Parent = parent;
    entry->m_Port = port;
    entry->m_Modulate = layer;
    m_Entries->Add(entry.Get());
}

void AnimatorOutputBalancer::Evaluate()
{
    m_Output.GetHandle().SetWeight(1.0f);
    for (int32_t i = 0; i < m_Entries->get_Count(); ++i)
    {
        const BalancerEntry& entry = *static_cast<BalancerEntry*>((*m_Entries)[i].Get());
        PlayableHandle parent = entry.m_Parent.GetHandle();
        const float w = entry.m_Modulate ? parent.GetInputWeightFromIndex(entry.m_Port) : 1.0f;
        parent.SetInputWeightFromIndex(entry.m_Port, w * NormalizeMixerWeights(entry.m_Node));
    }
    const float balance = NormalizeMixerWeights(Playable(m_LayerMixer.m_Handle));
    if (m_Output.GetTarget().Get() == nullptr)
        return;
    // The track builds no mixer above its layers: without one the output carries the balance.
    if (!Application::get_isPlaying() && m_MotionXToDelta.m_Handle.IsValid() && m_MotionXToDelta.IsAbsoluteMotion() && m_Mixer.m_Handle.IsValid())
    {
        m_Mixer.m_Handle.SetInputWeightFromIndex(0, balance);
        m_Mixer.m_Handle.SetInputWeightFromIndex(1, 1.0f - balance);
        return;
    }
    if (m_Mixer.m_Handle.IsValid())
    {
        m_Mixer.m_Handle.SetInputWeightFromIndex(0, 1.0f);
        m_Mixer.m_Handle.SetInputWeightFromIndex(1, 0.0f);
    }
    m_Output.GetHandle().SetWeight(balance);
}

void AnimatorClipAsset::ClearOffsets()
{
    m_Position = Vector3{0.0f, 0.0f, 0.0f};
    m_RotationEuler = Vector3{0.0f, 0.0f, 0.0f};
}

Ref<AvatarMask> AnimatorTrack::get_avatarMask()
{
    return m_AvatarMask;
}

void AnimatorTrack::set_avatarMask(Ref<AvatarMask> value)
{
    m_AvatarMask = value;
}

void AnimatorTrack::ClearTrackOffsets()
{
    m_Position = Vector3{0.0f, 0.0f, 0.0f};
    m_RotationEuler = Vector3{0.0f, 0.0f, 0.0f};
}

REDER_CLASS_BEGIN(AnimatorClipAsset, "RederEngine.Timeline", "AnimatorClipAsset")
    REDER_IMPLEMENTS(IClipFeatureSource);
    REDER_IMPLEMENTS(ISerializationCallbackReceiver);
    REDER_IMPLEMENTS(IPreviewPropertySource);
    REDER_CONSTRUCTOR(void());
    REDER_FIELD(m_Clip);
    REDER_FIELD(m_Position);
    REDER_FIELD(m_RotationEuler);
    REDER_FIELD(m_UseTrackMatchFields);
    REDER_FIELD(m_MatchTargetFields);
    REDER_FIELD(m_RemoveStartOffset);
    REDER_FIELD(m_ApplyFootIK);
    REDER_FIELD(m_AppliedRootMode);
    REDER_FIELD(m_Version);
    REDER_FIELD(m_Rotation);
    REDER_METHOD(get_clip);
    REDER_METHOD(set_clip);
    REDER_METHOD(get_duration);
    REDER_METHOD(get_clipFeatures);
    REDER_METHOD(CreatePlayable);
    REDER_METHOD(get_outputs);
    REDER_METHOD(Validate);
    REDER_METHOD(get_position);
    REDER_METHOD(set_position);
    REDER_METHOD(get_eulerAngles);
    REDER_METHOD(set_eulerAngles);
    REDER_METHOD(get_rotation);
    REDER_METHOD(set_rotation);
    REDER_METHOD(get_useTrackMatchFields);
    REDER_METHOD(set_useTrackMatchFields);
    REDER_METHOD(get_matchTargetFields);
    REDER_METHOD(set_matchTargetFields);
    REDER_METHOD(get_removeStartOffset);
    REDER_METHOD(set_removeStartOffset);
    REDER_METHOD(get_applyFootIK);
    REDER_METHOD(set_applyFootIK);
    REDER_METHOD(get_appliedRootMode);
    REDER_METHOD(set_appliedRootMode);
    REDER_METHOD(ClearOffsets);
    REDER_METHOD(OnBeforeSerialize);
    REDER_METHOD(OnAfterDeserialize);
REDER_CLASS_END()

REDER_CLASS_BEGIN(AnimatorTrack, "RederEngine.Timeline", "AnimatorTrack")
    d.template Attribute<ClipAssetTypeAttribute>(AnimatorClipAsset::ClassOf(), false);
    d.template Attribute<BoundObjectTypeAttribute>(Animator::ClassOf());
    d.template Attribute<NestedTrackRuleAttribute>(AnimatorTrack::ClassOf(), 1);
    REDER_CONSTRUCTOR(void());
    REDER_FIELD(m_AuthoringModeA);
    REDER_FIELD(m_AuthoringModeB);
    REDER_FIELD(m_InfiniteClipOffsetPosition);
    REDER_FIELD(m_OpenClipOffsetEuler);
    REDER_FIELD(m_AuthoringTime);
    REDER_FIELD(m_AuthoringFlag);
    REDER_FIELD(m_InfiniteClipApplyFootIK);
    REDER_FIELD(m_MatchTargetFields);
    REDER_FIELD(m_Position);
    REDER_FIELD(m_RotationEuler);
    REDER_FIELD(m_AvatarMask);
    REDER_FIELD(m_ApplyAvatarMask);
    REDER_FIELD(m_RootTransformOffsetMode);
    REDER_FIELD(m_OpenClipOffsetRotation);
    REDER_FIELD(m_Rotation);
    REDER_FIELD(m_ApplyOffsets);
    REDER_METHOD(get_outputs);
    REDER_METHOD(get_authoringModeA);
    REDER_METHOD(set_authoringModeA);
    REDER_METHOD(get_authoringModeB);
    REDER_METHOD(set_authoringModeB);
    REDER_METHOD(get_authoringTime);
    REDER_METHOD(set_authoringTime);
    REDER_METHOD(get_authoringFlag);
    REDER_METHOD(set_authoringFlag);
    REDER_METHOD(AddClipForAnimationClip);
    REDER_METHOD(CollectAnimationClips);
    REDER_METHOD(get_trackOffset);
    REDER_METHOD(set_trackOffset);
    REDER_METHOD(get_applyOffset);
    REDER_METHOD(set_applyOffset);
    REDER_METHOD(get_infiniteClip);
    REDER_METHOD(set_infiniteClip);
    REDER_METHOD(get_infiniteClipOffsetPosition);
    REDER_METHOD(set_infiniteClipOffsetPosition);
    REDER_METHOD(get_infiniteClipOffsetEulerAngles);
    REDER_METHOD(set_infiniteClipOffsetEulerAngles);
    REDER_METHOD(get_infiniteClipOffsetRotation);
    REDER_METHOD(set_infiniteClipOffsetRotation);
    REDER_METHOD(get_infiniteClipApplyFootIK);
    REDER_METHOD(set_infiniteClipApplyFootIK);
    REDER_METHOD(get_matchTargetFields);
    REDER_METHOD(set_matchTargetFields);
    REDER_METHOD(get_position);
    REDER_METHOD(set_position);
    REDER_METHOD(get_eulerAngles);
    REDER_METHOD(set_eulerAngles);
    REDER_METHOD(get_rotation);
    REDER_METHOD(set_rotation);
    REDER_METHOD(get_avatarMask);
    REDER_METHOD(set_avatarMask);
    REDER_METHOD(get_applyAvatarMask);
    REDER_METHOD(set_applyAvatarMask);
    REDER_METHOD(ClearTrackOffsets);
REDER_CLASS_END()

REDER_CLASS_BEGIN(AnimatorOutputBalancer, "RederEngine.Timeline", "AnimatorOutputBalancer")
    REDER_FIELD(m_Output);
    REDER_FIELD(m_MotionXToDelta);
    REDER_FIELD(m_Mixer);
    REDER_FIELD(m_LayerMixer);
    REDER_FIELD(m_Entries);
    REDER_METHOD(Evaluate);
REDER_CLASS_END()

REDER_CLASS_BEGIN(BalancerEntry, "RederEngine.Timeline", "BalancerEntry")
    REDER_FIELD(m_Node);
    REDER_FIELD(m_Parent);
    REDER_FIELD(m_Port);
    REDER_FIELD(m_Modulate);
REDER_CLASS_END()
} // namespace RederEngine::Timeline

REDER_VALUE_TYPE_BEGIN(RederEngine::Timeline::AppliedRootMode, "RederEngine.Timeline", "AppliedRootMode")
    REDER_ENUM_VALUE(None);
    REDER_ENUM_VALUE(TrackTransform);
    REDER_ENUM_VALUE(ScenePlay);
    REDER_ENUM_VALUE(AutoNoController);
    REDER_ENUM_VALUE(AutoControllerPlay);
    REDER_ENUM_VALUE(SceneEdit);
    REDER_ENUM_VALUE(AutoControllerEdit);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::Timeline::RootOffsetMode, "RederEngine.Timeline", "RootOffsetMode")
    REDER_ENUM_VALUE(TransformOffsets);
    REDER_ENUM_VALUE(SceneOffsets);
    REDER_ENUM_VALUE(Automatic);
REDER_VALUE_TYPE_END()
