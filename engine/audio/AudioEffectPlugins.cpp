#include "engine/audio/AudioEffectPlugins.h"
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>
#include "engine/audio/AudioManager.h"
#include "engine/core/memory/Memory.h"

namespace
{
constexpr uint32_t kHostAPIVersion = 0x10402;

// What the kit's user data of an effect DSP points at: the state first, then the host's fields.
struct EffectInstance
{
    AudioEffectState state;
    AudioEffectPlugin* plugin;
    FMOD::DSP* dsp;
};
static_assert(offsetof(EffectInstance, state) == 0);

std::mutex s_LibraryLock;
std::vector<AudioPluginDefinitionsFunction> s_Libraries;

EffectInstance* InstanceOf(FMOD_DSP_STATE* dspState)
{
    if (dspState == nullptr || dspState->instance == nullptr)
        return nullptr;
    void* userData = nullptr;
    dspState->instance->getUserData(&userData);
    return static_cast<EffectInstance*>(userData);
}

void RefreshState(AudioEffectState& state)
{
    const GlobalAudioState& global = GetGlobalAudioState();
    state.flags = (state.flags & ~3u) | (global.flags & 3u) | 1u;
    state.currentDSPTick = global.dspClock;
    state.sampleRate = global.outputSampleRate;
    state.dspBufferLength = global.dspBufferLength;
}

int32_t PluginAnswer(int32_t answer)
{
    return answer == 0 ? FMOD_OK : FMOD_ERR_UNSUPPORTED;
}

FMOD_RESULT AdapterCreate(FMOD_DSP_STATE* dspState)
{
    EffectInstance* instance = InstanceOf(dspState);
    if (instance == nullptr)
        return FMOD_ERR_INVALID_HANDLE;
    RefreshState(instance->state);
    const AudioEffectDefinition& definition = instance->plugin->definition;
    if ((definition.flags & kAudioEffectSpatializer) != 0)
    {
        SpatializerData* data = static_cast<SpatializerData*>(REDER_MALLOC(kMemAudio, sizeof(SpatializerData)));
        memset(data, 0, sizeof(SpatializerData));
        for (int i = 0; i < 4; ++i)
            data->listenerMatrix[i * 5] = data->sourceMatrix[i * 5] = 1.0f;
        instance->state.spatializerData = data;
    }
    dspState->plugindata = instance;
    return definition.create != nullptr ? PluginAnswer(definition.create(&instance->state)) : FMOD_OK;
}

FMOD_RESULT AdapterRelease(FMOD_DSP_STATE* dspState)
{
    EffectInstance* instance = InstanceOf(dspState);
    if (instance == nullptr)
        return FMOD_ERR_INVALID_HANDLE;
    dspState->instance->setUserData(nullptr);
    AudioEffectPlugin* plugin = instance->plugin;
    int32_t answer = plugin->definition.release != nullptr ? plugin->definition.release(&instance->state) : 0;
    if ((plugin->definition.flags & kAudioEffectSpatializer) != 0 && instance->state.spatializerData != nullptr)
        REDER_FREE(kMemAudio, instance->state.spatializerData);
    plugin->Release();
    REDER_FREE(kMemAudio, instance);
    return PluginAnswer(answer);
}

FMOD_RESULT AdapterReset(FMOD_DSP_STATE* dspState)
{
    EffectInstance* instance = InstanceOf(dspState);
    if (instance == nullptr)
        return FMOD_ERR_INVALID_HANDLE;
    AudioEffectCallback reset = instance->plugin->definition.reset;
    return reset != nullptr ? PluginAnswer(reset(&instance->state)) : FMOD_OK;
}

FMOD_RESULT AdapterRead(FMOD_DSP_STATE* dspState, float* in, float* out, unsigned int length, int inChannels, int outChannels)
{
    EffectInstance* instance = InstanceOf(dspState);
    if (instance == nullptr)
        return FMOD_ERR_INVALID_HANDLE;
    AudioEffectState& state = instance->state;
    RefreshState(state);
    bool sideChain = state.sideChainBuffer != nullptr && (state.flags & 8u) != 0;
    size_t sideChainBytes = size_t(length) * size_t(inChannels) * sizeof(float);
    // A side-chain target that missed blocks must not hear stale input.
    bool missedBlocks = state.currentDSPTick - state.previousDSPTick > length;
    if (sideChain && missedBlocks)
        memset(state.sideChainBuffer, 0, sideChainBytes);
    AudioEffectProcessCallback process = instance->plugin->definition.process;
    int32_t answer = process != nullptr ? process(&state, in, out, length, inChannels, outChannels) : 0;
    if (sideChain && !missedBlocks)
        memset(state.sideChainBuffer, 0, sideChainBytes);
    state.previousDSPTick = state.currentDSPTick;
    return PluginAnswer(answer);
}

FMOD_RESULT AdapterSetPosition(FMOD_DSP_STATE* dspState, unsigned int position)
{
    EffectInstance* instance = InstanceOf(dspState);
    if (instance == nullptr)
        return FMOD_ERR_INVALID_HANDLE;
    AudioEffectSetPositionCallback callback = instance->plugin->definition.setPosition;
    return callback != nullptr ? PluginAnswer(callback(&instance->state, position)) : FMOD_OK;
}

FMOD_RESULT AdapterSetParameter(FMOD_DSP_STATE* dspState, int index, float value)
{
    EffectInstance* instance = InstanceOf(dspState);
    if (instance == nullptr)
        return FMOD_ERR_INVALID_HANDLE;
    AudioEffectSetFloatCallback callback = instance->plugin->definition.setFloatParameter;
    return callback != nullptr ? PluginAnswer(callback(&instance->state, index, value)) : FMOD_OK;
}

FMOD_RESULT AdapterGetParameter(FMOD_DSP_STATE* dspState, int index, float* value, char* valueText)
{
    EffectInstance* instance = InstanceOf(dspState);
    if (instance == nullptr)
        return FMOD_ERR_INVALID_HANDLE;
    AudioEffectGetFloatCallback callback = instance->plugin->definition.getFloatParameter;
    return callback != nullptr ? PluginAnswer(callback(&instance->state, index, value, valueText)) : FMOD_OK;
}

void CopyTruncated(char* to, size_t size, const char* from)
{
    snprintf(to, size, "%.*s", int(size - 1), from);
}
} // namespace

AudioEffectState* GetEffectStateOfDSP(FMOD::DSP* dsp)
{
    void* userData = nullptr;
    if (dsp == nullptr || dsp->getUserData(&userData) != FMOD_OK || userData == nullptr)
        return nullptr;
    return &static_cast<EffectInstance*>(userData)->state;
}

const AudioEffectDefinition* GetEffectDefinitionOfDSP(FMOD::DSP* dsp)
{
    void* userData = nullptr;
    if (dsp == nullptr || dsp->getUserData(&userData) != FMOD_OK || userData == nullptr)
        return nullptr;
    const EffectInstance* instance = static_cast<EffectInstance*>(userData);
    return instance->plugin != nullptr ? &instance->plugin->definition : nullptr;
}

void AudioEffectPlugin::Release()
{
    if (--referenceCount > 0)
        return;
    for (uint32_t i = 0; i < definition.parameterCount && kitParameters != nullptr; ++i)
        REDER_FREE(kMemAudio, const_cast<char*>(kitParameters[i].description));
    REDER_FREE(kMemAudio, kitParameters);
    REDER_FREE(kMemAudio, parameters);
    REDER_FREE(kMemAudio, this);
}

AudioEffectPluginRef::AudioEffectPluginRef(const AudioEffectDefinition& source)
{
    plugin = static_cast<AudioEffectPlugin*>(REDER_MALLOC(kMemAudio, sizeof(AudioEffectPlugin)));
    memset(plugin, 0, sizeof(AudioEffectPlugin));
    plugin->definition = source;
    char name[32];
    CopyTruncated(name, sizeof(name), std::string(source.name, strnlen(source.name, sizeof(source.name))).c_str());
    memcpy(plugin->definition.name, name, sizeof(name));
    memcpy(plugin->description.name, name, sizeof(name));
    uint32_t count = source.parameterCount;
    // A count whose byte size would not fit gives no parameters rather than a short array.
    if (count > 0 && source.parameterDefinitions != nullptr && count <= UINT32_MAX / sizeof(AudioEffectParameterDefinition))
    {
        plugin->kitParameters = static_cast<FMOD_DSP_PARAMETERDESC*>(REDER_MALLOC_NULL(kMemAudio, size_t(count) * sizeof(FMOD_DSP_PARAMETERDESC)));
        plugin->parameters = static_cast<AudioEffectParameterDefinition*>(REDER_MALLOC_NULL(kMemAudio, size_t(count) * sizeof(AudioEffectParameterDefinition)));
    }
    if (plugin->kitParameters == nullptr || plugin->parameters == nullptr)
    {
        REDER_FREE(kMemAudio, plugin->kitParameters);
        REDER_FREE(kMemAudio, plugin->parameters);
        plugin->kitParameters = nullptr;
        plugin->parameters = nullptr;
        count = 0;
    }
    plugin->definition.parameterCount = count;
    plugin->definition.parameterDefinitions = plugin->parameters;
    if (count > 0)
    {
        memset(plugin->kitParameters, 0, size_t(count) * sizeof(FMOD_DSP_PARAMETERDESC));
        memcpy(plugin->parameters, source.parameterDefinitions, size_t(count) * sizeof(AudioEffectParameterDefinition));
    }
    FMOD_DSP_DESCRIPTION& description = plugin->description;
    description.create = &AdapterCreate;
    description.release = &AdapterRelease;
    description.reset = &AdapterReset;
    description.read = &AdapterRead;
    description.setposition = &AdapterSetPosition;
    description.setparameter = &AdapterSetParameter;
    description.getparameter = &AdapterGetParameter;
    description.numparameters = int32_t(count);
    description.paramdesc = plugin->kitParameters;
    for (uint32_t i = 0; i < count; ++i)
    {
        const AudioEffectParameterDefinition& from = plugin->parameters[i];
        FMOD_DSP_PARAMETERDESC& to = plugin->kitParameters[i];
        to.min = from.minimum;
        to.max = from.maximum;
        to.defaultval = from.defaultValue;
        CopyTruncated(to.name, sizeof(to.name), std::string(from.name, strnlen(from.name, sizeof(from.name))).c_str());
        CopyTruncated(to.label, sizeof(to.label), std::string(from.unit, strnlen(from.unit, sizeof(from.unit))).c_str());
        const char* text = from.description != nullptr ? from.description : "";
        size_t length = strlen(text);
        char* copy = static_cast<char*>(REDER_MALLOC(kMemAudio, length + 1));
        memcpy(copy, text, length + 1);
        to.description = copy;
    }
    plugin->referenceCount = 1;
}

void AudioEffectPluginRef::Release()
{
    if (plugin != nullptr)
        plugin->Release();
    plugin = nullptr;
}

FMOD::DSP* AudioEffectPluginRef::CreateDSP(FMOD::System* system, void* effectData, float* sideChainBuffer, AmbisonicData* ambisonicData, SpatializerData** spatializerOut)
{
    if (system == nullptr || plugin == nullptr)
        return nullptr;
    EffectInstance* instance = static_cast<EffectInstance*>(REDER_MALLOC(kMemAudio, 128));
    static_assert(sizeof(EffectInstance) <= 128);
    memset(instance, 0, 128);
    instance->state.structSize = sizeof(AudioEffectState);
    instance->state.sideChainBuffer = sideChainBuffer;
    instance->state.effectData = effectData;
    instance->state.internal = &GetGlobalAudioState();
    instance->state.hostAPIVersion = kHostAPIVersion;
    instance->state.ambisonicData = ambisonicData;
    instance->plugin = plugin;
    plugin->AddRef();
    if ((plugin->definition.flags & kAudioEffectSideChainTarget) != 0)
        instance->state.flags |= 8u;
    plugin->description.userdata = instance;
    FMOD::DSP* dsp = nullptr;
    FMOD_RESULT result = system->createDSP(&plugin->description, &dsp);
    plugin->description.userdata = nullptr;
    if (result == FMOD_OK && dsp != nullptr)
    {
        instance->dsp = dsp;
        if (instance->state.spatializerData == nullptr && (plugin->definition.flags & kAudioEffectNeedsSpatializerData) != 0)
            if (AudioManager* manager = GetAudioManagerPtr())
                instance->state.spatializerData = &manager->m_ListenerSpatializerData;
        if (spatializerOut != nullptr && instance->state.spatializerData != nullptr)
            *spatializerOut = instance->state.spatializerData;
        return dsp;
    }
    // The kit drops a DSP whose create failed without calling release, so the spatializer data the
    // create adapter made goes here.
    if ((plugin->definition.flags & kAudioEffectSpatializer) != 0 && instance->state.spatializerData != nullptr)
        REDER_FREE(kMemAudio, instance->state.spatializerData);
    plugin->Release();
    REDER_FREE(kMemAudio, instance);
    return nullptr;
}

void RegisterAudioPluginLibrary(AudioPluginDefinitionsFunction function)
{
    std::lock_guard<std::mutex> lock(s_LibraryLock);
    if (function != nullptr && std::find(s_Libraries.begin(), s_Libraries.end(), function) == s_Libraries.end())
        s_Libraries.push_back(function);
}

void UnregisterAudioPluginLibrary(AudioPluginDefinitionsFunction function)
{
    std::lock_guard<std::mutex> lock(s_LibraryLock);
    s_Libraries.erase(std::remove(s_Libraries.begin(), s_Libraries.end(), function), s_Libraries.end());
}

int32_t GetAudioPluginLibraryCount()
{
    std::lock_guard<std::mutex> lock(s_LibraryLock);
    return int32_t(s_Libraries.size());
}

int32_t GetAudioPluginDefinitions(int32_t index, AudioEffectDefinition**& definitions)
{
    AudioPluginDefinitionsFunction function = nullptr;
    {
        std::lock_guard<std::mutex> lock(s_LibraryLock);
        if (index < 0 || size_t(index) >= s_Libraries.size())
            return 0;
        function = s_Libraries[size_t(index)];
    }
    definitions = nullptr;
    int32_t count = function(&definitions);
    return definitions != nullptr && count > 0 ? count : 0;
}
