// Native audio effect plug-ins and the engine's own effects described the same way: the
// definition record a plug-in hands over (its layout is shared with code outside the engine),
// its conversion into a kit DSP description, and the per-instance state the callbacks receive.
#pragma once
#include <cstdint>
#include "engine/audio/fmod/FMODApi.h"

struct AudioEffectState;
struct SpatializerData;
struct AmbisonicData;

typedef int32_t (*AudioEffectCallback)(AudioEffectState* state);
typedef int32_t (*AudioEffectProcessCallback)(AudioEffectState* state, float* inBuffer, float* outBuffer, uint32_t length, int32_t inChannels, int32_t outChannels);
typedef int32_t (*AudioEffectSetPositionCallback)(AudioEffectState* state, uint32_t position);
typedef int32_t (*AudioEffectSetFloatCallback)(AudioEffectState* state, int32_t index, float value);
typedef int32_t (*AudioEffectGetFloatCallback)(AudioEffectState* state, int32_t index, float* value, char* valueText);
// A spatializer's or decoder's own distance attenuation (0: *out holds it).
typedef int32_t (*AudioEffectDistanceAttenuationCallback)(AudioEffectState* state, float distance, float attenuation, float* out);

struct AudioEffectParameterDefinition
{
    char name[16];
    char unit[16];
    const char* description;
    float minimum;
    float maximum;
    float defaultValue;
    float displayScale;
    float displayExponent;
};
static_assert(sizeof(AudioEffectParameterDefinition) == 64);

enum AudioEffectDefinitionFlags : uint64_t
{
    kAudioEffectSideChainTarget = 1u << 0,
    kAudioEffectSpatializer = 1u << 1,
    kAudioEffectAmbisonicDecoder = 1u << 2,
    kAudioEffectAppliesDistanceAttenuation = 1u << 3,
    kAudioEffectNeedsSpatializerData = 1u << 4,
};

struct AudioEffectDefinition
{
    uint32_t structSize;            // 136
    uint32_t parameterStructSize;   // 64
    uint32_t apiVersion;
    uint32_t pluginVersion;
    uint32_t channels;
    uint32_t parameterCount;
    uint64_t flags;
    char name[32];
    AudioEffectCallback create;
    AudioEffectCallback release;
    AudioEffectCallback reset;
    AudioEffectProcessCallback process;
    AudioEffectSetPositionCallback setPosition;
    AudioEffectParameterDefinition* parameterDefinitions;
    AudioEffectSetFloatCallback setFloatParameter;
    AudioEffectGetFloatCallback getFloatParameter;
    void* getFloatBuffer;
};
static_assert(sizeof(AudioEffectDefinition) == 136);

// The first 80 bytes of every effect instance.
struct AudioEffectState
{
    uint32_t structSize;            // 80
    uint32_t sampleRate;
    uint64_t currentDSPTick;
    uint64_t previousDSPTick;
    float* sideChainBuffer;
    void* effectData;
    uint32_t flags;                 // bit 0 playing, 1 paused, 2 muted, 3 side-chain target
    void* internal;                 // the GlobalAudioState
    SpatializerData* spatializerData;
    uint32_t dspBufferLength;
    uint32_t hostAPIVersion;        // 0x10402
    AmbisonicData* ambisonicData;
};
static_assert(sizeof(AudioEffectState) == 80);

// One definition converted for the kit, shared by all its instances.
struct AudioEffectPlugin
{
    FMOD_DSP_DESCRIPTION description;
    AudioEffectDefinition definition;        // parameterDefinitions points at the copy below
    FMOD_DSP_PARAMETERDESC* kitParameters;
    AudioEffectParameterDefinition* parameters;
    int32_t referenceCount;

    void AddRef() { ++referenceCount; }
    void Release();
};

// A registry entry, and the handle through which the engine makes instances.
struct AudioEffectPluginRef
{
    explicit AudioEffectPluginRef(const AudioEffectDefinition& definition);
    ~AudioEffectPluginRef() { Release(); }
    AudioEffectPluginRef(const AudioEffectPluginRef&) = delete;
    AudioEffectPluginRef& operator=(const AudioEffectPluginRef&) = delete;

    void Release();
    // Null when the plug-in cannot be made (nothing leaks).
    FMOD::DSP* CreateDSP(FMOD::System* system, void* effectData, float* sideChainBuffer, AmbisonicData* ambisonicData, SpatializerData** spatializerOut);
    const char* GetName() const { return plugin != nullptr ? plugin->definition.name : ""; }
    uint64_t GetFlags() const { return plugin != nullptr ? plugin->definition.flags : 0; }

    AudioEffectPlugin* plugin;
    bool alive = true;
    uint32_t kitHandle = 0;
};

// The state and definition behind a DSP made by AudioEffectPluginRef::CreateDSP (null when it has
// none any more).
AudioEffectState* GetEffectStateOfDSP(FMOD::DSP* dsp);
const AudioEffectDefinition* GetEffectDefinitionOfDSP(FMOD::DSP* dsp);

// The in-process list of plug-in libraries: each offers its definitions through one function.
typedef int32_t (*AudioPluginDefinitionsFunction)(AudioEffectDefinition*** definitions);
void RegisterAudioPluginLibrary(AudioPluginDefinitionsFunction function);
void UnregisterAudioPluginLibrary(AudioPluginDefinitionsFunction function);
int32_t GetAudioPluginLibraryCount();
// The count of library i's definitions and the array; 0 when i is out of range or it has none.
int32_t GetAudioPluginDefinitions(int32_t index, AudioEffectDefinition**& definitions);
