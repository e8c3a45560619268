#include "tools/soundbank/ContainerWriter.h"

namespace soundbank
{
namespace
{
void WriteChildren(ByteWriter& out, const std::vector<uint32_t>& children)
{
    out.U32(uint32_t(children.size()));
    for (uint32_t child : children)
        out.U32(child);
}
} // namespace

std::vector<uint8_t> SoundPayload(const SoundItem& item)
{
    ByteWriter out;
    out.U32(item.id).U32(item.pluginID).U8(item.streamType).U32(item.sourceID).U32(item.mediaSize).U8(item.sourceBits);
    if ((item.pluginID & 0xF) == 2)
        out.U32(uint32_t(item.pluginParameters.size())).Bytes(item.pluginParameters);
    item.block.Write(out);
    return out.Data();
}

std::vector<uint8_t> RanSeqPayload(const RanSeqItem& item)
{
    ByteWriter out;
    out.U32(item.id);
    item.block.Write(out);
    out.U16(item.loopCount).U16(item.loopMin).U16(item.loopMax);
    out.F32(item.transitionTime).F32(item.transitionMin).F32(item.transitionMax);
    out.U16(item.avoidRepeat).U8(item.transitionMode).U8(item.randomMode).U8(item.mode).U8(item.bits);
    WriteChildren(out, item.children);
    out.U16(uint32_t(item.playList.size()));
    for (const auto& [child, weight] : item.playList)
        out.U32(child).I32(weight);
    return out.Data();
}

std::vector<uint8_t> SwitchPayload(const SwitchItem& item)
{
    ByteWriter out;
    out.U32(item.id);
    item.block.Write(out);
    out.U8(item.groupType).U32(item.groupID).U32(item.defaultSwitch).U8(item.continuous);
    WriteChildren(out, item.children);
    out.U32(uint32_t(item.switches.size()));
    for (const auto& [switchID, nodes] : item.switches)
    {
        out.U32(switchID);
        WriteChildren(out, nodes);
    }
    out.U32(uint32_t(item.parameters.size()));
    for (const SwitchItem::Parameters& p : item.parameters)
        out.U32(p.nodeID).U8(p.playBits).U8(p.behaviour).I32(p.fadeOut).I32(p.fadeIn);
    return out.Data();
}

std::vector<uint8_t> LayerContainerPayload(uint32_t id, const NodeBlock& block, const std::vector<uint32_t>& children,
                                           const std::vector<LayerItem>& layers, uint8_t continuous)
{
    ByteWriter out;
    out.U32(id);
    block.Write(out);
    WriteChildren(out, children);
    out.U32(uint32_t(layers.size()));
    for (const LayerItem& layer : layers)
    {
        out.U32(layer.layerID);
        WriteCurveList(out, layer.curves);
        out.U32(layer.crossfadeID).U8(layer.crossfadeType).U32(uint32_t(layer.children.size()));
        for (const auto& [child, points] : layer.children)
        {
            out.U32(child).U32(uint32_t(points.size() / 3));
            WritePoints(out, points);
        }
    }
    out.U8(continuous);
    return out.Data();
}
} // namespace soundbank
