// Animator tracks: clips of AnimatorClipAsset mixed by their weights (or the track's own infinite
// clip), child animator tracks as extra layers of one layer mixer, and the offset, scale-removal
// and motion-to-delta stages chosen by the applied root mode. The output balancer renormalises
// the mixers each frame and hands the layers' total weight to the output.
#pragma once
#include <cstdint>
#include "api/animation/AnimationPlayables.h"
#include "api/core/math/Quaternion.h"
#include "api/core/math/Vector3.h"
#include "packages/timeline/SequenceRootBehaviour.h"
#include "packages/timeline/SequenceTrack.h"

namespace RederEngine
{
class Animator;
class AvatarMask;
} // namespace RederEngine

namespace RederEngine::Timeline
{
enum class AppliedRootMode : int32_t
{
    None = 0,
    TrackTransform = 1,
    ScenePlay = 2,
    AutoNoController = 3,
    AutoControllerPlay = 4,
    SceneEdit = 5,
    AutoControllerEdit = 6,
};

// Which axes a clip's offsets match to the previous clip: position x, y, z, then rotation x, y, z.
enum MatchTargetAxes : int32_t
{
    kMatchPositionAxes = 7,
    kMatchRotationAxes = 56,
    kMatchTargetAxes = 63,
};

enum class RootOffsetMode : int32_t
{
    TransformOffsets = 0,
    SceneOffsets = 1,
    Automatic = 2,
};

class AnimatorClipAsset final : public Playables::PlayableAsset,
                                public IClipFeatureSource,
                                public ISerializationCallbackReceiver,
                                public IPreviewPropertySource
{
    REDER_CLASS(AnimatorClipAsset, Playables::PlayableAsset);

    Ref<AnimationClip> m_Clip;
    Vector3 m_Position;
    Vector3 m_RotationEuler;
    bool m_UseTrackMatchFields;
    int32_t m_MatchTargetFields;
    bool m_RemoveStartOffset;
    bool m_ApplyFootIK;
    int32_t m_AppliedRootMode;
    int32_t m_Version;
    Quaternion m_Rotation; // obsolete: "Use m_RotationEuler Instead"

    void ctor();
    Ref<AnimationClip> get_clip() { return m_Clip; }
    // A legacy clip cannot play here: it is removed with an error.
    void Validate();
    void OnBeforeSerialize() override { m_Version = 1; }
    void OnAfterDeserialize() override { UpgradeFromVersion(m_Version); }
    // Version 0 stored the offset rotation as a quaternion.
    void UpgradeFromVersion(int32_t version);
    void set_clip(Ref<AnimationClip> clip);
    double get_duration() override;
    int32_t get_clipFeatures() override;
    Playables::Playable CreatePlayable(Playables::PlayableGraph graph, Ref<GameObject> owner) override;
    void GatherProperties(Ref<Playables::PlayableDirector>, IPreviewPropertySink& sink) override;
    // One animation output named after the asset, keyed by it.
    Ref<System::Array<Playables::PlayableBinding>> get_outputs() override;
    static bool ClipMovesRoot(Ref<AnimationClip> clip);
    bool ClipMovesRoot() { return ClipMovesRoot(m_Clip); }
    Vector3 get_position() { return m_Position; }
    void set_position(Vector3 value) { m_Position = value; }
    Vector3 get_eulerAngles() { return m_RotationEuler; }
    void set_eulerAngles(Vector3 value) { m_RotationEuler = value; }
    Quaternion get_rotation() { return Quaternion::Euler(m_RotationEuler); }
    void set_rotation(Quaternion value) { m_RotationEuler = value.get_eulerAngles(); }
    bool get_useTrackMatchFields() { return m_UseTrackMatchFields; }
    void set_useTrackMatchFields(bool value) { m_UseTrackMatchFields = value; }
    int32_t get_matchTargetFields() { return m_MatchTargetFields; }
    void set_matchTargetFields(int32_t value) { m_MatchTargetFields = value; }
    bool get_removeStartOffset() { return m_RemoveStartOffset; }
    void set_removeStartOffset(bool value) { m_RemoveStartOffset = value; }
    bool get_applyFootIK() { return m_ApplyFootIK; }
    void set_applyFootIK(bool value) { m_ApplyFootIK = value; }
    AppliedRootMode get_appliedRootMode() { return AppliedRootMode(m_AppliedRootMode); }
    void set_appliedRootMode(AppliedRootMode value) { m_AppliedRootMode = int32_t(value); }
    // "Reset Offsets" in the editor.
    void ClearOffsets();
    static Playables::Playable BuildClipChain(Playables::PlayableGraph graph, Ref<AnimationClip> clip, Vector3 position, Vector3 euler, bool removeStartOffset,
                                              AppliedRootMode mode, bool footIK);
};

class AnimatorTrack final : public SequenceTrack
{
    REDER_CLASS(AnimatorTrack, SequenceTrack);

    // Authoring settings the package keeps but never reads.
    int32_t m_AuthoringModeA;
    int32_t m_AuthoringModeB;
    Vector3 m_InfiniteClipOffsetPosition;
    Vector3 m_OpenClipOffsetEuler;
    double m_AuthoringTime;
    bool m_AuthoringFlag;
    bool m_InfiniteClipApplyFootIK;
    int32_t m_MatchTargetFields;
    Vector3 m_Position;
    Vector3 m_RotationEuler;
    Ref<AvatarMask> m_AvatarMask;
    bool m_ApplyAvatarMask;
    int32_t m_RootTransformOffsetMode;
    Quaternion m_OpenClipOffsetRotation; // obsolete: "Use m_OpenClipOffsetEuler Instead"
    Quaternion m_Rotation;               // obsolete: "Use m_RotationEuler Instead"
    bool m_ApplyOffsets;                 // obsolete: "Use m_RootTransformOffsetMode"

    void ctor();
    Ref<AnimationClip> get_infiniteClip() { return m_AnimatedClip; }
    void set_infiniteClip(Ref<AnimationClip> clip) { m_AnimatedClip = clip; }
    RootOffsetMode get_trackOffset() { return RootOffsetMode(m_RootTransformOffsetMode); }
    void set_trackOffset(RootOffsetMode mode) { m_RootTransformOffsetMode = int32_t(mode); }
    // Obsolete: "applyOffset is deprecated. Use trackOffset instead".
    bool get_applyOffset() { return false; }
    void set_applyOffset(bool) {}
    Vector3 get_infiniteClipOffsetPosition() { return m_InfiniteClipOffsetPosition; }
    void set_infiniteClipOffsetPosition(Vector3 value) { m_InfiniteClipOffsetPosition = value; }
    Vector3 get_infiniteClipOffsetEulerAngles() { return m_OpenClipOffsetEuler; }
    void set_infiniteClipOffsetEulerAngles(Vector3 value) { m_OpenClipOffsetEuler = value; }
    Quaternion get_infiniteClipOffsetRotation() { return Quaternion::Euler(m_OpenClipOffsetEuler); }
    void set_infiniteClipOffsetRotation(Quaternion value) { m_OpenClipOffsetEuler = value.get_eulerAngles(); }
    bool get_infiniteClipApplyFootIK() { return m_InfiniteClipApplyFootIK; }
    void set_infiniteClipApplyFootIK(bool value) { m_InfiniteClipApplyFootIK = value; }
    int32_t get_matchTargetFields() { return m_MatchTargetFields; }
    // Only the six axis bits exist.
    void set_matchTargetFields(int32_t value) { m_MatchTargetFields = value & kMatchTargetAxes; }
    Vector3 get_position() { return m_Position; }
    void set_position(Vector3 value) { m_Position = value; }
    Vector3 get_eulerAngles() { return m_RotationEuler; }
    void set_eulerAngles(Vector3 value) { m_RotationEuler = value; }
    Quaternion get_rotation() { return Quaternion::Euler(m_RotationEuler); }
    void set_rotation(Quaternion value) { m_RotationEuler = value.get_eulerAngles(); }
    Ref<AvatarMask> get_avatarMask();
    void set_avatarMask(Ref<AvatarMask> value);
    bool get_applyAvatarMask() { return m_ApplyAvatarMask; }
    void set_applyAvatarMask(bool value) { m_ApplyAvatarMask = value; }
    void ClearTrackOffsets();
    // Version 0 stored quaternion offsets; versions 0 and 1 had no root offset mode.
    void UpgradeFromVersion(int32_t version) override;
    bool HasOwnContent();
    bool TakesPartInGraph() override;
    void ClipSpan(double& start, double& duration) override;
    void PlaySpan(double& start, double& duration) override;
    void OnClipCreated(Ref<SequenceClip> clip) override;
    Playables::Playable BuildTrackGraph(Playables::PlayableGraph graph, Ref<GameObject> owner, Ref<ActiveIntervalIndex> index) override;
    // One animation output named after the track, keyed by it.
    Ref<System::Array<Playables::PlayableBinding>> get_outputs() override;
    int32_t get_authoringModeA() { return m_AuthoringModeA; }
    void set_authoringModeA(int32_t value) { m_AuthoringModeA = value; }
    int32_t get_authoringModeB() { return m_AuthoringModeB; }
    void set_authoringModeB(int32_t value) { m_AuthoringModeB = value; }
    double get_authoringTime() { return m_AuthoringTime; }
    void set_authoringTime(double value) { m_AuthoringTime = value; }
    bool get_authoringFlag() { return m_AuthoringFlag; }
    void set_authoringFlag(bool value) { m_AuthoringFlag = value; }
    Ref<SequenceClip> AddClipForAnimationClip(Ref<AnimationClip> clip);
    // The clips of the track's clips, its infinite clip, then those of its child animator tracks.
    void CollectAnimationClips(Ref<System::Collections::Generic::List<AnimationClip>> clips);
    Ref<Animator> BoundAnimator(Ref<Playables::PlayableDirector> director);

private:
    bool HasRootTransforms();
    AppliedRootMode ComputeRootMode(Ref<GameObject> owner, Ref<System::Collections::Generic::List<AnimatorTrack>> layers);
    Playables::Playable BuildClipLayer(Playables::PlayableGraph graph, Ref<AnimatorTrack> layer, AppliedRootMode mode, Ref<ActiveIntervalIndex> index);
    Playables::Playable BuildInfiniteLayer(Playables::PlayableGraph graph, AppliedRootMode mode, Ref<ActiveIntervalIndex> index);
    Playables::Playable ApplyTrackOffset(Playables::PlayableGraph graph, Playables::Playable playable, AppliedRootMode mode);
};

class AnimatorOutputBalancer final : public IPostEvaluateStep
{
    REDER_CLASS(AnimatorOutputBalancer, IPostEvaluateStep);

    Animations::AnimationPlayableOutput m_Output;
    Animations::AnimationMotionXToDeltaPlayable m_MotionXToDelta;
    Animations::AnimationMixerPlayable m_Mixer;
    Animations::AnimationLayerMixerPlayable m_LayerMixer;
    Ref<System::Collections::Generic::List<System::Object>> m_Entries;

    void ctor(Animations::AnimationPlayableOutput output);
    void Evaluate() override;
    static float NormalizeMixerWeights(Playables::Playable mixer);

private:
    void FindMixers();
    void Collect(Playables::Playable parent, int32_t port, Playables::Playable node);
};

// One mixer below the layer mixer and the input it feeds.
class BalancerEntry final : public System::Object
{
    REDER_CLASS(BalancerEntry, System::Object);
    Playables::Playable m_Node;
    Playables::Playable m_Parent;
    int32_t m_Port;
    bool m_Modulate;
};
} // namespace RederEngine::Timeline

REDER_ENUM(RederEngine::Timeline::AppliedRootMode);
REDER_ENUM(RederEngine::Timeline::RootOffsetMode);
