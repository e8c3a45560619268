#include "engine/audio/mixer/MixerRuntime.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include "engine/audio/AudioEffectPlugins.h"
#include "engine/audio/AudioManager.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"

namespace
{
constexpr const char* kRuntimeFile = "Modules/Audio/Public/mixer/audiomixerruntime";
constexpr float kNotOverridden = -std::numeric_limits<float>::infinity();

// The mixer prints its kit failures itself and carries on with what the call left.
bool Check(FMOD_RESULT result, int line)
{
    if (result == FMOD_OK)
        return true;
    PrintConsole("FMOD error in %s line %d: code=%s (%d)\n", kRuntimeFile, line, FMOD_ErrorString(result), result);
    return false;
}
#define MIXER_CHECK(call) Check((call), __LINE__)

bool IsSideChainTarget(int32_t type, const AudioEffectPluginRef* plugin)
{
    if (type == kMixerEffectDuckVolume || type == kMixerEffectReceive)
        return true;
    return plugin != nullptr && (plugin->GetFlags() & kAudioEffectSideChainTarget) != 0;
}

// The first registered plug-in of that exact name.
AudioEffectPluginRef* FindPlugin(const std::string& name)
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return nullptr;
    int32_t count = 0;
    AudioEffectPluginRef** plugins = manager->RefreshEffectPlugins(count);
    for (int32_t i = 0; i < count; ++i)
        if (plugins[i] != nullptr && name == plugins[i]->GetName())
            return plugins[i];
    return nullptr;
}

AudioEffectPluginRef* PluginOfEffect(const MixerDefinition& definition, const MixerEffectDef& effect)
{
    return effect.type >= kMixerEffectPluginBase ? FindPlugin(definition.pluginEffectNames[size_t(effect.type - kMixerEffectPluginBase)]) : nullptr;
}

// An internal DSP, bypassed until the whole tree stands, at the head of the group's chain.
FMOD::DSP* AddInternalDSP(FMOD::System* system, FMOD::ChannelGroup* group, MixerInternalEffect kind, void* data, float* sideChain)
{
    AudioEffectPluginRef plugin(GetMixerEffectDefinition(kind));
    FMOD::DSP* dsp = plugin.CreateDSP(system, data, sideChain, nullptr, nullptr);
    if (dsp == nullptr)
        return nullptr;
    MIXER_CHECK(dsp->setBypass(true));
    if (group != nullptr)
        MIXER_CHECK(group->addDSP(dsp, nullptr));
    return dsp;
}

void LogInstantiationFailure(int32_t type)
{
    const int32_t shown = type < 0 ? 1 : type < kMixerEffectPluginBase ? type : 0;
    ErrorString(FormatString("AudioMixer: Instantiation of DSP effect of type %d failed. The target platform does not seem to support it.\n", shown).c_str());
}

void LogMissingPlugin(const char* name)
{
    ErrorString(FormatString("Audio effect %s could not be found. Check that the project contains the correct native audio plugin libraries and that the "
                             "importer settings are set up correctly.",
                             name)
                    .c_str());
}

// Makes effect i's DSP; false when the effect is skipped without a message.
bool CreateEffect(MixerRuntime& runtime, FMOD::System* system, size_t i)
{
    const MixerDefinition& definition = *runtime.definition;
    const MixerEffectDef& effect = definition.effects[i];
    MixerEffectInstance& instance = runtime.effects[i];
    FMOD::ChannelGroup* group = runtime.groups[size_t(effect.group)];
    switch (effect.type)
    {
    case kMixerEffectDuckVolume:
        instance.dsp = AddInternalDSP(system, group, MixerInternalEffect::DuckVolume, nullptr, instance.sideChainBuffer);
        return true;
    case kMixerEffectReceive:
        instance.dsp = AddInternalDSP(system, group, MixerInternalEffect::Receive, &instance, instance.sideChainBuffer);
        return true;
    case kMixerEffectSend:
        if (effect.sendTarget == -1 || runtime.effects[size_t(effect.sendTarget)].sideChainBuffer == nullptr)
            return false;
        instance.sideChainBuffer = runtime.effects[size_t(effect.sendTarget)].sideChainBuffer;
        instance.dsp = AddInternalDSP(system, group, MixerInternalEffect::Send, &instance, instance.sideChainBuffer);
        return true;
    case kMixerEffectFader:
    {
        FaderState& fader = runtime.embeddedFaders[size_t(effect.group)];
        instance.dsp = AddInternalDSP(system, group, MixerInternalEffect::EmbeddedFader, &fader, nullptr);
        InitFaderState(fader, runtime.sampleRate);
        fader.flags |= FaderState::kApplyGain;
        // The group's gain is applied here in the chain instead of at its end.
        runtime.vuFaders[size_t(effect.group)].flags &= ~uint32_t(FaderState::kApplyGain);
        return true;
    }
    default:
        break;
    }
    if (effect.type < kMixerEffectPluginBase)
    {
        const FMOD_DSP_TYPE type = effect.type < 0 ? FMOD_DSP_TYPE_MIXER : FMOD_DSP_TYPE(effect.type);
        FMOD::DSP* dsp = nullptr;
        if (system->createDSPByType(type, &dsp) != FMOD_OK || dsp == nullptr)
            ErrorString("Could not initialise internal audio effect");
        else
        {
            instance.dsp = dsp;
            MIXER_CHECK(group->addDSP(dsp, nullptr));
        }
        return true;
    }
    const std::string& name = definition.pluginEffectNames[size_t(effect.type - kMixerEffectPluginBase)];
    AudioEffectPluginRef* plugin = FindPlugin(name);
    if (plugin == nullptr)
    {
        LogMissingPlugin(name.c_str());
        return false;
    }
    instance.dsp = plugin->CreateDSP(system, nullptr, instance.sideChainBuffer, nullptr, nullptr);
    if (instance.dsp == nullptr)
        LogMissingPlugin(plugin->GetName());
    else
        MIXER_CHECK(group->addDSP(instance.dsp, nullptr));
    return true;
}

void CreateGroups(MixerRuntime& runtime, FMOD::System* system)
{
    const MixerDefinition& definition = *runtime.definition;
    for (size_t i = 0; i < definition.groups.size(); ++i)
    {
        if (i == 0)
        {
            InitFaderState(runtime.vuFaders[0], runtime.sampleRate);
            runtime.vuFaders[0].flags |= FaderState::kMaster;
        }
        runtime.vuFaders[i].flags |= FaderState::kApplyGain;
        MIXER_CHECK(system->createChannelGroup(definition.groupNames[i].c_str(), &runtime.groups[i]));
    }
    if (runtime.muteGroup != nullptr && runtime.groups[0] != nullptr)
        MIXER_CHECK(runtime.muteGroup->addGroup(runtime.groups[0]));
    for (size_t i = 1; i < definition.groups.size(); ++i)
    {
        FMOD::ChannelGroup* parent = runtime.groups[size_t(definition.groups[i].parent)];
        if (parent != nullptr && runtime.groups[i] != nullptr)
            MIXER_CHECK(parent->addGroup(runtime.groups[i]));
    }
}

void GiveSideChainBuffers(MixerRuntime& runtime, uint32_t blockSamples)
{
    const MixerDefinition& definition = *runtime.definition;
    // Buffers no effect takes are never made, whatever count the definition gives.
    size_t targets = 0;
    for (const MixerEffectDef& effect : definition.effects)
        targets += IsSideChainTarget(effect.type, PluginOfEffect(definition, effect)) ? 1 : 0;
    const size_t buffers = std::min<size_t>(targets, definition.sideChainBufferCount);
    runtime.sideChainMemory.assign(size_t(blockSamples) * buffers, 0.0f);
    size_t next = 0;
    for (size_t i = 0; i < definition.effects.size(); ++i)
    {
        const MixerEffectDef& effect = definition.effects[i];
        if (!IsSideChainTarget(effect.type, PluginOfEffect(definition, effect)) || next >= buffers)
            continue;
        runtime.effects[i].sideChainBuffer = runtime.sideChainMemory.data() + next * blockSamples;
        ++next;
    }
}

// The dry path runs from the effect's input straight to its output, beside the effect.
void ConnectDryPath(MixerEffectInstance& instance)
{
    FMOD::DSP* input = nullptr;
    FMOD::DSP* output = nullptr;
    FMOD::DSPConnection* wet = nullptr;
    MIXER_CHECK(instance.dsp->getInput(0, &input, nullptr));
    MIXER_CHECK(instance.dsp->getOutput(0, &output, &wet));
    instance.wetConnection = wet;
    if (input != nullptr && output != nullptr)
        MIXER_CHECK(output->addInput(input, &instance.dryConnection));
}

bool WantsBypass(const MixerDefinition& definition, const MixerEffectDef& effect, float level)
{
    const bool silent = level == 0.0f;
    return (silent || definition.groups[size_t(effect.group)].bypassEffects || effect.bypass) &&
           (effect.type >= 0 || (silent && effect.type == kMixerEffectSend));
}

void SetBypassIfChanged(FMOD::DSP* dsp, bool bypass)
{
    bool current = false;
    MIXER_CHECK(dsp->getBypass(&current));
    if (current != bypass)
        MIXER_CHECK(dsp->setBypass(bypass));
}

float TransitionWeight(uint32_t type, float progress)
{
    switch (type)
    {
    case 0: return progress;
    case 1:
    {
        const float t = std::clamp(progress, 0.0f, 1.0f);
        return 3.0f * t * t - 2.0f * t * t * t;
    }
    case 2: return progress * progress;
    case 3: return std::sqrt(progress);
    default: return 0.0f;
    }
}

float Transition(uint32_t type, float start, float target, float progress)
{
    if (type == 4)
        return progress > 1e-9f ? target : start;
    if (type == 5)
        return progress < 1.0f ? start : target;
    if (type > 5)
        return 0.0f;
    return start + TransitionWeight(type, progress) * (target - start);
}

void ComputeCurrentValues(MixerRuntime& runtime)
{
    const MixerDefinition& definition = *runtime.definition;
    const float progress = runtime.transitionProgress;
    MixerArray<float>& current = runtime.currentValues;
    if (runtime.blendMode)
    {
        for (size_t i = 0; i < current.size(); ++i)
        {
            const float start = runtime.startValues[i], target = runtime.blendTargets[i];
            current[i] = start == target ? start : start + progress * (target - start);
        }
        return;
    }
    const MixerSnapshotDef& snapshot = definition.snapshots[size_t(runtime.snapshotIndex)];
    for (size_t i = 0; i < current.size(); ++i)
    {
        const float start = runtime.startValues[i], value = snapshot.values[i];
        current[i] = start == value ? value : Transition(snapshot.transitionType, start, value, progress);
    }
    for (size_t k = 0; k < snapshot.overrideParameters.size(); ++k)
    {
        const size_t i = size_t(snapshot.overrideParameters[k]);
        const float start = runtime.startValues[i], value = snapshot.values[i];
        current[i] = start == value ? value : Transition(snapshot.overrideTypes[k], start, value, progress);
    }
}

bool Changed(const MixerRuntime& runtime, int32_t parameter)
{
    return parameter >= 0 && runtime.changed[size_t(parameter)] != 0;
}

void ApplyGroups(MixerRuntime& runtime)
{
    const MixerDefinition& definition = *runtime.definition;
    for (size_t i = 0; i < definition.groups.size(); ++i)
    {
        const MixerGroupDef& group = definition.groups[i];
        FMOD::ChannelGroup* channelGroup = runtime.groups[i];
        if (Changed(runtime, group.volumeParameter))
        {
            const float gain = DbToGain(runtime.currentValues[size_t(group.volumeParameter)]);
            for (FaderState* fader : {&runtime.vuFaders[i], &runtime.embeddedFaders[i]})
                if ((fader->flags & FaderState::kApplyGain) != 0)
                {
                    fader->targetGain = gain;
                    if (channelGroup != nullptr)
                        MIXER_CHECK(channelGroup->setAudibilityFactor(gain));
                }
        }
        if (Changed(runtime, group.pitchParameter) && channelGroup != nullptr)
            MIXER_CHECK(channelGroup->setPitch(runtime.currentValues[size_t(group.pitchParameter)]));
    }
}

// The dry level stays near 1 whatever the reference's level, as the reference's level in dB.
float DryReferenceFactor(const MixerRuntime& runtime, int32_t reference)
{
    if (reference == -1 || runtime.effects[size_t(reference)].dryConnection == nullptr)
        return 1.0f;
    return std::max(1.0f, DbToGain(runtime.effects[size_t(reference)].level));
}

void ApplyEffects(MixerRuntime& runtime)
{
    const MixerDefinition& definition = *runtime.definition;
    for (size_t i = 0; i < definition.effects.size(); ++i)
    {
        const MixerEffectDef& effect = definition.effects[i];
        MixerEffectInstance& instance = runtime.effects[i];
        if (instance.dsp == nullptr)
            continue;
        if (Changed(runtime, effect.wetLevelParameter))
        {
            const float gain = DbToGain(runtime.currentValues[size_t(effect.wetLevelParameter)]);
            instance.level = gain;
            if (instance.wetConnection != nullptr)
            {
                MIXER_CHECK(instance.wetConnection->setMix(gain));
                if (instance.dryConnection != nullptr)
                    MIXER_CHECK(instance.dryConnection->setMix((1.0f - gain) * DryReferenceFactor(runtime, effect.dryReference)));
            }
            SetBypassIfChanged(instance.dsp, WantsBypass(definition, effect, gain));
        }
        for (size_t p = 0; p < effect.parameters.size(); ++p)
            if (Changed(runtime, effect.parameters[p]))
            {
                FMOD_RESULT result = instance.dsp->setParameter(int(p), runtime.currentValues[size_t(effect.parameters[p])]);
                if (result != 35)
                    MIXER_CHECK(result);
            }
    }
}

bool AnyChannelPlays(FMOD::ChannelGroup* group)
{
    if (group == nullptr)
        return false;
    int count = 0;
    if (group->getNumChannels(&count) == FMOD_OK && count > 0)
        return true;
    int groups = 0;
    group->getNumGroups(&groups);
    for (int i = 0; i < groups; ++i)
    {
        FMOD::ChannelGroup* child = nullptr;
        if (group->getGroup(i, &child) == FMOD_OK && AnyChannelPlays(child))
            return true;
    }
    return false;
}
} // namespace

void* MixerAllocator::allocate(size_t size, size_t alignment)
{
    void* pointer = REDER_MALLOC_ALIGNED(kMemAudio, std::max<size_t>(size, 1), std::max<size_t>(alignment, 16));
    m_Sizes[pointer] = size;
    m_UsedBytes += size;
    return pointer;
}

void MixerAllocator::free(void* pointer)
{
    auto found = m_Sizes.find(pointer);
    if (found == m_Sizes.end())
        return;
    m_UsedBytes -= found->second;
    m_Sizes.erase(found);
    REDER_FREE(kMemAudio, pointer);
}

MixerRuntime* CreateMixerRuntime(const MixerDefinition& definition, FMOD::System* system, MixerAllocator& allocator, int32_t startSnapshot, bool enableSuspend)
{
    if (system == nullptr || !IsValidMixerDefinition(definition))
    {
        ErrorString("Mixer is not initialized");
        return nullptr;
    }
    MixerRuntime* runtime = new (allocator.allocate(sizeof(MixerRuntime), alignof(MixerRuntime))) MixerRuntime(allocator);
    const size_t groupCount = definition.groups.size();
    runtime->definition = &definition;
    runtime->groups.assign(groupCount, nullptr);
    runtime->vuFaderDSPs.assign(groupCount, nullptr);
    runtime->embeddedFaders.assign(groupCount, FaderState{});
    runtime->vuFaders.assign(groupCount, FaderState{});
    runtime->effects.assign(definition.effects.size(), MixerEffectInstance{});
    runtime->groupMuted.assign(groupCount, 0);
    if (MIXER_CHECK(system->createChannelGroup("MuteGroup", &runtime->muteGroup)) && runtime->muteGroup != nullptr)
        MIXER_CHECK(runtime->muteGroup->setMute(true));
    int rate = 48000, channels = 8;
    MIXER_CHECK(system->getSoftwareFormat(&rate, nullptr, &channels, nullptr, nullptr, nullptr));
    unsigned int blockLength = 0;
    MIXER_CHECK(system->getDSPBufferSize(&blockLength, nullptr));
    runtime->sampleRate = uint32_t(rate);
    CreateGroups(*runtime, system);
    GiveSideChainBuffers(*runtime, blockLength * uint32_t(std::max(channels, 0)));
    for (size_t i = 0; i < definition.effects.size(); ++i)
        if (CreateEffect(*runtime, system, i) && runtime->effects[i].dsp == nullptr)
            LogInstantiationFailure(definition.effects[i].type);
    for (size_t i = 0; i < groupCount; ++i)
        if ((runtime->vuFaders[i].flags & (FaderState::kApplyGain | FaderState::kMaster)) != 0)
            runtime->vuFaderDSPs[i] = AddInternalDSP(system, runtime->groups[i], MixerInternalEffect::VUFader, &runtime->vuFaders[i], nullptr);
    for (size_t i = 0; i < definition.effects.size(); ++i)
    {
        MixerEffectInstance& instance = runtime->effects[i];
        const MixerEffectDef& effect = definition.effects[i];
        instance.level = instance.dsp != nullptr ? 1.0f : 0.0f;
        if (instance.dsp != nullptr && effect.wetLevelParameter != -1 && effect.type != kMixerEffectDuckVolume && effect.type != kMixerEffectReceive &&
            effect.type != kMixerEffectSend)
            ConnectDryPath(instance);
    }
    const uint32_t parameterCount = definition.GetParameterCount();
    runtime->startValues.assign(definition.snapshots[0].values.begin(), definition.snapshots[0].values.end());
    runtime->currentValues.assign(parameterCount, 0.0f);
    runtime->previousValues.assign(parameterCount, kNotOverridden);
    runtime->changed.assign(parameterCount, 0);
    runtime->blendTargets.assign(parameterCount, 0.0f);
    runtime->exposedOverrides.assign(definition.exposedParameters.size(), kNotOverridden);
    runtime->snapshotIndex = std::clamp(startSnapshot, 0, int32_t(definition.snapshots.size()) - 1);
    for (MixerEffectInstance& instance : runtime->effects)
        if (instance.dsp != nullptr)
            MIXER_CHECK(instance.dsp->setBypass(false));
    for (FMOD::DSP* dsp : runtime->vuFaderDSPs)
        if (dsp != nullptr)
            MIXER_CHECK(dsp->setBypass(false));
    if (enableSuspend)
        runtime->vuFaders[0].flags |= FaderState::kTrackLevel;
    UpdateMixerRuntime(*runtime, system, 0.0f, 10000.0f);
    return runtime;
}

void DestroyMixerRuntime(MixerRuntime* runtime, const MixerDefinition&, FMOD::System* system, MixerAllocator& allocator)
{
    if (runtime == nullptr)
        return;
    for (MixerEffectInstance& instance : runtime->effects)
        if (instance.dsp != nullptr)
            MIXER_CHECK(instance.dsp->release());
    for (size_t i = 0; i < runtime->groups.size(); ++i)
    {
        if (runtime->vuFaderDSPs[i] != nullptr)
            MIXER_CHECK(runtime->vuFaderDSPs[i]->release());
        if (runtime->groups[i] != nullptr)
            MIXER_CHECK(runtime->groups[i]->release());
    }
    if (runtime->muteGroup != nullptr)
        MIXER_CHECK(runtime->muteGroup->release());
    if (system != nullptr)
        MIXER_CHECK(system->update());
    runtime->~MixerRuntime();
    allocator.free(runtime);
}

void UpdateMixerRuntime(MixerRuntime& runtime, FMOD::System* system, float deltaTime, float suspendThreshold)
{
    const MixerDefinition& definition = *runtime.definition;
    runtime.transitionProgress = runtime.transitionTime <= 0.0f ? 1.0f : std::min(runtime.transitionProgress + deltaTime / runtime.transitionTime, 1.0f);
    ComputeCurrentValues(runtime);
    for (size_t k = 0; k < definition.exposedParameters.size(); ++k)
        if (runtime.exposedOverrides[k] != kNotOverridden)
            runtime.currentValues[size_t(definition.exposedParameters[k])] = runtime.exposedOverrides[k];
    for (size_t i = 0; i < runtime.currentValues.size(); ++i)
        runtime.changed[i] = runtime.currentValues[i] != runtime.previousValues[i];
    int rate = 48000;
    if (system != nullptr)
        system->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    ApplyGroups(runtime);
    ApplyEffects(runtime);
    runtime.previousValues = runtime.currentValues;
    FaderState& master = runtime.vuFaders[0];
    if (AnyChannelPlays(runtime.groups[0]))
        SetMixerSuspended(runtime, false);
    else if ((master.flags & FaderState::kTrackLevel) != 0 && master.overallLevel < suspendThreshold && master.hold == 0)
    {
        master.hold = -1;
        SetMixerSuspended(runtime, true);
    }
}

void SetMixerSuspended(MixerRuntime& runtime, bool suspended)
{
    FMOD::DSP* head = nullptr;
    if (runtime.groups[0] == nullptr || runtime.groups[0]->getDSPHead(&head) != FMOD_OK || head == nullptr)
        return;
    bool active = false;
    head->getActive(&active);
    if (active && !suspended)
    {
        FMOD::System* system = nullptr;
        int rate = int(runtime.sampleRate);
        if (head->getSystemObject(&system) == FMOD_OK && system != nullptr)
            system->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
        runtime.vuFaders[0].hold = rate;   // one second of frames
    }
    head->setActive(!suspended);
}

bool IsMixerSuspended(const MixerRuntime& runtime)
{
    FMOD::DSP* head = nullptr;
    bool active = true;
    if (runtime.groups[0] != nullptr && runtime.groups[0]->getDSPHead(&head) == FMOD_OK && head != nullptr)
        head->getActive(&active);
    return !active;
}

int32_t FindMixerGroup(const MixerDefinition& definition, const MixerGuid& guid)
{
    for (size_t i = 0; i < definition.groupGuids.size(); ++i)
        if (definition.groupGuids[i] == guid)
            return int32_t(i);
    return -1;
}

FMOD::ChannelGroup* GetMixerGroupChannelGroup(const MixerRuntime& runtime, const MixerGuid& guid)
{
    const int32_t group = FindMixerGroup(*runtime.definition, guid);
    if (group < 0)
        return nullptr;
    return runtime.groupMuted[size_t(group)] != 0 ? runtime.muteGroup : runtime.groups[size_t(group)];
}

void AttachMixerOutput(MixerRuntime& runtime, FMOD::ChannelGroup* parent)
{
    if (parent != nullptr && runtime.groups[0] != nullptr)
        MIXER_CHECK(parent->addGroup(runtime.groups[0]));
}

void ApplyEffectBypass(MixerRuntime& runtime)
{
    const MixerDefinition& definition = *runtime.definition;
    for (size_t i = 0; i < definition.effects.size(); ++i)
        if (runtime.effects[i].dsp != nullptr)
            SetBypassIfChanged(runtime.effects[i].dsp, WantsBypass(definition, definition.effects[i], runtime.effects[i].level));
}

void SetMixerGroupMuted(MixerRuntime& runtime, int32_t group, bool muted)
{
    const MixerDefinition& definition = *runtime.definition;
    if (group < 0 || size_t(group) >= runtime.groupMuted.size())
        return;
    runtime.groupMuted[size_t(group)] = muted ? 1 : 0;
    for (size_t i = 0; i < definition.effects.size(); ++i)
    {
        if (definition.effects[i].group != group || definition.effects[i].type < 0 || runtime.effects[i].dsp == nullptr)
            continue;
        void* userData = nullptr;
        runtime.effects[i].dsp->getUserData(&userData);
        if (AudioEffectState* state = static_cast<AudioEffectState*>(userData))
            state->flags = muted ? (state->flags | 4u) : (state->flags & ~4u);
    }
}

void TransitionMixerToSnapshot(MixerRuntime& runtime, int32_t snapshot, float seconds)
{
    if (snapshot < 0 || size_t(snapshot) >= runtime.definition->snapshots.size())
        return;
    runtime.startValues = runtime.currentValues;
    runtime.blendMode = false;
    runtime.snapshotIndex = snapshot;
    runtime.transitionTime = std::max(seconds, 0.0f);
    runtime.transitionProgress = 0.0f;
}
