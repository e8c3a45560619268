// The kit's voices: events start them from their play actions, end them from their stop actions,
// pause, resume, seek and change their volume from the other actions (each after its delay); the
// host's output mixes them. A random container keeps its last picks out of the draw, as many as
// its avoid-repeat count, and a node's state volumes apply while their groups are in those states. A voice holds its media (and with it the media's bank) from the media source until it
// ends, is stopped, or its bank is unloaded; compressed media play from their decoded PCM.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include "engine/core/logging/LogAssert.h"
#include "platform/linux/wwise/AkStandIn.h"

namespace AK
{
namespace
{
constexpr uint8_t kVolumeProperty = 0;    // a node's voice volume, decibels
constexpr uint8_t kBusVolumeProperty = 5; // a bus's volume, decibels
constexpr uint8_t kDelayProperty = 15;    // an action's delay, frames at the output rate
constexpr int kMaxNodeDepth = 32;
constexpr uint8_t kModulatorParameter = 2; // a curve's parameter type: a modulator, not a game parameter
constexpr uint32_t kConstantCurve = 9;     // a curve point's interpolation: hold until the next point
constexpr uint8_t kGlobalScope = 0x01;     // an action type's low byte: every game object, not the event's

// Action kinds: the high byte of the action type.
enum : uint8_t
{
    kActionStop = 0x01,
    kActionPause = 0x02,
    kActionResume = 0x03,
    kActionPlay = 0x04,
    kActionSetVolume = 0x0A,
    kActionResetVolume = 0x0B,
    kActionSetState = 0x12,
    kActionSetGameParameter = 0x13,
    kActionResetGameParameter = 0x14,
    kActionSetSwitch = 0x19,
    kActionSeek = 0x1E,
};
// Value methods of set actions: relative to the current value, or back to the default.
constexpr uint8_t kValueRelative = 1;
constexpr uint8_t kValueDefault = 2;
// Seek flags: bit 0 the value is a fraction of the media's length, else milliseconds.
constexpr uint8_t kSeekRelative = 1;

struct VolumeCurve
{
    uint32_t parameterID = 0;
    std::vector<CurvePoint> points;
};

// A state's volume on a node of the voice's chain, in force while its group is in that state.
struct StateVolume
{
    uint32_t groupID = 0;
    uint32_t stateID = 0;
    float decibels = 0.0f;
};

struct Voice
{
    uint32_t playingID = 0;
    uint64_t gameObjectID = 0;
    std::vector<uint32_t> lineage; // the sound's ID, then every node above it
    std::vector<uint32_t> buses;   // the bus the node chain outputs to, then every bus above it
    uint32_t mediaID = 0;
    VoiceMedia media;              // as taken from the source, given back as taken
    VoiceMedia pcm;                // the frames that play
    std::shared_ptr<const DecodedMedia> decoded;
    VoiceMediaSource* source = nullptr;
    float gain = 1.0f;
    float volumeOffset = 0.0f;     // decibels, from set-volume actions
    std::vector<VolumeCurve> volumeCurves;
    std::vector<StateVolume> stateVolumes;
    bool paused = false;
    double delay = 0.0;    // frames at the output rate still to wait
    double position = 0.0; // in media frames
};

// An action that waits its delay; it holds a reference of the action.
struct PendingAction
{
    Action* action = nullptr;
    uint64_t gameObjectID = 0;
    uint32_t playingID = 0;
    double delay = 0.0;   // frames at the output rate still to wait
};

struct VoiceState
{
    std::mutex mutex;
    std::vector<Voice> voices;
    std::vector<PendingAction> pending;
    std::map<uint32_t, std::vector<size_t>> recentPicks; // random containers: the last entries played
    VoiceMediaSource* source = nullptr;
    std::map<uint32_t, size_t> sequencePositions; // sequence containers: the next entry
    std::minstd_rand random{0x5EED};
    // Decoded media that voices play, by media bytes: a second voice shares the first's PCM.
    std::map<std::pair<const uint8_t*, uint32_t>, std::weak_ptr<const DecodedMedia>> decodedMedia;
    std::set<uint32_t> reportedMedia; // media whose failure to decode was logged once
};

VoiceState& Voices()
{
    static VoiceState state;
    return state;
}

// Gives the media back outside the voice lock: the source takes its bank locks.
void GiveBack(std::vector<Voice>& ended)
{
    for (const Voice& voice : ended)
        voice.source->ReleaseVoiceMedia(voice.mediaID, voice.media);
    ended.clear();
}

template<class Pred>
void StopVoicesWhere(Pred pred)
{
    std::vector<Voice> ended;
    {
        VoiceState& state = Voices();
        std::lock_guard<std::mutex> lock(state.mutex);
        auto keep = std::stable_partition(state.voices.begin(), state.voices.end(), [&](const Voice& voice) { return !pred(voice); });
        std::move(keep, state.voices.end(), std::back_inserter(ended));
        state.voices.erase(keep, state.voices.end());
    }
    GiveBack(ended);
}

float DecibelsToGain(float decibels)
{
    return std::pow(10.0f, decibels / 20.0f);
}

template<class T>
T* Lookup(ObjectFamily family, uint32_t id)
{
    return static_cast<T*>(LookupObject(family, id));
}

// The volume a state object gives, from its block: the count, the property IDs, then the values
// from byte 4 x (count / 2) + 4.
bool StateObjectVolume(const StateObject& state, float& decibels)
{
    const std::vector<uint8_t>& block = state.properties;
    if (block.size() < 2)
        return false;
    uint16_t count = 0;
    std::memcpy(&count, block.data(), 2);
    const size_t values = 4 * (size_t(count) / 2) + 4;
    for (size_t i = 0; i < count; ++i)
    {
        uint16_t id = 0;
        if (2 + 2 * i + 2 > block.size() || values + 4 * i + 4 > block.size())
            return false;
        std::memcpy(&id, block.data() + 2 + 2 * i, 2);
        if (id != kVolumeProperty)
            continue;
        std::memcpy(&decibels, block.data() + values + 4 * i, 4);
        return std::isfinite(decibels);
    }
    return false;
}

void CollectStateVolumes(const Node& node, Voice& voice)
{
    for (const StateGroupEntry& group : node.stateGroups)
        for (const std::pair<uint32_t, uint32_t>& entry : group.states)
            if (StateObject* state = Lookup<StateObject>(ObjectFamily::States, entry.second))
            {
                float decibels = 0.0f;
                if (StateObjectVolume(*state, decibels))
                    voice.stateVolumes.push_back(StateVolume{group.groupID, entry.first, decibels});
                state->ReleaseObject();
            }
}

// A layer container's child is heard by each layer's crossfade curve at the layer's game parameter.
void CollectCrossfades(const LayerContainer& container, uint32_t childID, Voice& voice)
{
    for (const std::unique_ptr<Layer>& layer : container.layers)
    {
        if (layer->crossfadeID == 0)
            continue;
        for (const Layer::Associated& entry : layer->children)
            if (entry.childID == childID && !entry.curve.empty())
                voice.volumeCurves.push_back(VolumeCurve{layer->crossfadeID, entry.curve});
    }
}

// The volumes of the node, the nodes above it and the buses its output goes through, the node
// and bus chains (the actions' targets), and the chain's game parameter curves and state volumes.
float GainOf(const Node& sound, Voice& voice)
{
    float decibels = 0.0f;
    uint32_t busID = 0;
    const Node* node = &sound;
    IndexableObject* held = nullptr;
    for (int depth = 0; node != nullptr && depth < kMaxNodeDepth; ++depth)
    {
        voice.lineage.push_back(node->ID());
        decibels += node->properties.FloatValue(kVolumeProperty, 0.0f);
        for (const ParameterCurve& curve : node->curves)
            if (curve.targetProperty == kVolumeProperty && curve.parameterType != kModulatorParameter && !curve.points.empty())
                voice.volumeCurves.push_back(VolumeCurve{curve.parameterID, curve.points});
        CollectStateVolumes(*node, voice);
        if (busID == 0)
            busID = node->outputBus;
        const uint32_t parentID = node->parent;
        const uint32_t childID = node->ID();
        if (held != nullptr)
            held->ReleaseObject();
        held = parentID != 0 ? LookupObject(ObjectFamily::Nodes, parentID) : nullptr;
        node = static_cast<const Node*>(held);
        if (node != nullptr && node->Kind() == HierarchyObjectType::LayerContainer)
            CollectCrossfades(static_cast<const LayerContainer&>(*node), childID, voice);
    }
    if (held != nullptr)
        held->ReleaseObject();
    if (Bus* bus = busID != 0 ? Lookup<Bus>(ObjectFamily::Buses, busID) : nullptr)
    {
        for (const Bus* up = bus; up != nullptr; up = up->parentBus)
        {
            voice.buses.push_back(up->ID());
            decibels += up->properties.FloatValue(kBusVolumeProperty, 0.0f);
        }
        bus->ReleaseObject();
    }
    return DecibelsToGain(decibels);
}

// The PCM of compressed media, shared with the voices that play the same media already; null
// (with the failure logged once per media) when the kit's codecs cannot decode it.
std::shared_ptr<const DecodedMedia> DecodedFor(VoiceState& state, uint32_t mediaID, const VoiceMedia& media)
{
    const std::pair<const uint8_t*, uint32_t> key(media.encoded, media.encodedSize);
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        if (std::shared_ptr<const DecodedMedia> shared = state.decodedMedia[key].lock())
            return shared;
    }
    auto decoded = std::make_shared<DecodedMedia>();
    std::string error;
    if (DecodeMediaToPcm(media.encoded, media.encodedSize, *decoded, error) != ResultSuccess)
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        if (state.reportedMedia.insert(mediaID).second)
            ErrorString(("Sound kit: media " + std::to_string(mediaID) + " cannot play: " + error).c_str());
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(state.mutex);
    for (auto it = state.decodedMedia.begin(); it != state.decodedMedia.end();)
        it = it->second.expired() ? state.decodedMedia.erase(it) : std::next(it);
    state.decodedMedia[key] = decoded;
    return decoded;
}

// Under the engine lock: the objects do not change while the voice starts.
void StartSound(VoiceState& state, const Sound& sound, uint64_t gameObjectID, uint32_t playingID, double delay)
{
    if (state.source == nullptr || sound.source.plugin || sound.sourcesSet == 0)
        return;
    Voice voice;
    voice.playingID = playingID;
    voice.gameObjectID = gameObjectID;
    voice.mediaID = sound.source.sourceID;
    voice.source = state.source;
    voice.delay = delay;
    voice.gain = GainOf(sound, voice);
    if (!state.source->TakeVoiceMedia(voice.mediaID, voice.media))
        return;
    voice.pcm = voice.media;
    if (voice.media.frames == nullptr)
    {
        voice.decoded = DecodedFor(state, voice.mediaID, voice.media);
        if (voice.decoded == nullptr || voice.decoded->channels == 0)
        {
            state.source->ReleaseVoiceMedia(voice.mediaID, voice.media);
            return;
        }
        voice.pcm.frames = reinterpret_cast<const uint8_t*>(voice.decoded->samples.data());
        voice.pcm.channels = voice.decoded->channels;
        voice.pcm.sampleRate = voice.decoded->sampleRate;
        voice.pcm.frameCount = uint32_t(voice.decoded->samples.size() / voice.decoded->channels);
    }
    std::lock_guard<std::mutex> lock(state.mutex);
    state.voices.push_back(std::move(voice));
}

// The switch container's nodes for the value its group has on the object, or for its default.
std::vector<uint32_t> SwitchNodes(const SwitchContainer& container, uint64_t gameObjectID)
{
    uint32_t value = container.defaultSwitch;
    uint32_t current = 0;
    const bool known = container.groupType == 0 ? GetSwitch(container.groupID, gameObjectID, current) : GetState(container.groupID, current);
    if (known)
        value = current;
    for (const SwitchContainer::SwitchEntry& entry : container.switches)
        if (entry.switchID == value)
            return entry.nodes;
    return {};
}

uint32_t PickFromPlayList(VoiceState& state, const RanSeqContainer& container)
{
    if (container.sequence)
    {
        size_t& next = state.sequencePositions[container.ID()];
        const uint32_t child = container.playList[next % container.playList.size()].childID;
        next = (next + 1) % container.playList.size();
        return child;
    }
    // The last entries played (as many as the avoid-repeat count, always leaving one to play)
    // sit out the draw.
    std::vector<size_t>& recent = state.recentPicks[container.ID()];
    const size_t avoid = std::min<size_t>(container.avoidRepeatCount, container.playList.size() - 1);
    while (recent.size() > avoid)
        recent.erase(recent.begin());
    auto weightOf = [&](size_t i) {
        return std::find(recent.begin(), recent.end(), i) != recent.end() ? int64_t(0) : int64_t(std::max(container.playList[i].weight, 0));
    };
    int64_t total = 0;
    for (size_t i = 0; i < container.playList.size(); ++i)
        total += weightOf(i);
    size_t picked = 0;
    if (total > 0)
    {
        int64_t pick = int64_t(state.random() % uint64_t(total));
        for (size_t i = 0; i < container.playList.size(); ++i)
        {
            pick -= weightOf(i);
            picked = i;
            if (pick < 0)
                break;
        }
    }
    else
        while (picked + 1 < container.playList.size() && std::find(recent.begin(), recent.end(), picked) != recent.end())
            ++picked;
    if (avoid > 0)
    {
        recent.push_back(picked);
        if (recent.size() > avoid)
            recent.erase(recent.begin());
    }
    return container.playList[picked].childID;
}

// A sound plays its media; a random/sequence container one child of its play list; a switch
// container the nodes of its group's current value; actor-mixers and layer containers every child
// (a layer's child at the level its crossfade gives).
void PlayNode(VoiceState& state, uint32_t nodeID, uint64_t gameObjectID, uint32_t playingID, double delay, int depth)
{
    Node* node = depth < kMaxNodeDepth ? Lookup<Node>(ObjectFamily::Nodes, nodeID) : nullptr;
    if (node == nullptr)
        return;
    std::vector<uint32_t> children;
    switch (node->Kind())
    {
        case HierarchyObjectType::Sound: StartSound(state, static_cast<const Sound&>(*node), gameObjectID, playingID, delay); break;
        case HierarchyObjectType::RanSeqContainer:
        {
            const RanSeqContainer& container = static_cast<const RanSeqContainer&>(*node);
            if (!container.playList.empty())
                children.push_back(PickFromPlayList(state, container));
            break;
        }
        case HierarchyObjectType::SwitchContainer:
            children = SwitchNodes(static_cast<const SwitchContainer&>(*node), gameObjectID);
            break;
        case HierarchyObjectType::ActorMixer:
        case HierarchyObjectType::LayerContainer: children = node->children; break;
        default: break;
    }
    node->ReleaseObject();
    for (uint32_t child : children)
        PlayNode(state, child, gameObjectID, playingID, delay, depth + 1);
}

int32_t DelayOf(const Action& action)
{
    const uint8_t* value = action.properties.Find(kDelayProperty);
    int32_t frames = 0;
    if (value != nullptr)
        std::memcpy(&frames, value, 4);
    return std::max(frames, 0);
}

float CurveValue(const std::vector<CurvePoint>& points, float x)
{
    if (x <= points.front().x)
        return points.front().y;
    for (size_t i = 1; i < points.size(); ++i)
    {
        const CurvePoint& a = points[i - 1];
        const CurvePoint& b = points[i];
        if (x >= b.x)
            continue;
        if (a.interpolation == kConstantCurve || b.x <= a.x)
            return a.y;
        return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
    }
    return points.back().y;
}

// The voice's gain now: its start gain, its set volume, its curves at their parameters' values and
// the volumes of the states its groups are in.
float CurrentGain(const Voice& voice)
{
    float decibels = voice.volumeOffset;
    for (const VolumeCurve& curve : voice.volumeCurves)
        decibels += CurveValue(curve.points, GetRTPCValue(curve.parameterID, voice.gameObjectID));
    for (const StateVolume& state : voice.stateVolumes)
    {
        uint32_t current = 0;
        if (GetState(state.groupID, current) && current == state.stateID)
            decibels += state.decibels;
    }
    return decibels == 0.0f ? voice.gain : voice.gain * DecibelsToGain(decibels);
}

// A value block's value: the base with a random offset in its range.
float ValueOf(VoiceState& state, const Action::ValueBlock& value)
{
    if (!(value.maxOffset > value.minOffset))
        return value.base + (value.minOffset == value.maxOffset ? value.minOffset : 0.0f);
    std::uniform_real_distribution<float> offset(value.minOffset, value.maxOffset);
    return value.base + offset(state.random);
}

float SampleAt(const VoiceMedia& media, uint32_t frame, int channel)
{
    int16_t sample;
    std::memcpy(&sample, media.frames + (size_t(frame) * media.channels + size_t(channel)) * 2, 2);
    return float(sample);
}

// The mix at the output's rate: media of another rate are stepped through linearly.
void RenderVoice(Voice& voice, float* out, uint32_t frames, int channels, uint32_t rate, bool& ended)
{
    ended = false;
    if (voice.paused)
        return;
    const double step = double(voice.pcm.sampleRate) / double(rate);
    const double delayStep = double(kOutputSampleRate) / double(rate);
    const uint32_t count = voice.pcm.frameCount;
    const int mediaChannels = voice.pcm.channels;
    const float gain = CurrentGain(voice);
    for (uint32_t f = 0; f < frames; ++f)
    {
        if (voice.delay > 0.0)
        {
            voice.delay -= delayStep;
            continue;
        }
        const uint32_t at = uint32_t(voice.position);
        if (at >= count)
        {
            ended = true;
            return;
        }
        const uint32_t next = std::min(at + 1, count - 1);
        const float t = float(voice.position - double(at));
        for (int c = 0; c < channels; ++c)
        {
            const int from = c < mediaChannels ? c : 0;
            const float a = SampleAt(voice.pcm, at, from);
            const float b = SampleAt(voice.pcm, next, from);
            out[size_t(f) * channels + c] += gain * (a + (b - a) * t) / 32768.0f;
        }
        voice.position += step;
    }
    ended = uint32_t(voice.position) >= count && voice.delay <= 0.0;
}
} // namespace

void SetVoiceMediaSource(VoiceMediaSource* source)
{
    VoiceState& state = Voices();
    VoiceMediaSource* old = nullptr;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        old = state.source;
        state.source = source;
    }
    if (old != nullptr && old != source)
        StopVoicesWhere([old](const Voice& voice) { return voice.source == old; });
}

namespace
{
// Whether the action works on the voice: its target (a node or a bus) is on the voice's chain,
// none of its exceptions is, and the voice plays on the event's object unless the scope is global.
bool ActsOn(const Action& action, const Voice& voice, uint64_t gameObjectID)
{
    if ((action.actionType & 0xFF) != kGlobalScope && voice.gameObjectID != gameObjectID)
        return false;
    auto onChain = [&voice](uint32_t id, bool isBus) {
        const std::vector<uint32_t>& chain = isBus ? voice.buses : voice.lineage;
        return std::find(chain.begin(), chain.end(), id) != chain.end();
    };
    if (!onChain(action.targetID, action.targetIsBus))
        return false;
    for (const Action::Exception& exception : action.exceptions)
        if (onChain(exception.id, exception.isBus))
            return false;
    return true;
}

template<class Change>
void ChangeVoices(VoiceState& state, const Action& action, uint64_t gameObjectID, Change change)
{
    std::lock_guard<std::mutex> lock(state.mutex);
    for (Voice& voice : state.voices)
        if (ActsOn(action, voice, gameObjectID))
            change(voice);
}

void Seek(Voice& voice, const Action& action, float value)
{
    if (!std::isfinite(value))
        return;   // a damaged bank's seek goes nowhere
    const double frames = (action.flags & kSeekRelative) != 0 ? double(std::clamp(value, 0.0f, 1.0f)) * voice.pcm.frameCount
                                                              : std::max(double(value), 0.0) * voice.pcm.sampleRate / 1000.0;
    voice.position = std::min(frames, double(voice.pcm.frameCount));
}

void RunAction(VoiceState& state, const Action& action, uint64_t gameObjectID, uint32_t playingID, bool waited = false)
{
    // A play waits in its voice, to the frame; every other action waits here until the mix
    // reaches its frame.
    const int32_t delay = DelayOf(action);
    if (!waited && delay > 0 && action.KindByte() != kActionPlay)
    {
        const_cast<Action&>(action).AddRef();
        std::lock_guard<std::mutex> lock(state.mutex);
        state.pending.push_back(PendingAction{const_cast<Action*>(&action), gameObjectID, playingID, double(delay)});
        return;
    }
    const uint64_t syncObject = gameObjectID == 0 ? kAllGameObjects : gameObjectID;
    switch (action.KindByte())
    {
        case kActionPlay: PlayNode(state, action.targetID, gameObjectID, playingID, DelayOf(action), 0); break;
        case kActionStop:
            StopVoicesWhere([&action, gameObjectID](const Voice& voice) { return ActsOn(action, voice, gameObjectID); });
            break;
        case kActionPause: ChangeVoices(state, action, gameObjectID, [](Voice& voice) { voice.paused = true; }); break;
        case kActionResume: ChangeVoices(state, action, gameObjectID, [](Voice& voice) { voice.paused = false; }); break;
        case kActionSeek:
        {
            const float value = ValueOf(state, action.value);
            ChangeVoices(state, action, gameObjectID, [&](Voice& voice) { Seek(voice, action, value); });
            break;
        }
        case kActionSetVolume:
        case kActionResetVolume:
        {
            const bool reset = action.KindByte() == kActionResetVolume || action.value.method == kValueDefault;
            const float value = reset ? 0.0f : ValueOf(state, action.value);
            const bool relative = !reset && action.value.method == kValueRelative;
            ChangeVoices(state, action, gameObjectID, [&](Voice& voice) { voice.volumeOffset = relative ? voice.volumeOffset + value : value; });
            break;
        }
        case kActionSetState: SetState(action.groupID, action.valueID); break;
        case kActionSetSwitch: SetSwitch(action.groupID, action.valueID, syncObject); break;
        case kActionSetGameParameter:
        case kActionResetGameParameter:
        {
            const uint32_t parameter = action.targetID;
            const bool reset = action.KindByte() == kActionResetGameParameter || action.value.method == kValueDefault;
            float value = 0.0f;
            if (reset)
            {
                auto it = StandInSettings().gameParameters.find(parameter);
                value = it != StandInSettings().gameParameters.end() ? it->second.defaultValue : 0.0f;
            }
            else
                value = ValueOf(state, action.value) + (action.value.method == kValueRelative ? GetRTPCValue(parameter, syncObject) : 0.0f);
            SetRTPCValue(parameter, value, syncObject);
            break;
        }
        default: break;
    }
}
} // namespace

AKRESULT PostEvent(uint32_t eventID, uint64_t gameObjectID, uint32_t playingID)
{
    if (!IsGameObjectRegistered(gameObjectID))
        return ResultInvalidId;
    Event* event = Lookup<Event>(ObjectFamily::Events, eventID);
    if (event == nullptr)
        return ResultIdNotFound;
    VoiceState& state = Voices();
    {
        EngineLock lock;
        for (const Action* action = event->firstAction; action != nullptr; action = action->next)
            RunAction(state, *action, gameObjectID, playingID);
    }
    event->ReleaseObject();
    return ResultSuccess;
}

namespace
{
// Drops the actions still waiting that the predicate picks, releasing their references.
template<class Pred>
void DropPendingWhere(Pred pred)
{
    std::vector<PendingAction> dropped;
    {
        VoiceState& state = Voices();
        std::lock_guard<std::mutex> lock(state.mutex);
        auto keep = std::stable_partition(state.pending.begin(), state.pending.end(), [&](const PendingAction& p) { return !pred(p); });
        dropped.assign(keep, state.pending.end());
        state.pending.erase(keep, state.pending.end());
    }
    for (const PendingAction& p : dropped)
        p.action->ReleaseObject();
}

// Runs the waiting actions whose delay the mix of `frames` output frames at `rate` has covered.
void RunDueActions(uint32_t frames, int rate)
{
    VoiceState& state = Voices();
    std::vector<PendingAction> due;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        const double covered = double(frames) * double(kOutputSampleRate) / double(rate);
        for (PendingAction& p : state.pending)
            p.delay -= covered;
        auto keep = std::stable_partition(state.pending.begin(), state.pending.end(), [](const PendingAction& p) { return p.delay > 0.0; });
        due.assign(keep, state.pending.end());
        state.pending.erase(keep, state.pending.end());
    }
    if (due.empty())
        return;
    {
        EngineLock lock;
        for (const PendingAction& p : due)
            RunAction(state, *p.action, p.gameObjectID, p.playingID, true);
    }
    for (const PendingAction& p : due)
        p.action->ReleaseObject();
}
} // namespace

void StopPlayingID(uint32_t playingID)
{
    DropPendingWhere([playingID](const PendingAction& p) { return p.playingID == playingID; });
    StopVoicesWhere([playingID](const Voice& voice) { return voice.playingID == playingID; });
}

void StopAll(uint64_t gameObjectID)
{
    DropPendingWhere([gameObjectID](const PendingAction& p) { return gameObjectID == kAllGameObjects || p.gameObjectID == gameObjectID; });
    StopVoicesWhere([gameObjectID](const Voice& voice) { return gameObjectID == kAllGameObjects || voice.gameObjectID == gameObjectID; });
}

void StopVoicesOfMemory(const uint8_t* data, uint32_t size)
{
    const auto inside = [data, size](const uint8_t* p) { return p != nullptr && p >= data && p < data + size; };
    StopVoicesWhere([&](const Voice& voice) { return inside(voice.media.encoded) || inside(voice.media.frames); });
}

void PostAudioCommand(uint32_t code, const void* bank, void (*run)(void* data), void* data)
{
    // The audio thread is the caller's: the command runs at once.
    if (code == kCommandUnloadBank)
        StopVoicesWhere([bank](const Voice& voice) { return voice.media.holder == bank; });
    run(data);
}

namespace
{
void RenderVoices(float* block, uint32_t frames, int channels, int rate)
{
    std::vector<Voice> ended;
    {
        VoiceState& state = Voices();
        std::lock_guard<std::mutex> lock(state.mutex);
        for (size_t i = 0; i < state.voices.size();)
        {
            bool done = false;
            RenderVoice(state.voices[i], block, frames, channels, uint32_t(rate), done);
            if (!done)
            {
                ++i;
                continue;
            }
            ended.push_back(std::move(state.voices[i]));
            state.voices.erase(state.voices.begin() + std::ptrdiff_t(i));
        }
    }
    GiveBack(ended);
}

// Output frames until the first waiting action is due, at most `limit` (at least 1).
uint32_t FramesUntilDue(uint32_t limit, int rate)
{
    VoiceState& state = Voices();
    std::lock_guard<std::mutex> lock(state.mutex);
    double frames = double(limit);
    for (const PendingAction& p : state.pending)
        frames = std::min(frames, std::ceil(p.delay * double(rate) / double(kOutputSampleRate)));
    return uint32_t(std::max(frames, 1.0));
}
} // namespace

// The block is split where a waiting action falls due, so it acts from its own frame on.
void MixVoices(float* block, uint32_t frames, int channels, int rate)
{
    if (frames == 0 || channels <= 0 || rate <= 0)
        return;
    for (uint32_t done = 0; done < frames;)
    {
        const uint32_t span = FramesUntilDue(frames - done, rate);
        RenderVoices(block + size_t(done) * size_t(channels), span, channels, rate);
        RunDueActions(span, rate);
        done += span;
    }
}

size_t VoiceCount()
{
    VoiceState& state = Voices();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.voices.size();
}
} // namespace AK
