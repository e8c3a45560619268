#include "packages/timeline/SequenceAsset.h"

#include <algorithm>
#include <string>
#include "api/animation/Animation.h"
#include "api/core/Debug.h"
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "packages/timeline/AnimatorTrack.h"
#include "packages/timeline/SequenceRootBehaviour.h"
#include "packages/timeline/SequenceTrack.h"
#include "packages/timeline/SequenceGroupTrack.h"
#include "packages/timeline/TickTime.h"
#include "packages/timeline/TimelineExceptions.h"

namespace RederEngine::Timeline
{
using namespace RederEngine::Playables;

void SequenceEditorSettings::set_frameRate(float rate)
{
    m_FrameRate = std::clamp(rate, float(SequenceTimeConstants::kFrameRateEpsilon), 1000.0f);
}

void SequenceAsset::ctor()
{
    ScriptableObject::ctor();
    m_Tracks = New<System::Collections::Generic::List<ScriptableObject>>();
    m_Settings = New<SequenceEditorSettings>();
}

double SequenceAsset::get_duration()
{
    if (get_LengthMode() == SequenceDurationMode::Fixed)
        return m_FixedLength;
    int64_t longest = 0;
    Ref<TrackList> tracks = get_AllTracks();
    for (int32_t i = 0; i < tracks->get_Count(); ++i)
    {
        SequenceTrack& track = *(*tracks)[i];
        if (!track.get_muted())
            longest = std::max(longest, TickTime::SecondsToTicks(track.get_TrackEnd()));
    }
    return longest <= 0 ? 0.0 : TickTime::TicksToSeconds(longest - 1);
}

double SequenceAsset::get_FixedLength()
{
    const int64_t ticks = TickTime::SecondsToTicks(m_FixedLength);
    return ticks <= 0 ? 0.0 : TickTime::TicksToSeconds(ticks - 1);
}

void SequenceAsset::set_FixedLength(double length)
{
    m_FixedLength = std::max(0.0, length);
}

int32_t SequenceAsset::get_TopTrackTotal()
{
    get_AllTracks();
    return m_RootTrackCache->get_Count();
}

Ref<SequenceAsset::TrackList> SequenceAsset::get_TopTrackList()
{
    get_AllTracks();
    return m_RootTrackCache;
}

Ref<SequenceTrack> SequenceAsset::TopTrackByIndex(int32_t index)
{
    get_AllTracks();
    return (*m_RootTrackCache)[index];
}

Ref<SequenceAsset::TrackList> SequenceAsset::get_AllTracks()
{
    if (m_AllTrackCache.Get() != nullptr)
        return m_AllTrackCache;
    m_RootTrackCache = New<TrackList>();
    for (int32_t i = 0; i < m_Tracks->get_Count(); ++i)
        if (auto* track = dynamic_cast<SequenceTrack*>((*m_Tracks)[i].Get()))
            m_RootTrackCache->Add(track);
    m_AllTrackCache = New<TrackList>(m_Tracks->get_Count() * 2);
    auto appendDescendants = [this](auto& self, SequenceTrack& track) -> void {
        Ref<TrackList> children = track.get_ChildTrackList();
        for (int32_t i = 0; i < children->get_Count(); ++i)
            m_AllTrackCache->Add((*children)[i]);
        for (int32_t i = 0; i < children->get_Count(); ++i)
            self(self, *(*children)[i]);
    };
    for (int32_t i = 0; i < m_RootTrackCache->get_Count(); ++i)
        m_AllTrackCache->Add((*m_RootTrackCache)[i]);
    for (int32_t i = 0; i < m_RootTrackCache->get_Count(); ++i)
        appendDescendants(appendDescendants, *(*m_RootTrackCache)[i]);
    return m_AllTrackCache;
}

Ref<System::Array<SequenceTrack>> SequenceAsset::get_OutputTrackArray()
{
    if (m_OutputTrackCache.Get() != nullptr)
        return m_OutputTrackCache;
    Ref<TrackList> all = get_AllTracks();
    Ref<TrackList> outputs = New<TrackList>();
    for (int32_t i = 0; i < all->get_Count(); ++i)
    {
        Ref<SequenceTrack> track = (*all)[i];
        if (track.Get() == nullptr || track->GetManagedClass() == SequenceGroupTrack::ClassOf() || track->get_NestedInSameType())
            continue;
        outputs->Add(track);
    }
    m_OutputTrackCache = outputs->ToArray();
    return m_OutputTrackCache;
}

int32_t SequenceAsset::get_OutputTrackTotal()
{
    return get_OutputTrackArray()->get_Length();
}

Ref<SequenceTrack> SequenceAsset::OutputTrackByIndex(int32_t index)
{
    return (*get_OutputTrackArray())[index];
}

int32_t SequenceAsset::get_ClipFeatures()
{
    int32_t features = ~0;
    Ref<System::Array<SequenceTrack>> tracks = get_OutputTrackArray();
    for (int32_t i = 0; i < tracks->get_Length(); ++i)
    {
        Ref<System::Array<SequenceClip>> clips = tracks->begin()[i]->get_ClipArray();
        for (int32_t c = 0; c < clips->get_Length(); ++c)
            features &= clips->begin()[c]->get_clipCaps();
    }
    return features;
}

int32_t SequenceAsset::NextChangeHash()
{
    return HashCombine(GetInstanceID(), ++m_ChangeCounter);
}

Playable SequenceAsset::CreatePlayable(PlayableGraph graph, Ref<GameObject> owner)
{
    const bool empty = graph.GetPlayableCount() == 0;
    Ref<System::Array<SequenceTrack>> outputs = get_OutputTrackArray();
    Ref<TrackList> tracks = New<TrackList>(outputs->get_Length());
    for (int32_t i = 0; i < outputs->get_Length(); ++i)
        tracks->Add(outputs->begin()[i]);
    Playable root = SequenceRootBehaviour::Create(graph, tracks, owner, empty);
    return root.GetHandle().IsValid() ? root : Playable::get_Null();
}

void SequenceAsset::GatherPreviewProperties(Ref<PlayableDirector> director, IPreviewPropertySink& sink)
{
    Ref<System::Array<SequenceTrack>> tracks = get_OutputTrackArray();
    for (int32_t i = 0; i < tracks->get_Length(); ++i)
        tracks->begin()[i]->GatherPreviewProperties(director, sink);
}

Ref<System::Array<PlayableBinding>> SequenceAsset::get_outputs()
{
    using BindingArray = System::Array<PlayableBinding>;
    Ref<System::Array<SequenceTrack>> tracks = get_OutputTrackArray();
    Ref<System::Collections::Generic::List<BindingArray>> perTrack = New<System::Collections::Generic::List<BindingArray>>(tracks->get_Length());
    int32_t total = 0;
    for (int32_t i = 0; i < tracks->get_Length(); ++i)
    {
        Ref<BindingArray> bindings = tracks->begin()[i]->get_outputs();
        if (bindings.Get() == nullptr)
            continue;
        perTrack->Add(bindings);
        total += bindings->get_Length();
    }
    Ref<BindingArray> outputs = BindingArray::New(total);
    int32_t next = 0;
    for (int32_t track = 0; track < perTrack->get_Count(); ++track)
    {
        Ref<BindingArray> bindings = (*perTrack)[track];
        for (int32_t i = 0; i < bindings->get_Length(); ++i)
            outputs->begin()[next++] = bindings->begin()[i];
    }
    return outputs;
}

Ref<SequenceTrack> SequenceAsset::AddNewTrack(Ref<System::Type> type, Ref<SequenceTrack> parent, Ref<System::String> name)
{
    if (parent.Get() != nullptr && parent->get_OwningSequence().Get() != this)
        ThrowInvalidOperation("The parent track belongs to another sequence.");
    ManagedClass* klass = type.Get() != nullptr ? ManagedClassFromTypeObject(type.Get()) : nullptr;
    if (klass == nullptr || !ManagedClassIsSubclassOf(klass, SequenceTrack::ClassOf()))
        ThrowInvalidOperation("Only tracks can be added to a sequence.");
    if (parent.Get() != nullptr && !parent->AcceptsChildType(klass))
        ThrowInvalidOperation(("A track of " + std::string(ManagedClassName(klass)) + " cannot be a child of a track of " +
                               ManagedClassName(parent->GetManagedClass()) + ".")
                                  .c_str());
    Ref<ScriptableObject> created = ScriptableObject::CreateInstance(type);
    auto* track = dynamic_cast<SequenceTrack*>(created.Get());
    if (track == nullptr)
    {
        if (created.Get() == nullptr)
            ThrowInvalidOperation("The new track is no SequenceTrack.");
        ThrowInvalidCastException(created->GetManagedClass(), SequenceTrack::ClassOf());
    }
    Ref<System::String> trackName = name;
    if (trackName.Get() == nullptr || trackName->get_Length() == 0)
        trackName = Ref<System::String>(NewManagedString(ManagedClassName(klass)));
    if (parent.Get() == nullptr)
    {
        // Siblings only: a root may share its name with a nested track.
        track->set_name(SequenceTrack::MakeUniqueName(get_TopTrackList(), trackName));
        m_Tracks->Add(track);
        track->set_parent(this);
        DropCaches();
        SequenceTrack::MarkAsSubObject(track, this);
    }
    else
    {
        track->set_name(SequenceTrack::MakeUniqueName(parent->get_ChildTrackList(), trackName));
        parent->AppendChildTrack(track);
        SequenceTrack::MarkAsSubObject(track, parent);
    }
    return track;
}

namespace
{
void DestroyIfLive(const Ref<RederEngine::Object>& object)
{
    if (RederEngine::Object::OperatorBool(object))
        RederEngine::Object::Destroy(object);
}
} // namespace

bool SequenceAsset::RemoveTrackAndContents(Ref<SequenceTrack> track)
{
    if (track.Get() == nullptr || track->get_OwningSequence().Get() != this)
        return false;
    Ref<TrackList> children = New<TrackList>();
    Ref<TrackList> own = track->get_ChildTrackList();
    for (int32_t i = 0; i < own->get_Count(); ++i)
        children->Add((*own)[i]);
    for (int32_t i = 0; i < children->get_Count(); ++i)
        RemoveTrackAndContents((*children)[i]);
    if (dynamic_cast<AnimatorTrack*>(track.Get()) != nullptr)
        DestroyIfLive(track->m_AnimatedClip.Get());
    Ref<System::Array<SequenceClip>> clips = track->get_ClipArray();
    for (int32_t i = 0; i < clips->get_Length(); ++i)
        RemoveClipAndContents(clips->begin()[i]);
    if (m_Tracks->Remove(track.Get()))
        DropCaches();
    if (auto* parent = dynamic_cast<SequenceTrack*>(track->get_parent().Get()))
        parent->DetachChildTrack(track);
    RederEngine::Object::Destroy(track);
    return true;
}

bool SequenceAsset::RemoveClipAndContents(Ref<SequenceClip> clip)
{
    if (clip.Get() == nullptr || clip->get_parentTrack().Get() == nullptr)
        return false;
    Ref<SequenceTrack> track = clip->get_parentTrack();
    if (track->get_OwningSequence().Get() != this)
    {
        Debug::LogError(Ref<System::Object>(NewManagedString("The clip belongs to a track of another sequence; it is not removed.")));
        return false;
    }
    DestroyIfLive(clip->get_animatedClip().Get());
    if (Ref<RederEngine::Object> asset = clip->get_asset(); asset.Get() != nullptr)
    {
        DestroyIfLive(clip->get_animatedClip().Get());
        if (auto* animatorAsset = dynamic_cast<AnimatorClipAsset*>(asset.Get()); animatorAsset != nullptr && clip->get_recorded())
            DestroyIfLive(animatorAsset->get_clip().Get());
        DestroyIfLive(asset);
    }
    track->DetachClip(clip);
    UpdateClipExtensionTimes(track);
    return true;
}

void SequenceAsset::DropCaches()
{
    m_RootTrackCache = nullptr;
    m_AllTrackCache = nullptr;
    m_OutputTrackCache = nullptr;
}

void SequenceAsset::OnAfterDeserialize()
{
    DropCaches();
    if (m_Tracks.Get() == nullptr)
        m_Tracks = New<System::Collections::Generic::List<ScriptableObject>>();
    for (int32_t i = m_Tracks->get_Count() - 1; i >= 0; --i)
        if (auto* track = dynamic_cast<SequenceTrack*>((*m_Tracks)[i].Get()))
            track->set_parent(this);
}

REDER_CLASS_BEGIN(SequenceEditorSettings, "RederEngine.Timeline", "SequenceEditorSettings")
    d.Flags(kTypeAttributeSerializable);
    REDER_CONSTRUCTOR(void());
    REDER_FIELD(m_FrameRate);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SequenceAsset, "RederEngine.Timeline", "SequenceAsset")
    REDER_IMPLEMENTS(ISerializationCallbackReceiver);
    REDER_CONSTRUCTOR(void());
    REDER_FIELD(m_ChangeCounter);
    REDER_FIELD(m_Tracks);
    REDER_FIELD(m_FixedLength);
    REDER_FIELD(m_Settings);
    REDER_FIELD(m_LengthMode);
    REDER_FIELD(m_Version);
    REDER_FIELD(m_RootTrackCache).Attribute<System::NonSerializedAttribute>();
    REDER_FIELD(m_AllTrackCache).Attribute<System::NonSerializedAttribute>();
    REDER_FIELD(m_OutputTrackCache).Attribute<System::NonSerializedAttribute>();
    REDER_METHOD(get_duration);
    REDER_METHOD(CreatePlayable);
    REDER_METHOD(get_outputs);
    REDER_METHOD(AddNewTrack);
    REDER_METHOD(OnBeforeSerialize);
    REDER_METHOD(OnAfterDeserialize);
REDER_CLASS_END()
} // namespace RederEngine::Timeline

REDER_VALUE_TYPE_BEGIN(RederEngine::Timeline::SequenceDurationMode, "RederEngine.Timeline", "SequenceDurationMode")
    REDER_ENUM_VALUE(FromClips);
    REDER_ENUM_VALUE(Fixed);
REDER_VALUE_TYPE_END()
