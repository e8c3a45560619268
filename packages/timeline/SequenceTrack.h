// The base of every track: an ordered list of clips, child tracks, a parent (the sequence or
// another track), mute and lock flags and an optional animated clip. The graph builder asks each
// track whether it takes part, for its mixer and clip playables and for its outputs; concrete
// tracks override those.
#pragma once
#include <cstdint>
#include "api/core/ISerializationCallbackReceiver.h"
#include "api/core/PlayableAsset.h"
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "packages/timeline/PreviewProperties.h"
#include "packages/timeline/SequenceClip.h"

namespace RederEngine
{
class AnimationClip;
}
namespace RederEngine::Playables
{
class PlayableDirector;
}

namespace RederEngine::Timeline
{
class ActiveIntervalIndex;
class SequenceAsset;

class SequenceTrack : public Playables::PlayableAsset, public ISerializationCallbackReceiver
{
    REDER_CLASS(SequenceTrack, Playables::PlayableAsset);

    // Raised for every clip playable a track creates.
    class ClipPlayableCreated final : public DelegateOf<ClipPlayableCreated, void(Ref<SequenceClip>, Ref<GameObject>, Playables::Playable)>
    {
        REDER_CLASS(ClipPlayableCreated, System::MulticastDelegate);
    };
    struct Statics
    {
        Ref<ClipPlayableCreated> clipPlayableCreated;
        static void cctor(Statics&) {}
    };
    static void add_clipPlayableCreated(Ref<ClipPlayableCreated> handler);
    static void remove_clipPlayableCreated(Ref<ClipPlayableCreated> handler);
    using ClipList = System::Collections::Generic::List<SequenceClip>;
    using ObjectList = System::Collections::Generic::List<ScriptableObject>;
    using TrackList = System::Collections::Generic::List<SequenceTrack>;

    static constexpr int32_t kCurrentVersion = 2;

    bool m_Locked;
    bool m_Muted;
    Ref<System::String> m_PlayableTypeName;
    Ref<AnimationClip> m_AnimatedClip; // stored formerly as "m_animClip"
    Ref<Playables::PlayableAsset> m_Parent;
    Ref<ObjectList> m_Children;
    int32_t m_ContentHash;
    Ref<System::Array<SequenceClip>> m_ClipArray;
    int64_t m_StartTicks;
    int64_t m_EndTicks;
    bool m_ClipsSorted;
    Ref<TrackList> m_ChildTrackList;
    Ref<ClipList> m_Clips;
    int32_t m_Version;

    void ctor();

    // The graph builder's operations.
    virtual bool HasNoClips();
    virtual bool TakesPartInGraph();
    virtual Playables::Playable MakeTrackMixer(Playables::PlayableGraph graph, Ref<GameObject> owner, int32_t inputCount);
    virtual Playables::Playable BuildTrackGraph(Playables::PlayableGraph graph, Ref<GameObject> owner, Ref<ActiveIntervalIndex> index);
    virtual void ClipSpan(double& start, double& duration);
    virtual void PlaySpan(double& start, double& duration) { ClipSpan(start, duration); }
    // Under the bound object: the track's animated clip, its clips' animated clips and what their
    // assets gather, then the child tracks'.
    virtual void GatherPreviewProperties(Ref<Playables::PlayableDirector> director, IPreviewPropertySink& sink);
    virtual void OnClipCreated(Ref<SequenceClip>) {}
    virtual void RefreshTimeRange();
    virtual Playables::Playable CreateClipPlayable(Playables::PlayableGraph graph, Ref<GameObject> owner, Ref<SequenceClip> clip);
    // One script output named after the track, keyed by it, of the type the track binds.
    Ref<System::Array<Playables::PlayableBinding>> get_outputs() override;

    // What the track's class declares through its attributes (and its bases'): the type it binds
    // (null: none), the clip asset types and the child tracks it accepts.
    ManagedClass* BoundObjectType();
    bool AcceptsChildType(ManagedClass* type);
    bool AcceptsClipType(ManagedClass* type);

    // Before storing: the current version, every child owned by this track. After loading: caches
    // dropped, clips upgraded, and the track's own upgrade from an older stored version.
    void OnBeforeSerialize() override;
    void OnAfterDeserialize() override;
    virtual void UpgradeFromVersion(int32_t) {}

    // Tracks build through BuildTrackGraph, never as a plain asset.
    Playables::Playable CreatePlayable(Playables::PlayableGraph, Ref<GameObject>) override { return Playables::Playable::get_Null(); }

    bool get_muted() { return m_Muted; }
    void set_muted(bool muted) { m_Muted = muted; }
    bool get_locked() { return m_Locked; }
    void set_locked(bool locked) { m_Locked = locked; }
    // This track or a track above it is locked.
    bool get_LockedFromAbove();
    Ref<Playables::PlayableAsset> get_parent() { return m_Parent; }
    void set_parent(Ref<Playables::PlayableAsset> parent) { m_Parent = parent; }
    int32_t get_NumberOfClips() { return m_Clips->get_Count(); }
    Ref<System::Array<SequenceClip>> get_ClipArray();
    Ref<TrackList> get_ChildTrackList();
    bool get_NestedInSameType();
    Ref<SequenceAsset> get_OwningSequence();
    double get_TrackStart();
    double get_TrackEnd();
    double get_TrackDuration();

    void AttachClip(Ref<SequenceClip> clip);
    void DetachClip(Ref<SequenceClip> clip);
    Ref<System::Array<SequenceClip>> OrderClipsByStart();
    void MarkClipsUnsorted() { m_ClipsSorted = false; }
    // A new clip after the last one, 5 s long, holding the asset (its own duration when finite).
    // The asset is a scriptable object that is a playable asset.
    Ref<SequenceClip> AddClipForAsset(Ref<ScriptableObject> asset);
    // A new clip after the last one, holding asset; null (logged) when OnClipCreated throws.
    Ref<SequenceClip> WrapAssetInClip(Ref<ScriptableObject> asset);
    // A clip of the first declared clip asset type (a warning and null without one).
    Ref<SequenceClip> AddDefaultClip();
    // InvalidOperationException for a type the track does not accept.
    Ref<SequenceClip> AddClipOfType(Ref<System::Type> type);
    void ClearClips();
    void ClearChildren();
    void AppendChildTrack(Ref<SequenceTrack> track);
    // After the given child, or at the end when it is not found or is the last.
    bool InsertChildTrackAfter(Ref<SequenceTrack> track, Ref<SequenceTrack> after);
    bool DetachChildTrack(Ref<SequenceTrack> track);
    void DropChildCaches();

    // The director's binding for the track as a GameObject (a bound component gives its object).
    static Ref<GameObject> BoundGameObject(Ref<SequenceTrack> track, Ref<Playables::PlayableDirector> director);
    static Ref<System::String> MakeUniqueName(Ref<TrackList> siblings, Ref<System::String> name);
    // Sub-objects of a hidden or unsaved owner are hidden and unsaved too (52), else not editable (1).
    static void MarkAsSubObject(Ref<RederEngine::Object> object, Ref<RederEngine::Object> owner);
};

namespace TimelineTypedCall
{
// The typed form of the track member that takes a clip asset type: a clip of a new T.
template<class T>
Ref<SequenceClip> Invoke(SequenceTrack& track)
{
    return track.AddClipOfType(static_cast<System::Type*>(ManagedClassTypeObject(T::ClassOf())));
}
} // namespace TimelineTypedCall

// Sets up an output of the graph: reference object, source, port and weight 1.
void SetUpTrackOutput(Playables::PlayableOutputHandle output, Ref<RederEngine::Object> key, Playables::Playable source, int32_t port);
// A script playable of the behaviour with that many inputs.
Playables::Playable CreateScriptPlayable(Playables::PlayableGraph graph, Ref<Playables::PlayableBehaviour> behaviour, int32_t inputCount);

// Recomputes how far each clip of the track extends before and after itself.
void UpdateClipExtensionTimes(Ref<SequenceTrack> track);
} // namespace RederEngine::Timeline
