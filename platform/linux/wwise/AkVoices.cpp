// The kit's voices: events start them from their play actions and end them from their stop
// actions; the host's output mixes them. A voice holds its media (and with it the media's bank)
// from the media source until it ends, is stopped, or its bank is unloaded.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <random>
#include "platform/linux/wwise/AkStandIn.h"

namespace AK
{
namespace
{
constexpr uint8_t kVolumeProperty = 0;    // a node's voice volume, decibels
constexpr uint8_t kBusVolumeProperty = 5; // a bus's volume, decibels
constexpr uint8_t kDelayProperty = 15;    // an action's delay, frames at the output rate
constexpr int kMaxNodeDepth = 32;

struct Voice
{
    uint32_t playingID = 0;
    uint64_t gameObjectID = 0;
    std::vector<uint32_t> lineage; // the sound's ID, then every node above it
    uint32_t mediaID = 0;
    VoiceMedia media;
    VoiceMediaSource* source = nullptr;
    float gain = 1.0f;
    double delay = 0.0;    // frames at the output rate still to wait
    double position = 0.0; // in media frames
};

struct VoiceState
{
    std::mutex mutex;
    std::vector<Voice> voices;
    VoiceMediaSource* source = nullptr;
    std::map<uint32_t, size_t> sequencePositions; // sequence containers: the next entry
    std::minstd_rand random{0x5EED};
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

// The volumes of the node, the nodes above it and the buses its output goes through, and the
// node chain itself (the stop actions' targets).
float GainOf(const Node& sound, std::vector<uint32_t>& lineage)
{
    float decibels = 0.0f;
    uint32_t busID = 0;
    const Node* node = &sound;
    IndexableObject* held = nullptr;
    for (int depth = 0; node != nullptr && depth < kMaxNodeDepth; ++depth)
    {
        lineage.push_back(node->ID());
        decibels += node->properties.FloatValue(kVolumeProperty, 0.0f);
        if (busID == 0)
            busID = node->outputBus;
        const uint32_t parentID = node->parent;
        if (held != nullptr)
            held->ReleaseObject();
        held = parentID != 0 ? LookupObject(ObjectFamily::Nodes, parentID) : nullptr;
        node = static_cast<const Node*>(held);
    }
    if (held != nullptr)
        held->ReleaseObject();
    if (Bus* bus = busID != 0 ? Lookup<Bus>(ObjectFamily::Buses, busID) : nullptr)
    {
        for (const Bus* up = bus; up != nullptr; up = up->parentBus)
            decibels += up->properties.FloatValue(kBusVolumeProperty, 0.0f);
        bus->ReleaseObject();
    }
    return DecibelsToGain(decibels);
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
    voice.gain = GainOf(sound, voice.lineage);
    if (!state.source->TakeVoiceMedia(voice.mediaID, voice.media))
        return;
    std::lock_guard<std::mutex> lock(state.mutex);
    state.voices.push_back(std::move(voice));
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
    int64_t total = 0;
    for (const RanSeqContainer::PlayListEntry& entry : container.playList)
        total += std::max(entry.weight, 0);
    if (total <= 0)
        return container.playList.front().childID;
    int64_t pick = int64_t(state.random() % uint64_t(total));
    for (const RanSeqContainer::PlayListEntry& entry : container.playList)
    {
        pick -= std::max(entry.weight, 0);
        if (pick < 0)
            return entry.childID;
    }
    return container.playList.back().childID;
}

// A sound plays its media; a random/sequence container one child of its play list; a switch
// container the nodes of its default switch; actor-mixers and layer containers every child.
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
        {
            const SwitchContainer& container = static_cast<const SwitchContainer&>(*node);
            for (const SwitchContainer::SwitchEntry& entry : container.switches)
                if (entry.switchID == container.defaultSwitch)
                    children = entry.nodes;
            break;
        }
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

float SampleAt(const VoiceMedia& media, uint32_t frame, int channel)
{
    int16_t sample;
    std::memcpy(&sample, media.frames + (size_t(frame) * media.channels + size_t(channel)) * 2, 2);
    return float(sample);
}

// The mix at the output's rate: media of another rate are stepped through linearly.
void RenderVoice(Voice& voice, float* out, uint32_t frames, int channels, uint32_t rate, bool& ended)
{
    const double step = double(voice.media.sampleRate) / double(rate);
    const double delayStep = double(kOutputSampleRate) / double(rate);
    const uint32_t count = voice.media.frameCount;
    const int mediaChannels = voice.media.channels;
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
            const float a = SampleAt(voice.media, at, from);
            const float b = SampleAt(voice.media, next, from);
            out[size_t(f) * channels + c] += voice.gain * (a + (b - a) * t) / 32768.0f;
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

AKRESULT PostEvent(uint32_t eventID, uint64_t gameObjectID, uint32_t playingID)
{
    Event* event = Lookup<Event>(ObjectFamily::Events, eventID);
    if (event == nullptr)
        return ResultIdNotFound;
    VoiceState& state = Voices();
    {
        EngineLock lock;
        for (const Action* action = event->firstAction; action != nullptr; action = action->next)
        {
            const uint32_t target = action->targetID;
            if (action->KindByte() == 0x04)
                PlayNode(state, target, gameObjectID, playingID, DelayOf(*action), 0);
            else if (action->KindByte() == 0x01)
                StopVoicesWhere([target, gameObjectID](const Voice& voice) {
                    return voice.gameObjectID == gameObjectID && std::find(voice.lineage.begin(), voice.lineage.end(), target) != voice.lineage.end();
                });
        }
    }
    event->ReleaseObject();
    return ResultSuccess;
}

void StopPlayingID(uint32_t playingID)
{
    StopVoicesWhere([playingID](const Voice& voice) { return voice.playingID == playingID; });
}

void StopAll(uint64_t gameObjectID)
{
    StopVoicesWhere([gameObjectID](const Voice& voice) { return gameObjectID == kAllGameObjects || voice.gameObjectID == gameObjectID; });
}

void PostAudioCommand(uint32_t code, const void* bank, void (*run)(void* data), void* data)
{
    // The audio thread is the caller's: the command runs at once.
    if (code == kCommandUnloadBank)
        StopVoicesWhere([bank](const Voice& voice) { return voice.media.holder == bank; });
    run(data);
}

void MixVoices(float* block, uint32_t frames, int channels, int rate)
{
    if (frames == 0 || channels <= 0 || rate <= 0)
        return;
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

size_t VoiceCount()
{
    VoiceState& state = Voices();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.voices.size();
}
} // namespace AK
