// The kit's global settings, output, plug-in registries, the Vorbis codec and the test codec.
#include <algorithm>
#include <cstring>
#include <set>
#include "platform/linux/wwise/AkStandIn.h"

namespace AK
{
namespace
{
struct Priority
{
    float threshold = -96.3f;
    int thresholdPriority = 100;
    uint16_t maxVoices = 256;
    int voicesPriority = 100;
};
Priority g_Priority;
KitSettings g_Settings;
MainOutputSettings g_MainOutput;
std::vector<Bus*> g_TopLevelBuses;
std::set<uint32_t> g_Plugins;
std::set<uint32_t> g_Codecs = {kVorbisCodecPlugin};
bool g_TestCodec = false;
// The stand-in reads files through its own stream manager unless one is set.
StreamManager* g_StreamManager = &StandInStreamManager();

class TestCodec : public Decoder
{
public:
    AKRESULT DecodeAll(const uint8_t*, uint32_t, uint8_t* out, uint32_t outSize, uint32_t* dataSize) override
    {
        for (uint32_t i = 0; i + 1 < outSize; i += 2)
        {
            uint16_t sample = static_cast<uint16_t>((i / 2) & 0x7FFF);
            std::memcpy(out + i, &sample, 2);
        }
        *dataSize = outSize & ~1u;
        return ResultSuccess;
    }
};

class VorbisCodec : public Decoder
{
public:
    AKRESULT DecodeAll(const uint8_t* media, uint32_t mediaSize, uint8_t* out, uint32_t outSize, uint32_t* dataSize) override
    {
        *dataSize = 0;
        DecodedMedia decoded;
        std::string error;
        const AKRESULT result = DecodeMediaToPcm(media, mediaSize, decoded, error);
        if (result != ResultSuccess)
            return result;
        const uint32_t bytes = uint32_t(std::min<size_t>(decoded.samples.size() * 2, outSize & ~1u));
        std::memcpy(out, decoded.samples.data(), bytes);
        *dataSize = bytes;
        return ResultSuccess;
    }
};
} // namespace

AKRESULT SetVolumeThreshold(float decibels, int priority)
{
    if (!(decibels >= -96.3f && decibels <= 0.0f))
        return ResultInvalidParameter;
    if (priority > g_Priority.thresholdPriority && g_Priority.thresholdPriority == 0)
        return ResultSuccess;
    g_Priority.threshold = decibels;
    g_Priority.thresholdPriority = priority;
    return ResultSuccess;
}

AKRESULT SetMaxVoices(uint16_t voices, uint16_t, int priority)
{
    if (voices == 0)
        return ResultInvalidParameter;
    if (priority > g_Priority.voicesPriority && g_Priority.voicesPriority == 0)
        return ResultSuccess;
    g_Priority.maxVoices = voices;
    g_Priority.voicesPriority = priority;
    return ResultSuccess;
}

float VolumeThreshold() { return g_Priority.threshold; }
uint16_t MaxVoices() { return g_Priority.maxVoices; }

AKRESULT RegisterStateGroup(uint32_t groupID)
{
    g_Settings.stateGroups[groupID];
    return ResultSuccess;
}

AKRESULT SetDefaultTransitionTime(uint32_t groupID, uint32_t time)
{
    auto it = g_Settings.stateGroups.find(groupID);
    if (it == g_Settings.stateGroups.end())
        return ResultUnknownStateGroup;
    it->second.defaultTransition = time;
    return ResultSuccess;
}

AKRESULT AddStateTransition(uint32_t groupID, uint32_t from, uint32_t to, uint32_t time)
{
    auto it = g_Settings.stateGroups.find(groupID);
    if (it == g_Settings.stateGroups.end())
        return ResultUnknownStateGroup;
    it->second.transitions.insert(it->second.transitions.end(), {from, to, time});
    return ResultSuccess;
}

AKRESULT MapSwitchToGameParameter(uint32_t switchGroup, uint32_t, uint8_t, const CurvePoint* points, uint32_t count)
{
    g_Settings.switchCurves[switchGroup].assign(points, points + count);
    return ResultSuccess;
}

AKRESULT SetGameParameterDefault(uint32_t parameter, float value)
{
    g_Settings.gameParameters[parameter].defaultValue = value;
    return ResultSuccess;
}

AKRESULT SetGameParameterRamp(uint32_t parameter, uint32_t rampType, float up, float down)
{
    GameParameterSettings& settings = g_Settings.gameParameters[parameter];
    settings.rampType = rampType;
    settings.rampUp = up;
    settings.rampDown = down;
    return ResultSuccess;
}

AKRESULT BindBuiltInParameter(uint32_t parameter, uint8_t index)
{
    g_Settings.gameParameters[parameter].builtIn = index;
    return ResultSuccess;
}

AKRESULT AddAcousticTexture(uint32_t id, const float values[6])
{
    g_Settings.acousticTextures.try_emplace(id, values, values + 6);
    return ResultSuccess;
}

void SetEnvironmentCurveEnabled(uint32_t group, uint32_t curve, bool enabled)
{
    g_Settings.environment[group][curve].enabled = enabled;
}

AKRESULT SetEnvironmentCurve(uint32_t group, uint32_t curve, const CurvePoint* points, uint16_t count, uint8_t scaling)
{
    EnvironmentCurve& target = g_Settings.environment[group][curve];
    target.points.assign(points, points + count);
    target.scaling = scaling;
    return ResultSuccess;
}

bool StateManagerExists() { return g_Settings.stateManager; }

AKRESULT RegisterPlatformName(const char* name)
{
    if (g_Settings.platformName.empty())
    {
        g_Settings.platformName = name;
        return ResultSuccess;
    }
    return g_Settings.platformName == name ? ResultSuccess : ResultPlatformMismatch;
}

bool IsPluginRegistered(uint32_t pluginID) { return g_Plugins.count(pluginID) != 0; }
double TimeScaleFactor() { return g_Settings.timeScale; }
bool BankManagerRunsOwnThread() { return g_Settings.bankManagerThread; }
bool IsCodecRegistered(uint32_t pluginID) { return g_Codecs.count(pluginID) != 0; }
void RegisterStandInPlugin(uint32_t pluginID) { g_Plugins.insert(pluginID); }
void RegisterStandInCodec(uint32_t pluginID) { g_Codecs.insert(pluginID); }

MainOutputSettings& GetMainOutputSettings() { return g_MainOutput; }
std::vector<Bus*>& TopLevelBusList() { return g_TopLevelBuses; }
void PostSetMainOutput(const MainOutputSettings&) { ++g_Settings.mainOutputPosts; }

Decoder* CreateDecoder(uint32_t pluginID)
{
    if (pluginID != kVorbisCodecPlugin || !IsCodecRegistered(pluginID))
        return nullptr;
    if (g_TestCodec)
        return new TestCodec();
    return new VorbisCodec();
}

void UseTestCodec(bool on) { g_TestCodec = on; }

StreamManager* GetStreamManager() { return g_StreamManager; }
void SetStreamManager(StreamManager* manager) { g_StreamManager = manager; }
void SetBasePath(const char* path) { StandInStreamManager().baseFolder = path != nullptr ? path : ""; }
KitSettings& StandInSettings() { return g_Settings; }

void ResetStandIn()
{
    StopAll(kAllGameObjects);
    SetVoiceMediaSource(nullptr);
    g_Priority = Priority();
    g_Settings = KitSettings();
    g_MainOutput = MainOutputSettings();
    g_TopLevelBuses.clear();
    g_Plugins.clear();
    g_Codecs = {kVorbisCodecPlugin};
    g_TestCodec = false;
    ResetGameObjects();
    StandInStreamManager() = SyncStreamManager();
    SetStreamManager(&StandInStreamManager());
}
} // namespace AK
