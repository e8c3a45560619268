#include "tools/soundbank/NodeBlockWriter.h"
#include <algorithm>
#include <cmath>

namespace soundbank
{
void NodeBlock::Write(ByteWriter& out) const
{
    out.U8(effectOverride).U8(static_cast<uint32_t>(effects.size()));
    if (!effects.empty())
    {
        out.U8(bypass);
        for (const EffectEntry& effect : effects)
            out.U8(effect.slot).U32(effect.effectID).U8(effect.shareSet).U8(effect.rendered);
    }
    out.U8(attachment).U32(outputBus).U32(parent).U8(nodeFlags);
    WritePropertyLists(out, properties, ranges);
    out.U8(positioning);
    uint8_t source = (positioning >> 5) & 3;
    if ((positioning & 3) == 3)
    {
        out.U8(positioning3D);
        if (source == 1 || source == 2)
        {
            out.U8(pathMode).I32(transitionTime).U32(static_cast<uint32_t>(vertices.size() / 4));
            for (size_t i = 0; i < vertices.size(); ++i)
            {
                if (i % 4 == 3)
                    out.I32(static_cast<int32_t>(vertices[i]));
                else
                    out.F32(vertices[i]);
            }
            out.U32(static_cast<uint32_t>(paths.size()));
            for (const auto& path : paths)
                out.U32(path.first).U32(path.second);
            for (size_t i = 0; i < paths.size() * 3; ++i)
                out.F32(0.5f);
        }
    }
    out.U8(auxBits);
    if ((auxBits & 8) != 0)
    {
        for (uint32_t send : sends)
            out.U32(send);
    }
    out.U32(earlyReflections);
    out.U8(limitBits).U8(virtualQueue).U16(maxInstances).U8(belowThreshold).U8(envelope);
    out.Packed(static_cast<uint32_t>(stateProperties.size()));
    for (const auto& property : stateProperties)
        out.Packed(property.first).U8(property.second).U8(0);
    out.Packed(static_cast<uint32_t>(stateGroups.size()));
    for (const StateGroupItem& group : stateGroups)
    {
        out.U32(group.groupID).U8(group.syncType).Packed(static_cast<uint32_t>(group.states.size()));
        for (const auto& state : group.states)
            out.U32(state.first).U32(state.second);
    }
    WriteCurveList(out, curves);
}

std::vector<uint8_t> ActorMixerPayload(uint32_t id, const NodeBlock& block, const std::vector<uint32_t>& children)
{
    ByteWriter out;
    out.U32(id);
    block.Write(out);
    out.U32(static_cast<uint32_t>(children.size()));
    for (uint32_t child : children)
        out.U32(child);
    return out.Data();
}
CurveEntry GameParameterVolumeCurve(uint32_t parameterID, uint32_t curveID, const std::vector<std::pair<float, float>>& gains)
{
    constexpr uint8_t kGameParameter = 0, kDecibelScaling = 2;
    constexpr uint32_t kVolumeProperty = 0, kLinear = 4;
    CurveEntry curve{parameterID, kGameParameter, 0, kVolumeProperty, curveID, kDecibelScaling, {}};
    for (const auto& [value, gain] : gains)
    {
        const float decibels = gain > 0.0f ? std::max(kSilentDecibels, 20.0f * std::log10(gain)) : kSilentDecibels;
        curve.points.insert(curve.points.end(), {value, decibels, float(kLinear)});
    }
    return curve;
}

void WriteCurveList(ByteWriter& out, const std::vector<CurveEntry>& curves)
{
    out.U16(static_cast<uint32_t>(curves.size()));
    for (const CurveEntry& curve : curves)
    {
        out.U32(curve.parameterID).U8(curve.parameterType).U8(curve.accumulation).Packed(curve.targetProperty);
        out.U32(curve.curveID).U8(curve.scaling).U16(static_cast<uint32_t>(curve.points.size() / 3));
        WritePoints(out, curve.points);
    }
}

void WritePoints(ByteWriter& out, const std::vector<float>& points)
{
    for (size_t i = 0; i < points.size(); ++i)
    {
        if (i % 3 == 2)
            out.U32(static_cast<uint32_t>(points[i]));
        else
            out.F32(points[i]);
    }
}

void WritePropertyLists(ByteWriter& out, const PropertyValues& properties, const PropertyRanges& ranges)
{
    out.U8(static_cast<uint32_t>(properties.size()));
    for (const auto& property : properties)
        out.U8(property.first);
    for (const auto& property : properties)
        out.U32(property.second);
    out.U8(static_cast<uint32_t>(ranges.size()));
    for (const auto& range : ranges)
        out.U8(range.first);
    for (const auto& range : ranges)
        out.U32(range.second.first).U32(range.second.second);
}
} // namespace soundbank
