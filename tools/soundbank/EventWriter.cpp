#include "tools/soundbank/EventWriter.h"

namespace soundbank
{
std::vector<uint8_t> ActionPayload(const ActionItem& item)
{
    ByteWriter out;
    out.U32(item.id).U16(item.type).U32(item.target).U8(item.targetIsBus);
    WritePropertyLists(out, item.properties, item.ranges);
    out.Bytes(item.kindPart);
    return out.Data();
}

std::vector<uint8_t> PlayKindPart(uint32_t bankID, uint8_t fadeCurve)
{
    ByteWriter out;
    out.U8(fadeCurve).U32(bankID);
    return out.Data();
}

std::vector<uint8_t> EventPayload(uint32_t id, const std::vector<uint32_t>& actions)
{
    ByteWriter out;
    out.U32(id).Packed(uint32_t(actions.size()));
    for (uint32_t action : actions)
        out.U32(action);
    return out.Data();
}

std::vector<uint8_t> DialogueEventPayload(const DialogueEventItem& item)
{
    ByteWriter out;
    out.U32(item.id).U8(item.probability).U32(uint32_t(item.arguments.size()));
    for (const auto& argument : item.arguments)
        out.U32(argument.first);
    for (const auto& argument : item.arguments)
        out.U8(argument.second);
    out.U32(uint32_t(item.tree.size())).U8(item.mode).Bytes(item.tree);
    WritePropertyLists(out, item.properties, item.ranges);
    return out.Data();
}

void WriteTreeNode(ByteWriter& out, uint32_t key, uint32_t audioNodeOrChildren, uint16_t weight, uint16_t probability)
{
    out.U32(key).U32(audioNodeOrChildren).U16(weight).U16(probability);
}
} // namespace soundbank
