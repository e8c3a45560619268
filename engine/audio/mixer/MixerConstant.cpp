#include "engine/audio/mixer/MixerConstant.h"

MixerDefinition MakeMixerDefinition(const MixerConstant& constant)
{
    MixerDefinition definition;
    for (const MixerGroupConstant& group : constant.groups)
        definition.groups.push_back({group.parentConstantIndex, group.volumeIndex, group.pitchIndex, group.mute, group.solo, group.bypassEffects});
    for (const MixerGuidConstant& guid : constant.groupGUIDs)
        definition.groupGuids.push_back({{guid.data[0], guid.data[1], guid.data[2], guid.data[3]}});
    for (const MixerEffectConstant& effect : constant.effects)
    {
        MixerEffectDef made;
        made.type = effect.type;
        made.group = effect.groupConstantIndex;
        made.sendTarget = effect.sendTargetEffectIndex;
        made.wetLevelParameter = effect.wetMixLevelIndex;
        made.dryReference = effect.prevEffectIndex;
        made.bypass = effect.bypass;
        made.parameters.assign(effect.parameterIndices.begin(), effect.parameterIndices.end());
        definition.effects.push_back(std::move(made));
    }
    for (const MixerSnapshotConstant& snapshot : constant.snapshots)
    {
        MixerSnapshotDef made;
        made.values.assign(snapshot.values.begin(), snapshot.values.end());
        made.transitionType = snapshot.transitionType;
        made.overrideTypes.assign(snapshot.transitionTypes.begin(), snapshot.transitionTypes.end());
        made.overrideParameters.assign(snapshot.transitionIndices.begin(), snapshot.transitionIndices.end());
        definition.snapshots.push_back(std::move(made));
    }
    for (const core::string& name : constant.groupNames)
        definition.groupNames.emplace_back(name.c_str(), name.size());
    for (const core::string& name : constant.pluginEffectNames)
        definition.pluginEffectNames.emplace_back(name.c_str(), name.size());
    definition.exposedParameters.assign(constant.exposedParameterIndices.begin(), constant.exposedParameterIndices.end());
    definition.sideChainBufferCount = constant.numSideChainBuffers;
    return definition;
}
