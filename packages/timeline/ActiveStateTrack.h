// A track bound to a GameObject that keeps it active exactly while one of its clips plays, and
// leaves it in a chosen state when its graph goes. Its clips carry no data: the mixer looks only
// at which inputs have weight.
#pragma once
#include <cstdint>
#include "packages/timeline/SequenceTrack.h"

namespace RederEngine::Timeline
{
enum class AfterPlayState : int32_t
{
    MakeActive = 0,
    MakeInactive = 1,
    Restore = 2,
    Untouched = 3,
};

class ActiveStateClipAsset final : public Playables::PlayableAsset, public IClipFeatureSource
{
    REDER_CLASS(ActiveStateClipAsset, Playables::PlayableAsset);
    int32_t get_clipFeatures() override { return 0; }
    Playables::Playable CreatePlayable(Playables::PlayableGraph graph, Ref<GameObject>) override { return Playables::Playable::Create(graph, 0); }
};

class ActiveStateMixer final : public Playables::PlayableBehaviour
{
    REDER_CLASS(ActiveStateMixer, Playables::PlayableBehaviour);

    int32_t m_AfterPlayState;
    bool m_InitialActive;
    Ref<GameObject> m_BoundObject;

    void ProcessFrame(Playables::Playable playable, Playables::PlayableFrameInfo info, Ref<System::Object> playerData) override;
    void OnPlayableDestroy(Playables::Playable playable) override;
};

class ActiveStateTrack final : public SequenceTrack
{
    REDER_CLASS(ActiveStateTrack, SequenceTrack);

    int32_t m_AfterPlayState;
    Ref<ActiveStateMixer> m_Mixer; // the last mixer made, not stored

    void ctor();
    // An empty track takes part even when muted: its mixer then switches the object off.
    bool TakesPartInGraph() override { return HasNoClips() || SequenceTrack::TakesPartInGraph(); }
    Playables::Playable MakeTrackMixer(Playables::PlayableGraph graph, Ref<GameObject> owner, int32_t inputCount) override;
    void OnClipCreated(Ref<SequenceClip> clip) override;
    // The bound object's active state, alone.
    void GatherPreviewProperties(Ref<Playables::PlayableDirector> director, IPreviewPropertySink& sink) override;
    AfterPlayState get_postPlaybackState() { return AfterPlayState(m_AfterPlayState); }
    void set_postPlaybackState(AfterPlayState state);
    // Hands the stored state to the last mixer made, after the field changed behind the setter.
    void UpdateTrackMode();
};
} // namespace RederEngine::Timeline

REDER_ENUM(RederEngine::Timeline::AfterPlayState);
