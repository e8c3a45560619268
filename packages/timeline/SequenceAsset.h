// The timeline asset a director plays: the root tracks of a sequence, its length, the tracks that
// produce outputs, and the root playable that compiles them (SequenceRootBehaviour).
#pragma once
#include <cstdint>
#include "api/core/ISerializationCallbackReceiver.h"
#include "api/core/PlayableAsset.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "packages/timeline/PreviewProperties.h"

namespace RederEngine::Timeline
{
class SequenceTrack;
class SequenceClip;

enum class SequenceDurationMode : int32_t
{
    FromClips = 0,
    Fixed = 1,
};

class SequenceEditorSettings final : public System::Object
{
    REDER_CLASS(SequenceEditorSettings, System::Object);

    float m_FrameRate;

    void ctor() { m_FrameRate = 60.0f; }
    float get_frameRate() { return m_FrameRate; }
    void set_frameRate(float rate);
};

class SequenceAsset final : public Playables::PlayableAsset, public ISerializationCallbackReceiver
{
    REDER_CLASS(SequenceAsset, Playables::PlayableAsset);
    using TrackList = System::Collections::Generic::List<SequenceTrack>;

    int32_t m_ChangeCounter;
    Ref<System::Collections::Generic::List<ScriptableObject>> m_Tracks;
    double m_FixedLength;
    Ref<SequenceEditorSettings> m_Settings;
    int32_t m_LengthMode;
    int32_t m_Version;
    Ref<TrackList> m_RootTrackCache;
    Ref<TrackList> m_AllTrackCache;
    Ref<System::Array<SequenceTrack>> m_OutputTrackCache;

    void ctor();

    double get_duration() override;
    Playables::Playable CreatePlayable(Playables::PlayableGraph graph, Ref<GameObject> owner) override;
    // What every output track gathers, in order.
    void GatherPreviewProperties(Ref<Playables::PlayableDirector> director, IPreviewPropertySink& sink);
    // Every binding of every output track, in track order.
    Ref<System::Array<Playables::PlayableBinding>> get_outputs() override;

    double get_FixedLength();
    void set_FixedLength(double length);
    SequenceDurationMode get_LengthMode() { return SequenceDurationMode(m_LengthMode); }
    void set_LengthMode(SequenceDurationMode mode) { m_LengthMode = int32_t(mode); }
    Ref<SequenceEditorSettings> get_Settings() { return m_Settings; }
    int32_t get_TopTrackTotal();
    Ref<TrackList> get_TopTrackList();
    Ref<SequenceTrack> TopTrackByIndex(int32_t index);
    int32_t get_OutputTrackTotal();
    Ref<SequenceTrack> OutputTrackByIndex(int32_t index);
    Ref<System::Array<SequenceTrack>> get_OutputTrackArray();
    Ref<TrackList> get_AllTracks();
    int32_t get_ClipFeatures();
    int32_t NextChangeHash();

    // InvalidOperationException for a parent of another sequence or a type that is no track.
    Ref<SequenceTrack> AddNewTrack(Ref<System::Type> type, Ref<SequenceTrack> parent, Ref<System::String> name);
    // False for a null track or one of another sequence; removes children, clips, the animated
    // clip and the track itself (deferred destruction).
    bool RemoveTrackAndContents(Ref<SequenceTrack> track);
    // False (logged for another sequence's clip) unless the clip's track is in this sequence.
    bool RemoveClipAndContents(Ref<SequenceClip> clip);
    void DropCaches();
    void OnBeforeSerialize() override { m_Version = 0; }
    // After loading: caches dropped, every root track owned by the asset.
    void OnAfterDeserialize() override;
};
} // namespace RederEngine::Timeline

REDER_ENUM(RederEngine::Timeline::SequenceDurationMode);
