#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cstring>
#include "engine/audio/AudioEffectPlugins.h"
#include "engine/audio/AudioManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"

// Only tests register these classes: in the player their type records stay unregistered, so a
// stored reference to a group resolves to nothing and sources play through the manager's groups.
REDER_IMPLEMENT_CLASS(AudioMixerGroup, "AudioMixerGroup", "", 243, kTypeConcrete)
REDER_IMPLEMENT_CLASS(AudioMixerSnapshot, "AudioMixerSnapshot", "", 245, kTypeConcrete)
REDER_IMPLEMENT_CLASS(AudioMixer, "AudioMixer", "", 241, kTypeConcrete)

namespace
{
constexpr const char* kMixerFile = "Modules/Audio/Public/AudioMixer";
constexpr const char* kNotInitialized = "Mixer is not initialized";

AudioManager* UsableManager()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr && !manager->IsAudioDisabled() && manager->GetFMODSystem() != nullptr ? manager : nullptr;
}

int32_t SinkProcess(AudioEffectState* state, float* in, float* out, uint32_t length, int32_t, int32_t channels)
{
    MixerSink& sink = *static_cast<MixerSink*>(state->effectData);
    const uint32_t samples = length * uint32_t(channels);
    if (sink.targetBuffer != nullptr && sink.writePosition < sink.capacity)
    {
        const uint32_t taken = std::min(samples, sink.capacity - sink.writePosition);
        memcpy(sink.targetBuffer + sink.writePosition, in, size_t(taken) * sizeof(float));
        sink.writePosition += taken;
    }
    if (sink.mute)
        memset(out, 0, size_t(samples) * sizeof(float));
    else if (in != out)
        memcpy(out, in, size_t(samples) * sizeof(float));
    return 0;
}

const AudioEffectDefinition& SinkDefinition()
{
    static const AudioEffectDefinition definition = [] {
        AudioEffectDefinition made{};
        made.structSize = sizeof(AudioEffectDefinition);
        made.parameterStructSize = sizeof(AudioEffectParameterDefinition);
        strncpy(made.name, "Mixer", sizeof(made.name) - 1);
        made.process = &SinkProcess;
        return made;
    }();
    return definition;
}

bool IsSoloedBranch(const MixerDefinition& definition, size_t group)
{
    for (size_t g = group;; g = size_t(definition.groups[g].parent))
    {
        if (definition.groups[g].solo)
            return true;
        if (g == 0)
            return false;
    }
}

bool IsMutedBranch(const MixerDefinition& definition, size_t group)
{
    for (size_t g = group;; g = size_t(definition.groups[g].parent))
    {
        if (definition.groups[g].mute)
            return true;
        if (g == 0)
            return false;
    }
}

AudioMixer* MixerOfGroup(const AudioMixerGroup* group)
{
    return group != nullptr ? group->m_AudioMixer.Resolve() : nullptr;
}
} // namespace

AudioMixer::AudioMixer(MemLabelId label) : NamedObject(label)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->m_AudioMixers.PushBack(m_MixerNode);
}

AudioMixer::~AudioMixer()
{
    ReleaseRuntime();
}

AudioMixer* AudioMixer::GetOutputMixer() const
{
    return MixerOfGroup(m_OutputGroup.Resolve());
}

int32_t AudioMixer::FindSnapshot(const AudioMixerSnapshot* snapshot) const
{
    if (snapshot == nullptr)
        return -1;
    for (size_t i = 0; i < m_Snapshots.size(); ++i)
        if (m_Snapshots[i].GetInstanceID() == snapshot->GetInstanceID())
            return int32_t(i);
    return -1;
}

int32_t AudioMixer::GetStartSnapshotIndex() const
{
    if (m_StartTransitionTime > 0.0f)
        return 0;
    return std::max(FindSnapshot(m_StartSnapshot.Resolve()), 0);
}

void AudioMixer::OnRuntimeCreated()
{
    if (m_StartTransitionTime > 0.0f)
        TransitionToSnapshot(FindSnapshot(m_StartSnapshot.Resolve()), m_StartTransitionTime);
}

void AudioMixer::TransitionToSnapshot(int32_t snapshot, float seconds)
{
    if (!EnsureRuntime())
    {
        ErrorString(kNotInitialized);
        return;
    }
    TransitionMixerToSnapshot(*m_Runtime, snapshot, seconds);
}

void AudioMixerSnapshot::TransitionTo(float seconds)
{
    if (AudioMixer* mixer = m_AudioMixer.Resolve())
        mixer->TransitionToSnapshot(mixer->FindSnapshot(this), seconds);
}

bool AudioMixer::EnsureRuntime()
{
    AudioManager* manager = UsableManager();
    if (manager == nullptr)
        return false;
    if (m_Runtime != nullptr)
        return true;
    const MixerDefinition* definition = GetDefinition();
    if (definition == nullptr)
        return false;
    m_Runtime = CreateMixerRuntime(*definition, manager->GetFMODSystem(), m_Allocator, GetStartSnapshotIndex(), m_EnableSuspend);
    if (m_Runtime == nullptr)
        return false;
    SyncSinks();
    OnRuntimeCreated();
    ApplyGroupStates();
    ApplyEffectBypass(*m_Runtime);
    return true;
}

void AudioMixer::ReleaseRuntime()
{
    ReleaseSinks();
    AudioManager* manager = GetAudioManagerPtr();
    if (m_Runtime != nullptr)
        DestroyMixerRuntime(m_Runtime, *m_Runtime->definition, manager != nullptr ? manager->GetFMODSystem() : nullptr, m_Allocator);
    m_Runtime = nullptr;
}

void AudioMixer::Update(float deltaTime)
{
    if (!EnsureRuntime())
    {
        ErrorString(kNotInitialized);
        return;
    }
    const float threshold = m_EnableSuspend ? DbToPower(m_SuspendThreshold) : 0.0f;
    UpdateMixerRuntime(*m_Runtime, GetAudioManager().GetFMODSystem(), deltaTime, threshold);
}

void AudioMixer::SyncSinks()
{
    if (!EnsureRuntime())
    {
        ErrorString(kNotInitialized);
        return;
    }
    for (size_t i = 0; i < m_Sinks.size();)
    {
        MixerSink& sink = *m_Sinks[i];
        if (sink.targetBuffer == nullptr)
        {
            if (sink.dsp != nullptr)
                CheckFMODResult(sink.dsp->release(), kMixerFile, __LINE__, "sink->m_DSP->release()");
            m_Sinks[i] = std::move(m_Sinks.back());
            m_Sinks.pop_back();
            continue;   // the moved record is examined next
        }
        if (sink.dsp == nullptr)
        {
            AudioEffectPluginRef plugin(SinkDefinition());
            sink.dsp = plugin.CreateDSP(GetAudioManager().GetFMODSystem(), &sink, nullptr, nullptr, nullptr);
            FMOD::ChannelGroup* outputGroup = sink.group != nullptr ? GetGroupChannelGroup(sink.group->m_GroupID) : nullptr;
            if (sink.dsp != nullptr && outputGroup != nullptr)
                CheckFMODResult(outputGroup->addDSP(sink.dsp, nullptr), kMixerFile, __LINE__, "outputGroup->addDSP(sink->m_DSP, NULL)");
        }
        ++i;
    }
}

void AudioMixer::ReleaseSinks()
{
    for (std::unique_ptr<MixerSink>& sink : m_Sinks)
        if (sink->dsp != nullptr)
        {
            CheckFMODResult(sink->dsp->release(), kMixerFile, __LINE__, "sink->m_DSP->release()");
            sink->dsp = nullptr;
        }
    m_Sinks.clear();
    m_Sinks.shrink_to_fit();
}

void AudioMixer::ApplyGroupStates()
{
    if (m_Runtime == nullptr)
        return;
    const MixerDefinition& definition = *m_Runtime->definition;
    bool anySolo = false;
    for (const MixerGroupDef& group : definition.groups)
        anySolo = anySolo || group.solo;
    for (size_t i = 0; i < definition.groups.size(); ++i)
        SetMixerGroupMuted(*m_Runtime, int32_t(i), anySolo ? !IsSoloedBranch(definition, i) : IsMutedBranch(definition, i));
    if (AudioMixer* output = GetOutputMixer())
        output->Reroute();
    Reroute();
}

void AudioMixer::Reroute()
{
    ConnectOutput();
    RerouteMixerClients(this);
}

void AudioMixer::ConnectOutput()
{
    if (!EnsureRuntime())
    {
        ErrorString(kNotInitialized);
        return;
    }
    FMOD::ChannelGroup* parent = GetAudioManager().GetChannelGroup_FX_UseVol();
    if (AudioMixerGroup* output = m_OutputGroup.Resolve())
    {
        AudioMixer* mixer = MixerOfGroup(output);
        FMOD::ChannelGroup* group = mixer != nullptr ? mixer->GetGroupChannelGroup(output->m_GroupID) : nullptr;
        if (group != nullptr)
            parent = group;
        else
            ErrorString(FormatString("Invalid AudioMixerGroup output for mixer: %s, routing directly to device output.", GetName()).c_str());
    }
    AttachMixerOutput(*m_Runtime, parent);
}

FMOD::ChannelGroup* AudioMixer::GetGroupChannelGroup(const MixerGuid& guid)
{
    if (UsableManager() == nullptr)
        return nullptr;
    if (!EnsureRuntime())
    {
        ErrorString(kNotInitialized);
        return nullptr;
    }
    return GetMixerGroupChannelGroup(*m_Runtime, guid);
}

void AudioMixer::WakeUp()
{
    // A visited set: output chains that loop end at the first mixer seen again.
    std::vector<AudioMixer*> visited;
    for (AudioMixer* mixer = this; mixer != nullptr && std::find(visited.begin(), visited.end(), mixer) == visited.end(); mixer = mixer->GetOutputMixer())
    {
        visited.push_back(mixer);
        if (UsableManager() == nullptr)
            return;
        if (!mixer->EnsureRuntime())
        {
            ErrorString(kNotInitialized);
            return;
        }
        SetMixerSuspended(*mixer->m_Runtime, false);
    }
}

void RerouteMixerClients(AudioMixer* mixer)
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return;
    manager->m_Sources.ForEach([&](AudioSource& source) {
        if (mixer == nullptr || MixerOfGroup(source.GetOutputMixerGroup()) == mixer)
            source.ApplyOutputRouting();
    });
    manager->m_AudioMixers.ForEach([&](AudioMixer& client) {
        if (mixer == nullptr || client.GetOutputMixer() == mixer)
            client.ConnectOutput();
    });
}
