// The stored form of a mixer definition ("m_MixerConstant" of an AudioMixer asset): plain
// records that transfer, turned into the runtime's MixerDefinition once read. Indices refer to
// groups, effects and mixer parameters as in the definition; -1 is none.
#pragma once
#include <cstdint>
#include "engine/audio/mixer/MixerDefinition.h"
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/string/CoreString.h"
#include "engine/objects/Serialize.h"

struct MixerGroupConstant
{
    int32_t parentConstantIndex = 0;
    int32_t volumeIndex = -1;
    int32_t pitchIndex = -1;
    bool mute = false;
    bool solo = false;
    bool bypassEffects = false;

    static const char* GetTypeString() { return "GroupConstant"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(parentConstantIndex, "parentConstantIndex");
        transfer.Transfer(volumeIndex, "volumeIndex");
        transfer.Transfer(pitchIndex, "pitchIndex");
        transfer.Transfer(mute, "mute");
        transfer.Transfer(solo, "solo");
        transfer.Transfer(bypassEffects, "bypassEffects");
        transfer.Align();
    }
};

struct MixerGuidConstant
{
    uint32_t data[4] = {};

    static const char* GetTypeString() { return "GUID"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(data[0], "data[0]");
        transfer.Transfer(data[1], "data[1]");
        transfer.Transfer(data[2], "data[2]");
        transfer.Transfer(data[3], "data[3]");
    }
};

struct MixerEffectConstant
{
    int32_t type = -2;
    int32_t groupConstantIndex = 0;
    int32_t sendTargetEffectIndex = -1;
    int32_t wetMixLevelIndex = -1;
    int32_t prevEffectIndex = -1;
    bool bypass = false;
    dynamic_array<int32_t> parameterIndices{kMemAudio};

    static const char* GetTypeString() { return "EffectConstant"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(type, "type");
        transfer.Transfer(groupConstantIndex, "groupConstantIndex");
        transfer.Transfer(sendTargetEffectIndex, "sendTargetEffectIndex");
        transfer.Transfer(wetMixLevelIndex, "wetMixLevelIndex");
        transfer.Transfer(prevEffectIndex, "prevEffectIndex");
        transfer.Transfer(bypass, "bypass");
        transfer.Align();
        TransferArray(transfer, parameterIndices, "parameterIndices", sizeof(int32_t));
    }
};

struct MixerSnapshotConstant
{
    dynamic_array<float> values{kMemAudio};
    uint32_t transitionType = 0;
    dynamic_array<uint32_t> transitionTypes{kMemAudio};
    dynamic_array<int32_t> transitionIndices{kMemAudio};

    static const char* GetTypeString() { return "SnapshotConstant"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferArray(transfer, values, "values", sizeof(float));
        transfer.Transfer(transitionType, "transitionType");
        TransferArray(transfer, transitionTypes, "transitionTypes", sizeof(uint32_t));
        TransferArray(transfer, transitionIndices, "transitionIndices", sizeof(int32_t));
    }
};

struct MixerConstant
{
    dynamic_array<MixerGroupConstant> groups{kMemAudio};
    dynamic_array<MixerGuidConstant> groupGUIDs{kMemAudio};
    dynamic_array<MixerEffectConstant> effects{kMemAudio};
    dynamic_array<MixerSnapshotConstant> snapshots{kMemAudio};
    dynamic_array<core::string> groupNames{kMemAudio};
    dynamic_array<core::string> pluginEffectNames{kMemAudio};
    dynamic_array<int32_t> exposedParameterIndices{kMemAudio};
    uint32_t numSideChainBuffers = 0;

    static const char* GetTypeString() { return "AudioMixerConstant"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferArray(transfer, groups, "groups", 4 * sizeof(int32_t));
        TransferArray(transfer, groupGUIDs, "groupGUIDs", 4 * sizeof(uint32_t));
        TransferArray(transfer, effects, "effects", 6 * sizeof(int32_t) + sizeof(int32_t));
        TransferArray(transfer, snapshots, "snapshots", 4 * sizeof(int32_t));
        TransferStringArray(transfer, groupNames, "groupNames");
        TransferStringArray(transfer, pluginEffectNames, "pluginEffectNames");
        TransferArray(transfer, exposedParameterIndices, "exposedParameterIndices", sizeof(int32_t));
        transfer.Transfer(numSideChainBuffers, "numSideChainBuffers");
    }
};

// The definition the runtime reads; whether it holds together is IsValidMixerDefinition's to say.
MixerDefinition MakeMixerDefinition(const MixerConstant& constant);
