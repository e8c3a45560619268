// The immutable description of an audio mixer: its group tree, the effects of every group in
// signal order, the snapshots of the parameter values and which parameters scripts may override.
// Group 0 is the master; snapshot 0 fixes the parameter count. Volumes and levels are in dB.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct MixerGuid
{
    uint32_t words[4];
    bool operator==(const MixerGuid& other) const
    {
        return words[0] == other.words[0] && words[1] == other.words[1] && words[2] == other.words[2] && words[3] == other.words[3];
    }
};

struct MixerGroupDef
{
    int32_t parent = 0;              // not read for group 0
    int32_t volumeParameter = -1;    // -1: none
    int32_t pitchParameter = -1;
    bool mute = false;
    bool solo = false;
    bool bypassEffects = false;
};

// Effect types below 0 are the mixer's own; 1..999 the kit's built-in DSP types; from 1000 on a
// native plug-in, by entry (type - 1000) of the plug-in effect names.
enum MixerEffectType : int32_t
{
    kMixerEffectDuckVolume = -5,
    kMixerEffectReceive = -4,
    kMixerEffectSend = -3,
    kMixerEffectFader = -2,
    kMixerEffectPluginBase = 1000,
};

struct MixerEffectDef
{
    int32_t type = -1;
    int32_t group = 0;
    int32_t sendTarget = -1;          // sends: the receiving effect's index
    int32_t wetLevelParameter = -1;   // for a send, the send level
    int32_t dryReference = -1;
    bool bypass = false;
    std::vector<int32_t> parameters;  // the mixer parameter of each DSP parameter
};

struct MixerSnapshotDef
{
    std::vector<float> values;        // one per mixer parameter
    uint32_t transitionType = 0;
    std::vector<uint32_t> overrideTypes;
    std::vector<int32_t> overrideParameters;
};

struct MixerDefinition
{
    std::vector<MixerGroupDef> groups;
    std::vector<MixerGuid> groupGuids;
    std::vector<MixerEffectDef> effects;
    uint32_t sideChainBufferCount = 0;
    std::vector<MixerSnapshotDef> snapshots;
    std::vector<std::string> groupNames;
    std::vector<std::string> pluginEffectNames;
    std::vector<int32_t> exposedParameters;

    uint32_t GetParameterCount() const { return snapshots.empty() ? 0 : uint32_t(snapshots[0].values.size()); }
};

// Every index the runtime follows lies in its array, the group tree has no cycle and every array
// that must match the group or parameter count does.
bool IsValidMixerDefinition(const MixerDefinition& definition);
