#include "engine/audio/mixer/MixerDefinition.h"

namespace
{
bool InRange(int32_t index, size_t count)
{
    return index >= 0 && size_t(index) < count;
}

bool OptionalInRange(int32_t index, size_t count)
{
    return index == -1 || InRange(index, count);
}

// Following parents from any group reaches the master within the group count.
bool GroupTreeIsSound(const MixerDefinition& definition)
{
    const size_t count = definition.groups.size();
    for (size_t i = 1; i < count; ++i)
    {
        int32_t group = int32_t(i);
        size_t steps = 0;
        while (group != 0)
        {
            if (!InRange(definition.groups[size_t(group)].parent, count) || ++steps > count)
                return false;
            group = definition.groups[size_t(group)].parent;
        }
    }
    return true;
}

bool EffectIsSound(const MixerDefinition& definition, const MixerEffectDef& effect, size_t parameterCount)
{
    const size_t effectCount = definition.effects.size();
    if (effect.type == 0 || !InRange(effect.group, definition.groups.size()) || !OptionalInRange(effect.sendTarget, effectCount) ||
        !OptionalInRange(effect.wetLevelParameter, parameterCount) || !OptionalInRange(effect.dryReference, effectCount))
        return false;
    if (effect.type >= kMixerEffectPluginBase && size_t(effect.type - kMixerEffectPluginBase) >= definition.pluginEffectNames.size())
        return false;
    for (int32_t parameter : effect.parameters)
        if (!InRange(parameter, parameterCount))
            return false;
    return true;
}

bool SnapshotIsSound(const MixerSnapshotDef& snapshot, size_t parameterCount)
{
    if (snapshot.values.size() != parameterCount || snapshot.overrideTypes.size() != snapshot.overrideParameters.size())
        return false;
    for (int32_t parameter : snapshot.overrideParameters)
        if (!InRange(parameter, parameterCount))
            return false;
    return true;
}
} // namespace

bool IsValidMixerDefinition(const MixerDefinition& definition)
{
    const size_t groupCount = definition.groups.size();
    if (groupCount == 0 || definition.groupGuids.size() != groupCount || definition.groupNames.size() != groupCount || definition.snapshots.empty())
        return false;
    const size_t parameterCount = definition.GetParameterCount();
    if (!GroupTreeIsSound(definition))
        return false;
    for (const MixerGroupDef& group : definition.groups)
        if (!OptionalInRange(group.volumeParameter, parameterCount) || !OptionalInRange(group.pitchParameter, parameterCount))
            return false;
    uint32_t sideChainTargets = 0;
    for (const MixerEffectDef& effect : definition.effects)
    {
        if (!EffectIsSound(definition, effect, parameterCount))
            return false;
        if (effect.type == kMixerEffectDuckVolume || effect.type == kMixerEffectReceive)
            ++sideChainTargets;
    }
    if (sideChainTargets > definition.sideChainBufferCount)
        return false;
    for (const MixerSnapshotDef& snapshot : definition.snapshots)
        if (!SnapshotIsSound(snapshot, parameterCount))
            return false;
    for (int32_t parameter : definition.exposedParameters)
        if (!InRange(parameter, parameterCount))
            return false;
    return true;
}
