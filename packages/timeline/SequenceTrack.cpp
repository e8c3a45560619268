#include "packages/timeline/SequenceTrack.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>
#include <limits>
#include "api/animation/Animation.h"
#include "api/animation/AnimationPlayables.h"
#include "api/core/DelegateField.h"
#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/HideFlags.h"
#include "api/core/SerializationAttributes.h"
#include "api/director/PlayableDirector.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "packages/timeline/ActiveIntervalIndex.h"
#include "packages/timeline/ScheduledElement.h"
#include "packages/timeline/SequenceAsset.h"
#include "packages/timeline/SequenceGroupTrack.h"
#include "packages/timeline/TickTime.h"
#include "packages/timeline/TimelineExceptions.h"
#include "packages/timeline/TrackAttributes.h"

namespace RederEngine::Timeline
{
using namespace RederEngine::Playables;

namespace
{
// A scriptable object class that is a playable asset: what clips hold.
bool IsPlayableAssetObjectClass(ManagedClass* klass)
{
    return ManagedClassIsSubclassOf(klass, ScriptableObject::ClassOf()) && ManagedClassIsSubclassOf(klass, IPlayableAsset::ClassOf());
}
} // namespace

void SetUpTrackOutput(PlayableOutputHandle output, Ref<RederEngine::Object> key, Playable source, int32_t port)
{
    output.SetReferenceObject(key);
    output.SetSourcePlayable(source.GetHandle());
    output.SetSourceOutputPort(port);
    output.SetWeight(1.0f);
}

Playable CreateScriptPlayable(PlayableGraph graph, Ref<PlayableBehaviour> behaviour, int32_t inputCount)
{
    PlayableHandle handle = graph.CreatePlayableHandle();
    if (!handle.IsValid())
        return Playable::get_Null();
    handle.SetInputCount(inputCount);
    handle.SetScriptInstance(behaviour);
    return Playable(handle);
}

void SequenceTrack::add_clipPlayableCreated(Ref<ClipPlayableCreated> handler)
{
    ExchangeDelegateField(StaticsOf<SequenceTrack>().clipPlayableCreated, handler, true);
}

void SequenceTrack::remove_clipPlayableCreated(Ref<ClipPlayableCreated> handler)
{
    ExchangeDelegateField(StaticsOf<SequenceTrack>().clipPlayableCreated, handler, false);
}

void SequenceTrack::ctor()
{
    ScriptableObject::ctor();
    m_PlayableTypeName = Ref<System::String>(NewManagedString(""));
    m_Clips = New<ClipList>();
    m_Children = New<ObjectList>();
    m_Version = kCurrentVersion;
}

bool SequenceTrack::HasNoClips()
{
    return m_Clips.Get() == nullptr || m_Clips->get_Count() == 0;
}

bool SequenceTrack::TakesPartInGraph()
{
    return !m_Muted && !HasNoClips();
}

Playable SequenceTrack::MakeTrackMixer(PlayableGraph graph, Ref<GameObject>, int32_t inputCount)
{
    return Playable::Create(graph, inputCount);
}

void SequenceTrack::ClipSpan(double& start, double& duration)
{
    if (HasNoClips())
    {
        start = 0.0;
        duration = 0.0;
        return;
    }
    double first = std::numeric_limits<double>::max();
    double last = 0.0;
    for (int32_t i = 0; i < m_Clips->get_Count(); ++i)
    {
        SequenceClip& clip = *(*m_Clips)[i];
        first = std::min(first, clip.get_start());
        last = std::max(last, clip.get_end());
    }
    start = std::max(0.0, first);
    duration = last - start;
}

Playable SequenceTrack::CreateClipPlayable(PlayableGraph graph, Ref<GameObject> owner, Ref<SequenceClip> clip)
{
    if (!graph.IsValid())
        ThrowArgument("The graph of a clip playable must be valid.");
    if (clip.Get() == nullptr)
        ThrowArgumentNull("clip");
    auto* asset = dynamic_cast<IPlayableAsset*>(clip->get_asset().Get());
    if (asset == nullptr)
        return Playable::get_Null();
    Playable playable = asset->CreatePlayable(graph, owner);
    if (!playable.GetHandle().IsValid())
        return playable;
    // A fresh playable animates nothing, so only a clip that has curves needs the call.
    if (Ref<AnimationClip> animated = clip->get_animatedClip(); animated.Get() != nullptr)
    {
        PlayableHandle handle = playable.GetHandle();
        Animations::AnimationPlayableExtensions::SetAnimatedPropertiesInternal(handle, animated);
    }
    playable.GetHandle().SetSpeed(clip->get_timeScale());
    if (Ref<ClipPlayableCreated> handler = StaticsOf<SequenceTrack>().clipPlayableCreated; handler.Get() != nullptr)
        handler->Invoke(clip, owner, playable);
    return playable;
}

Playable SequenceTrack::BuildTrackGraph(PlayableGraph graph, Ref<GameObject> owner, Ref<ActiveIntervalIndex> index)
{
    if (index.Get() == nullptr)
        ThrowArgument("A track builds its graph into an interval index.");
    if (owner.Get() == nullptr)
        ThrowArgument("A track builds its graph for an owner.");
    Ref<System::Array<SequenceClip>> clips = get_ClipArray();
    Playable mixer = MakeTrackMixer(graph, owner, clips->get_Length());
    for (int32_t i = 0; i < clips->get_Length(); ++i)
    {
        Ref<SequenceClip> clip = clips->begin()[i];
        Playable playable = CreateClipPlayable(graph, owner, clip);
        if (!playable.GetHandle().IsValid())
            continue;
        playable.GetHandle().SetDuration(clip->get_duration());
        index->Add(New<ScheduledClip>(clip, playable, mixer));
        graph.ConnectInternal(playable.GetHandle(), 0, mixer.GetHandle(), i);
        mixer.GetHandle().SetInputWeightFromIndex(i, 0.0f);
    }
    return mixer;
}

void SequenceTrack::RefreshTimeRange()
{
    int32_t animHash = 0;
    if (m_AnimatedClip.Get() != nullptr && RederEngine::Object::OperatorBool(m_AnimatedClip))
        animHash = HashCombine(HashOfFloat(m_AnimatedClip->get_frameRate()), HashOfFloat(m_AnimatedClip->get_length()));
    int32_t clipsHash = 0;
    for (int32_t i = 0; i < m_Clips->get_Count(); ++i)
    {
        SequenceClip& clip = *(*m_Clips)[i];
        const int32_t clipHash = HashCombine(HashOfDouble(clip.m_Start), HashOfDouble(clip.m_Duration), HashOfDouble(clip.m_TimeScale),
                                             HashOfDouble(clip.m_ClipIn), clip.m_PreExtensionMode, clip.m_PostExtensionMode);
        clipsHash = HashCombine(clipsHash, clipHash);
    }
    const int32_t hash = HashCombine(clipsHash, animHash);
    if (hash == m_ContentHash)
        return;
    m_ContentHash = hash;
    double start = 0.0;
    double duration = 0.0;
    PlaySpan(start, duration);
    m_StartTicks = TickTime::SecondsToTicks(start);
    m_EndTicks = TickTime::SecondsToTicks(start + duration);
    UpdateClipExtensionTimes(this);
}

void SequenceTrack::GatherPreviewProperties(Ref<PlayableDirector> director, IPreviewPropertySink& sink)
{
    Ref<GameObject> bound = BoundGameObject(this, director);
    if (bound.Get() != nullptr)
        sink.PushActiveGameObject(bound);
    if (m_AnimatedClip.Get() != nullptr)
        sink.AddFromClip(m_AnimatedClip);
    for (int32_t i = 0; i < m_Clips->get_Count(); ++i)
    {
        SequenceClip& clip = *(*m_Clips)[i];
        if (clip.m_AnimatedClip.Get() != nullptr && clip.m_Asset.Get() != nullptr)
            sink.AddFromAssetClip(clip.m_Asset, clip.m_AnimatedClip);
    }
    for (int32_t i = 0; i < m_Clips->get_Count(); ++i)
        if (auto* source = dynamic_cast<IPreviewPropertySource*>((*m_Clips)[i]->m_Asset.Get()))
            source->GatherProperties(director, sink);
    Ref<TrackList> children = get_ChildTrackList();
    for (int32_t i = 0; i < children->get_Count(); ++i)
        (*children)[i]->GatherPreviewProperties(director, sink);
    if (bound.Get() != nullptr)
        sink.PopActiveGameObject();
}

Ref<System::Array<PlayableBinding>> SequenceTrack::get_outputs()
{
    ManagedClass* bound = BoundObjectType();
    Ref<System::Type> type = bound != nullptr ? static_cast<System::Type*>(ManagedClassTypeObject(bound)) : nullptr;
    Ref<System::Array<PlayableBinding>> outputs = System::Array<PlayableBinding>::New(1);
    outputs->begin()[0] = ScriptPlayableBinding::Create(get_name(), this, type);
    return outputs;
}

Ref<System::Array<SequenceClip>> SequenceTrack::get_ClipArray()
{
    if (m_ClipArray.Get() == nullptr)
    {
        m_ClipArray = m_Clips->ToArray();
        m_ClipsSorted = false;
    }
    return m_ClipArray;
}

Ref<SequenceTrack::TrackList> SequenceTrack::get_ChildTrackList()
{
    if (m_ChildTrackList.Get() == nullptr)
    {
        m_ChildTrackList = New<TrackList>();
        for (int32_t i = 0; i < m_Children->get_Count(); ++i)
            if (auto* track = dynamic_cast<SequenceTrack*>((*m_Children)[i].Get()))
                m_ChildTrackList->Add(track);
    }
    return m_ChildTrackList;
}

bool SequenceTrack::get_LockedFromAbove()
{
    for (SequenceTrack* track = this; track != nullptr; track = dynamic_cast<SequenceTrack*>(track->m_Parent.Get()))
        if (track->m_Locked)
            return true;
    return false;
}

bool SequenceTrack::get_NestedInSameType()
{
    auto* parent = dynamic_cast<SequenceTrack*>(m_Parent.Get());
    return parent != nullptr && parent->GetManagedClass() == GetManagedClass();
}

Ref<SequenceAsset> SequenceTrack::get_OwningSequence()
{
    Ref<PlayableAsset> parent = m_Parent;
    while (parent.Get() != nullptr)
    {
        if (auto* sequence = dynamic_cast<SequenceAsset*>(parent.Get()))
            return sequence;
        auto* track = dynamic_cast<SequenceTrack*>(parent.Get());
        if (track == nullptr)
            return nullptr;
        parent = track->m_Parent;
    }
    return nullptr;
}

double SequenceTrack::get_TrackStart()
{
    RefreshTimeRange();
    return TickTime::TicksToSeconds(m_StartTicks);
}

double SequenceTrack::get_TrackEnd()
{
    RefreshTimeRange();
    return TickTime::TicksToSeconds(m_EndTicks);
}

double SequenceTrack::get_TrackDuration()
{
    RefreshTimeRange();
    return TickTime::TicksToSeconds(m_EndTicks - m_StartTicks);
}

void SequenceTrack::AttachClip(Ref<SequenceClip> clip)
{
    if (m_Clips->Contains(clip))
        return;
    m_Clips->Add(clip);
    m_ClipArray = nullptr;
}

void SequenceTrack::DetachClip(Ref<SequenceClip> clip)
{
    m_Clips->Remove(clip);
    m_ClipArray = nullptr;
}

Ref<System::Array<SequenceClip>> SequenceTrack::OrderClipsByStart()
{
    Ref<System::Array<SequenceClip>> clips = get_ClipArray();
    if (!m_ClipsSorted)
    {
        std::stable_sort(clips->begin(), clips->end(), [](const Ref<SequenceClip>& a, const Ref<SequenceClip>& b) { return a->m_Start < b->m_Start; });
        m_ClipsSorted = true;
    }
    return clips;
}

Ref<SequenceClip> SequenceTrack::AddClipForAsset(Ref<ScriptableObject> object)
{
    if (object.Get() == nullptr)
        ThrowArgumentNull("asset");
    auto* asset = dynamic_cast<IPlayableAsset*>(object.Get());
    if (asset == nullptr)
        ThrowArgument("A clip asset must be a playable asset.");
    if (!AcceptsClipType(object->GetManagedClass()))
        ThrowInvalidOperation(("Clips of " + std::string(ManagedClassName(object->GetManagedClass())) + " cannot be added to a track of " +
                               ManagedClassName(GetManagedClass()) + ".")
                                  .c_str());
    return WrapAssetInClip(object);
}

Ref<SequenceClip> SequenceTrack::WrapAssetInClip(Ref<ScriptableObject> object)
{
    double start = 0.0;
    for (int32_t i = 0; i < m_Clips->get_Count(); ++i)
    {
        SequenceClip& other = *(*m_Clips)[i];
        const double duration = std::isinf(other.m_Duration) ? SequenceClip::kDefaultClipDuration : other.m_Duration;
        start = std::max(start, other.m_Start + duration);
    }
    Ref<SequenceClip> clip = New<SequenceClip>(Ref<SequenceTrack>(this));
    clip->set_asset(object);
    clip->set_start(start);
    clip->set_duration(SequenceClip::kDefaultClipDuration);
    clip->set_displayName(object->get_name());
    if (auto* asset = dynamic_cast<IPlayableAsset*>(object.Get()))
    {
        const double assetDuration = asset->get_duration();
        if (assetDuration > 0.0 && !std::isinf(assetDuration))
            clip->set_duration(std::clamp(assetDuration, SequenceClip::kMinAssetDuration, SequenceClip::kMaxTime));
    }
    // A track that rejects the new clip must not abort the authoring call; the clip stays on the track.
    try
    {
        OnClipCreated(clip);
    }
    catch (const ThrownException& thrown)
    {
        Debug::LogError(Ref<System::Object>(thrown.GetException()->get_Message()), object);
        return nullptr;
    }
    return clip;
}

ManagedClass* SequenceTrack::BoundObjectType()
{
    ManagedClass* bound = nullptr;
    VisitClassAttributes<BoundObjectTypeAttribute>(GetManagedClass(), [&](Ref<BoundObjectTypeAttribute> attribute) {
        bound = attribute->m_BoundType.Get() != nullptr ? ManagedClassFromTypeObject(attribute->m_BoundType.Get()) : nullptr;
        return false;
    });
    return bound;
}

Ref<SequenceClip> SequenceTrack::AddDefaultClip()
{
    ManagedClass* type = nullptr;
    VisitClassAttributes<ClipAssetTypeAttribute>(GetManagedClass(), [&](Ref<ClipAssetTypeAttribute> attribute) {
        ManagedClass* declared = attribute->m_ClipAssetType.Get() != nullptr ? ManagedClassFromTypeObject(attribute->m_ClipAssetType.Get()) : nullptr;
        if (IsPlayableAssetObjectClass(declared))
            type = declared;
        return type == nullptr;
    });
    if (type == nullptr)
    {
        const std::string message = std::string("No default clip type is declared by the track ") + ManagedClassName(GetManagedClass()) + ".";
        Debug::LogWarning(Ref<System::Object>(NewManagedString(message.c_str())));
        return nullptr;
    }
    return AddClipOfType(static_cast<System::Type*>(ManagedClassTypeObject(type)));
}

Ref<SequenceClip> SequenceTrack::AddClipOfType(Ref<System::Type> type)
{
    ManagedClass* klass = type.Get() != nullptr ? ManagedClassFromTypeObject(type.Get()) : nullptr;
    if (!AcceptsClipType(klass))
        ThrowInvalidOperation(("Clips of " + std::string(klass != nullptr ? ManagedClassName(klass) : "null") + " cannot be added to a track of " +
                               ManagedClassName(GetManagedClass()) + ".")
                                  .c_str());
    Ref<ScriptableObject> asset = ScriptableObject::CreateInstance(type);
    if (asset.Get() == nullptr)
        ThrowInvalidOperation(("Could not create a clip asset of " + std::string(ManagedClassName(klass)) + ".").c_str());
    asset->set_name(Ref<System::String>(NewManagedString(ManagedClassName(klass))));
    MarkAsSubObject(asset, this);
    return AddClipForAsset(asset);
}

void SequenceTrack::ClearClips()
{
    m_Clips = New<ClipList>();
    m_ClipArray = nullptr;
}

void SequenceTrack::ClearChildren()
{
    m_Children = New<ObjectList>();
    DropChildCaches();
}

bool SequenceTrack::InsertChildTrackAfter(Ref<SequenceTrack> track, Ref<SequenceTrack> after)
{
    if (track.Get() == nullptr)
        return false;
    const int32_t index = after.Get() != nullptr ? m_Children->IndexOf(after.Get()) : -1;
    if (index >= 0 && index < m_Children->get_Count() - 1)
        m_Children->Insert(index + 1, track.Get());
    else
        m_Children->Add(track.Get());
    DropChildCaches();
    track->m_Parent = this;
    return true;
}

void SequenceTrack::MarkAsSubObject(Ref<RederEngine::Object> object, Ref<RederEngine::Object> owner)
{
    const int32_t ownerFlags = owner.Get() != nullptr ? int32_t(owner->get_hideFlags()) : 0;
    const int32_t added = (ownerFlags & 52) != 0 ? 52 : 1;
    object->set_hideFlags(HideFlags(int32_t(object->get_hideFlags()) | added));
}

void SequenceTrack::AppendChildTrack(Ref<SequenceTrack> track)
{
    if (track.Get() == nullptr)
        return;
    m_Children->Add(track.Get());
    track->m_Parent = this;
    DropChildCaches();
}

bool SequenceTrack::DetachChildTrack(Ref<SequenceTrack> track)
{
    if (track.Get() == nullptr || !m_Children->Remove(track.Get()))
        return false;
    DropChildCaches();
    track->m_Parent = nullptr;
    return true;
}

void SequenceTrack::DropChildCaches()
{
    m_ChildTrackList = nullptr;
    if (Ref<SequenceAsset> sequence = get_OwningSequence(); sequence.Get() != nullptr)
        sequence->DropCaches();
}

void SequenceTrack::OnBeforeSerialize()
{
    m_Version = kCurrentVersion;
    for (int32_t i = m_Children->get_Count() - 1; i >= 0; --i)
        if (auto* child = dynamic_cast<SequenceTrack*>((*m_Children)[i].Get()); child != nullptr && child->m_Parent.Get() != this)
            child->m_Parent = this;
}

void SequenceTrack::OnAfterDeserialize()
{
    if (m_Clips.Get() == nullptr)
        m_Clips = New<ClipList>();
    if (m_Children.Get() == nullptr)
        m_Children = New<ObjectList>();
    m_ClipArray = nullptr;
    DropChildCaches();
    for (int32_t i = 0; i < m_Clips->get_Count(); ++i)
    {
        SequenceClip* clip = (*m_Clips)[i].Get();
        if (clip == nullptr)
            continue;
        // A stored clip that lost its track (or never had one written) belongs to the list it is in.
        if (clip->m_ParentTrack.Get() == nullptr)
            clip->m_ParentTrack = this;
        if (clip->m_Version < SequenceClip::kCurrentVersion)
            clip->UpgradeFromVersion(clip->m_Version);
    }
    if (m_Version < kCurrentVersion)
        UpgradeFromVersion(m_Version);
    m_Version = kCurrentVersion;
}

bool SequenceTrack::AcceptsChildType(ManagedClass* type)
{
    if (type == nullptr || !ManagedClassIsSubclassOf(type, SequenceTrack::ClassOf()))
        return false;
    Ref<NestedTrackRuleAttribute> rule;
    VisitClassAttributes<NestedTrackRuleAttribute>(GetManagedClass(), [&](Ref<NestedTrackRuleAttribute> attribute) {
        rule = attribute;
        return false;
    });
    if (rule.Get() == nullptr)
        return false;
    ManagedClass* childType = rule->m_ChildType.Get() != nullptr ? ManagedClassFromTypeObject(rule->m_ChildType.Get()) : nullptr;
    const int32_t depthLimit = rule->m_DepthLimit;
    if (childType == nullptr)
        return true;
    if (childType != type)
        return false;
    int32_t levels = 0;
    for (SequenceTrack* track = this; track != nullptr && track->get_NestedInSameType(); track = dynamic_cast<SequenceTrack*>(track->m_Parent.Get()))
        ++levels;
    return levels < depthLimit;
}

bool SequenceTrack::AcceptsClipType(ManagedClass* type)
{
    if (type == nullptr)
        return false;
    bool accepted = false;
    VisitClassAttributes<ClipAssetTypeAttribute>(GetManagedClass(), [&](Ref<ClipAssetTypeAttribute> attribute) {
        ManagedClass* declared = attribute->m_ClipAssetType.Get() != nullptr ? ManagedClassFromTypeObject(attribute->m_ClipAssetType.Get()) : nullptr;
        accepted = declared != nullptr && ManagedClassIsSubclassOf(type, declared);
        return !accepted;
    });
    return accepted || (GetManagedClass() == ScriptClipTrack::ClassOf() && IsPlayableAssetObjectClass(type));
}

Ref<GameObject> SequenceTrack::BoundGameObject(Ref<SequenceTrack> track, Ref<PlayableDirector> director)
{
    if (director.Get() == nullptr)
        return nullptr;
    Ref<RederEngine::Object> bound = director->GetGenericBinding(track.Get());
    if (auto* gameObject = dynamic_cast<GameObject*>(bound.Get()))
        return gameObject;
    if (auto* component = dynamic_cast<Component*>(bound.Get()))
        return component->get_gameObject();
    return nullptr;
}

Ref<System::String> SequenceTrack::MakeUniqueName(Ref<TrackList> siblings, Ref<System::String> name)
{
    auto textOf = [](const Ref<System::String>& string) { return string.Get() != nullptr ? string->ToUtf8() : std::string(); };
    auto taken = [&](const std::string& text) {
        for (int32_t i = 0; i < siblings->get_Count(); ++i)
            if (textOf((*siblings)[i]->get_name()) == text)
                return true;
        return false;
    };
    const std::string text = textOf(name);
    if (!taken(text))
        return name;
    std::string base = text;
    int64_t next = 0;
    const size_t open = text.rfind('(');
    if (!text.empty() && text.back() == ')' && open != std::string::npos && open > 0)
    {
        const std::string digits = text.substr(open + 1, text.size() - open - 2);
        char* end = nullptr;
        const long number = std::strtol(digits.c_str(), &end, 10);
        if (!digits.empty() && end != nullptr && *end == '\0')
        {
            next = number + 1;
            base = text.substr(0, open);
        }
    }
    while (!base.empty() && std::isspace(static_cast<unsigned char>(base.back())))
        base.pop_back();
    for (int64_t i = next; i < next + 5000; ++i)
    {
        if (i <= 0)
            continue;
        const std::string candidate = base + " (" + std::to_string(i) + ")";
        if (!taken(candidate))
            return Ref<System::String>(NewManagedString(candidate.c_str()));
    }
    return name;
}

// ---- Extension times

namespace
{
constexpr double kOverlapTolerance = SequenceTimeConstants::kTimeEpsilon;
constexpr double kExtensionEpsilon = SequenceTimeConstants::kTimeEpsilon * 1000.0;
} // namespace

void UpdateClipExtensionTimes(Ref<SequenceTrack> track)
{
    Ref<System::Array<SequenceClip>> stored = track->get_ClipArray();
    const int32_t count = stored->get_Length();
    if (count == 0 || !SequenceClip::SupportsExtension(stored->begin()[0]))
        return;
    std::vector<SequenceClip*> clips;
    for (int32_t i = 0; i < count; ++i)
        clips.push_back(stored->begin()[i].Get());
    std::stable_sort(clips.begin(), clips.end(), [](SequenceClip* a, SequenceClip* b) { return a->m_Start < b->m_Start; });

    for (SequenceClip* clip : clips)
    {
        double gap = std::numeric_limits<double>::infinity();
        for (SequenceClip* other : clips)
        {
            if (other == clip)
                continue;
            const double d = other->m_Start - clip->get_end();
            if (d < gap && d >= -kOverlapTolerance)
                gap = d;
            if (other->m_Start <= clip->get_end() && other->get_end() > clip->get_end())
                gap = 0.0;
        }
        clip->SetPostExtensionTime(gap <= kExtensionEpsilon ? 0.0 : gap);
    }

    clips[0]->SetPreExtensionTime(std::max(0.0, clips[0]->m_Start));
    for (size_t j = 1; j < clips.size(); ++j)
    {
        SequenceClip* clip = clips[j];
        double time = 0.0;
        SequenceClip* nearest = nullptr;
        bool overlapped = false;
        for (size_t k = 0; k < j; ++k)
        {
            if (clips[k]->get_end() > clip->m_Start)
                overlapped = true;
            if (nearest == nullptr || clip->m_Start - clips[k]->get_end() < clip->m_Start - nearest->get_end())
                nearest = clips[k];
        }
        if (!overlapped)
        {
            const bool filled = SequenceClip::SupportsExtension(nearest) && nearest->get_postExtensionMode() != ClipExtension::None;
            time = filled ? 0.0 : clip->m_Start - nearest->get_end();
        }
        clip->SetPreExtensionTime(time <= kExtensionEpsilon ? 0.0 : time);
    }
}

REDER_CLASS_BEGIN(SequenceTrack::ClipPlayableCreated, "RederEngine.Timeline", "ClipPlayableCreated")
    REDER_METHOD(Invoke);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SequenceTrack, "RederEngine.Timeline", "SequenceTrack")
    REDER_IMPLEMENTS(ISerializationCallbackReceiver);
    REDER_NESTED(ClipPlayableCreated);
    REDER_CONSTRUCTOR(void());
    REDER_STATICS();
    REDER_STATIC_FIELD(clipPlayableCreated);
    REDER_METHOD(add_clipPlayableCreated);
    REDER_METHOD(remove_clipPlayableCreated);
    REDER_FIELD(m_Locked);
    REDER_FIELD(m_Muted);
    REDER_FIELD(m_PlayableTypeName);
    REDER_FIELD(m_AnimatedClip).Attribute<RederEngine::Serialization::FormerlySerializedAs<"m_animClip">>();
    REDER_FIELD(m_Parent);
    REDER_FIELD(m_Children);
    REDER_FIELD(m_ContentHash).Attribute<System::NonSerializedAttribute>();
    REDER_FIELD(m_ClipArray).Attribute<System::NonSerializedAttribute>();
    REDER_FIELD(m_StartTicks).Attribute<System::NonSerializedAttribute>();
    REDER_FIELD(m_EndTicks).Attribute<System::NonSerializedAttribute>();
    REDER_FIELD(m_ClipsSorted).Attribute<System::NonSerializedAttribute>();
    REDER_FIELD(m_ChildTrackList).Attribute<System::NonSerializedAttribute>();
    REDER_FIELD(m_Clips);
    REDER_FIELD(m_Version);
    REDER_METHOD(get_muted);
    REDER_METHOD(set_muted);
    REDER_METHOD(get_LockedFromAbove);
    REDER_METHOD(get_TrackStart);
    REDER_METHOD(get_TrackEnd);
    REDER_METHOD(get_TrackDuration);
    REDER_METHOD(get_outputs);
    REDER_METHOD(AddClipForAsset);
    REDER_METHOD(OnBeforeSerialize);
    REDER_METHOD(OnAfterDeserialize);
REDER_CLASS_END()
} // namespace RederEngine::Timeline
