#include "tools/soundbank/MixingWriter.h"

namespace soundbank
{
std::vector<uint8_t> BusPayload(const BusItem& item)
{
    ByteWriter out;
    out.U32(item.id).U32(item.parent);
    if (item.parent == 0)
        out.U32(item.device);
    out.U8(uint32_t(item.properties.size()));
    for (const auto& property : item.properties)
        out.U8(property.first);
    for (const auto& property : item.properties)
        out.U32(property.second);
    out.U8(0);         // positioning: none
    out.U8(0).U32(0);  // sends: none, no early reflections bus
    out.U8(item.busBits).U16(item.maxInstances).U32(item.channelConfig).U8(item.groupBits).I32(item.recoveryMs).F32(item.maxDuckVolume);
    out.U32(uint32_t(item.ducks.size()));
    for (const BusItem::Duck& duck : item.ducks)
        out.U32(duck.bus).F32(duck.volume).I32(duck.fadeOut).I32(duck.fadeIn).U8(duck.curve).U8(duck.property);
    out.U8(uint32_t(item.effects.size()));
    if (!item.effects.empty())
    {
        out.U8(item.bypass);
        for (const EffectEntry& effect : item.effects)
            out.U8(effect.slot).U32(effect.effectID).U8(effect.shareSet).U8(0);
    }
    out.U32(item.mixer).U8(item.mixerShareSet);
    out.U8(0); // attachment flags
    WriteCurveList(out, item.curves);
    out.Packed(0).Packed(0); // state group block: no properties, no groups
    return out.Data();
}

std::vector<uint8_t> EffectPayload(const EffectItem& item)
{
    ByteWriter out;
    out.U32(item.id).U32(item.pluginID).U32(uint32_t(item.parameters.size())).Bytes(item.parameters);
    out.U8(uint32_t(item.media.size()));
    for (const auto& [index, media] : item.media)
        out.U8(index).U32(media);
    WriteCurveList(out, item.curves);
    out.Packed(0).Packed(0);
    out.U16(uint32_t(item.values.size()));
    for (const auto& [property, accumulation, value] : item.values)
        out.Packed(property).U8(accumulation).F32(value);
    return out.Data();
}

std::vector<uint8_t> AttenuationPayload(const AttenuationItem& item)
{
    ByteWriter out;
    out.U32(item.id).U8(item.cone ? 1 : 0);
    if (item.cone)
        for (float value : item.cone5)
            out.F32(value);
    out.Bytes(item.curveToUse, 7).U8(uint32_t(item.curves.size()));
    for (const auto& [scaling, points] : item.curves)
    {
        out.U8(scaling).U16(uint32_t(points.size() / 3));
        WritePoints(out, points);
    }
    WriteCurveList(out, item.parameterCurves);
    return out.Data();
}

std::vector<uint8_t> StatePayload(uint32_t id, const std::vector<std::pair<uint16_t, float>>& properties)
{
    ByteWriter out;
    out.U32(id).U16(uint32_t(properties.size()));
    for (const auto& property : properties)
        out.U16(property.first);
    for (const auto& property : properties)
        out.F32(property.second);
    return out.Data();
}

std::vector<uint8_t> ModulatorPayload(uint32_t id, const PropertyValues& properties, const PropertyRanges& ranges, const std::vector<CurveEntry>& curves)
{
    ByteWriter out;
    out.U32(id);
    WritePropertyLists(out, properties, ranges);
    WriteCurveList(out, curves);
    return out.Data();
}
} // namespace soundbank
