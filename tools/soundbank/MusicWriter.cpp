#include "tools/soundbank/MusicWriter.h"

#include <cstring>

namespace soundbank
{
namespace
{
void Double(ByteWriter& out, double value)
{
    out.Bytes(&value, 8);
}

void WriteIDs(ByteWriter& out, const std::vector<uint32_t>& ids)
{
    out.U32(uint32_t(ids.size()));
    for (uint32_t id : ids)
        out.U32(id);
}

void WriteRules(ByteWriter& out, const std::vector<TransitionRuleItem>& rules)
{
    out.U32(uint32_t(rules.size()));
    for (const TransitionRuleItem& rule : rules)
    {
        WriteIDs(out, rule.sources);
        WriteIDs(out, rule.destinations);
        out.U32(0).U32(0).I32(rule.sourceOffsetMs).U32(0).U32(0).U8(0);
        out.U32(0).U32(0).I32(rule.destinationOffsetMs).U32(0).U32(rule.jumpTarget).U16(0).U16(0).U8(0).U8(0);
        out.U8(rule.withSegment ? 1 : 0);
        if (rule.withSegment)
            out.U32(rule.segmentID).U32(0).U32(0).I32(0).U32(0).U32(0).I32(0).U8(0).U8(0);
    }
}
} // namespace

void MusicNodeItem::Write(ByteWriter& out) const
{
    out.U8(flags);
    block.Write(out);
    WriteIDs(out, children);
    Double(out, gridPeriod);
    Double(out, gridOffset);
    out.F32(tempo).U8(beatsPerBar).U8(beatValue).U8(ownMeter);
    out.U32(uint32_t(stingers.size()));
    for (const auto& stinger : stingers)
        for (uint32_t field : stinger)
            out.U32(field);
}

std::vector<uint8_t> MusicSegmentPayload(uint32_t id, const MusicNodeItem& node, double durationMs,
                                         const std::vector<std::tuple<uint32_t, double, std::string>>& markers)
{
    ByteWriter out;
    out.U32(id);
    node.Write(out);
    Double(out, durationMs);
    out.U32(uint32_t(markers.size()));
    for (const auto& [markerID, position, name] : markers)
    {
        out.U32(markerID);
        Double(out, position);
        out.U32(uint32_t(name.size())).Bytes(name.data(), name.size());
    }
    return out.Data();
}

std::vector<uint8_t> MusicTrackPayload(const MusicTrackItem& item)
{
    ByteWriter out;
    out.U32(item.id).U8(item.flags).U32(uint32_t(item.sources.size()));
    for (const SoundItem& source : item.sources)
    {
        out.U32(source.pluginID).U8(source.streamType).U32(source.sourceID).U32(source.mediaSize).U8(source.sourceBits);
        if ((source.pluginID & 0xF) == 2)
            out.U32(uint32_t(source.pluginParameters.size())).Bytes(source.pluginParameters);
    }
    out.U32(uint32_t(item.playlist.size()));
    for (const MusicTrackItem::Clip& clip : item.playlist)
    {
        out.U32(clip.a).U32(clip.b).U32(clip.c);
        Double(out, clip.p);
        Double(out, clip.q);
        Double(out, clip.r);
        Double(out, clip.s);
    }
    if (!item.playlist.empty())
        out.U32(item.subTracks);
    out.U32(uint32_t(item.automations.size()));
    for (const auto& [clip, type, points] : item.automations)
    {
        out.U32(clip).U32(type).U32(uint32_t(points.size() / 3));
        WritePoints(out, points);
    }
    item.block.Write(out);
    out.U8(item.trackType);
    if (item.trackType == 3)
    {
        out.U8(0).U32(0).U32(0).U32(0);
        for (int i = 0; i < 8; ++i)
            out.U32(0);
    }
    out.I32(item.lookAheadMs);
    return out.Data();
}

std::vector<uint8_t> MusicSwitchPayload(uint32_t id, const MusicNodeItem& node, const std::vector<TransitionRuleItem>& rules,
                                        const std::vector<std::pair<uint32_t, uint8_t>>& arguments, const std::vector<uint8_t>& tree)
{
    ByteWriter out;
    out.U32(id);
    node.Write(out);
    WriteRules(out, rules);
    out.U8(1).U32(uint32_t(arguments.size()));
    for (const auto& argument : arguments)
        out.U32(argument.first);
    for (const auto& argument : arguments)
        out.U8(argument.second);
    out.U32(uint32_t(tree.size())).U8(0).Bytes(tree);
    return out.Data();
}

std::vector<uint8_t> MusicRanSeqPayload(uint32_t id, const MusicNodeItem& node, const std::vector<TransitionRuleItem>& rules,
                                        const std::vector<MusicPlaylistEntry>& playlist)
{
    ByteWriter out;
    out.U32(id);
    node.Write(out);
    WriteRules(out, rules);
    out.U32(uint32_t(playlist.size()));
    for (const MusicPlaylistEntry& entry : playlist)
        out.U32(entry.segmentID).U32(entry.itemID).U32(entry.childCount).U32(0).U16(0).U16(0).U16(0).I32(entry.weight).U16(0).U8(0).U8(0);
    return out.Data();
}
} // namespace soundbank
