#include "engine/audio/banks/ActionEventReaders.h"

#include <cstring>
#include <vector>
#include "engine/audio/banks/SharedNodeBlock.h"

using namespace AK;

namespace
{
constexpr uint8_t kDelayProperty = 15;
constexpr size_t kTreeNodeSize = 12;

enum class KindPart
{
    None,
    FadeExceptions,      // fade curve; exceptions
    FadeFlagsExceptions, // fade curve; flag bits; exceptions
    FadeValue,           // fade curve; value block; exceptions
    FadeBypassValue,     // fade curve; bypass-transition; value block; exceptions
    Play,
    GroupValue,          // set state, set switch
    Bypass,
    Seek,
};

KindPart PartOf(uint8_t kind)
{
    switch (kind)
    {
        case 0x01: case 0x02: case 0x03: return KindPart::FadeFlagsExceptions;
        case 0x04: return KindPart::Play;
        case 0x06: case 0x07: case 0x22: return KindPart::FadeExceptions;
        case 0x08: case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x0E: case 0x0F: case 0x20: case 0x30:
            return KindPart::FadeValue;
        case 0x12: case 0x19: return KindPart::GroupValue;
        case 0x13: case 0x14: return KindPart::FadeBypassValue;
        case 0x1A: case 0x1B: return KindPart::Bypass;
        case 0x1E: return KindPart::Seek;
        default: return KindPart::None;
    }
}

// The bits each stop, pause or resume kind keeps.
uint8_t FlagMask(uint8_t kind)
{
    return kind == 0x01 ? 0x06 : 0x07;
}

Action::ValueBlock ReadValueBlock(BankCursor& cursor)
{
    Action::ValueBlock value;
    value.method = cursor.U8();
    value.base = cursor.F32();
    value.minOffset = cursor.F32();
    value.maxOffset = cursor.F32();
    return value;
}

AKRESULT ReadExceptionList(Action& action, BankCursor& cursor)
{
    const uint32_t count = cursor.Packed();
    if (!cursor.Has(size_t(count) * 5))
        return ResultInvalidFile;
    action.exceptions.reserve(action.exceptions.size() + count);
    for (uint32_t i = 0; i < count; ++i)
    {
        Action::Exception exception;
        exception.id = cursor.U32();
        exception.isBus = cursor.U8() != 0;
        action.exceptions.push_back(exception);
    }
    return ResultSuccess;
}

AKRESULT ReadKindPart(Action& action, BankCursor& cursor)
{
    const uint8_t kind = action.KindByte();
    switch (PartOf(kind))
    {
        case KindPart::None:
            return ResultSuccess;
        case KindPart::FadeExceptions:
            action.fadeCurve = cursor.U8() & 0x1F;
            return ReadExceptionList(action, cursor);
        case KindPart::FadeFlagsExceptions:
            action.fadeCurve = cursor.U8() & 0x1F;
            action.flags = cursor.U8() & FlagMask(kind);
            return ReadExceptionList(action, cursor);
        case KindPart::FadeValue:
            action.fadeCurve = cursor.U8() & 0x1F;
            action.value = ReadValueBlock(cursor);
            return ReadExceptionList(action, cursor);
        case KindPart::FadeBypassValue:
            action.fadeCurve = cursor.U8() & 0x1F;
            action.bypassTransition = cursor.U8() != 0;
            action.value = ReadValueBlock(cursor);
            return ReadExceptionList(action, cursor);
        case KindPart::Play:
            action.fadeCurve = cursor.U8() & 0x1F;
            action.bankID = cursor.U32();
            action.readFromBank = true;
            return ResultSuccess;
        case KindPart::GroupValue:
            action.groupID = cursor.U32();
            action.valueID = cursor.U32();
            return ResultSuccess;
        case KindPart::Bypass:
            action.bypass = cursor.U8() != 0;
            action.effectMask = cursor.U8();
            return ReadExceptionList(action, cursor);
        case KindPart::Seek:
            action.flags = cursor.U8() != 0 ? 1 : 0;
            action.value.base = cursor.F32();
            action.value.minOffset = cursor.F32();
            action.value.maxOffset = cursor.F32();
            action.flags |= cursor.U8() != 0 ? 2 : 0;
            return ReadExceptionList(action, cursor);
    }
    return ResultSuccess;
}

int32_t MillisecondsToFrames(int32_t milliseconds)
{
    return int32_t(int64_t(milliseconds) * int64_t(kOutputSampleRate) / 1000);
}

// Property 15 of a block (values of valueSize bytes from the next multiple of 4 after the IDs).
void ConvertDelay(std::vector<uint8_t>& block, size_t valueSize)
{
    if (block.empty())
        return;
    const uint8_t count = block[0];
    const size_t valuesAt = (size_t(count) + 4) / 4 * 4;
    for (uint8_t i = 0; i < count; ++i)
    {
        if (block[1 + i] != kDelayProperty)
            continue;
        for (size_t part = 0; part < valueSize / 4; ++part)
        {
            uint8_t* at = block.data() + valuesAt + i * valueSize + part * 4;
            int32_t value;
            std::memcpy(&value, at, 4);
            value = MillisecondsToFrames(value);
            std::memcpy(at, &value, 4);
        }
    }
}

} // namespace

bool DecisionTreeIsWhole(const uint8_t* tree, uint32_t size, uint32_t depth)
{
    if (size % kTreeNodeSize != 0)
        return false;
    const uint32_t nodes = size / kTreeNodeSize;
    // Leaves (the last argument's level) hold audio node IDs; only inner nodes are checked.
    std::vector<uint32_t> level(nodes, 0);
    for (uint32_t n = 0; n < nodes; ++n)
    {
        if (level[n] >= depth)
            continue;
        uint16_t first;
        uint16_t count;
        std::memcpy(&first, tree + n * kTreeNodeSize + 4, 2);
        std::memcpy(&count, tree + n * kTreeNodeSize + 6, 2);
        if (count == 0)
            continue;
        if (first <= n || uint32_t(first) + count > nodes)
            return false;
        for (uint32_t child = first; child < uint32_t(first) + count; ++child)
            level[child] = level[n] + 1;
    }
    return true;
}

AKRESULT ReadActionItem(Action& action, BankCursor& cursor)
{
    if (cursor.U16() != action.actionType)
        return ResultSuccess;
    action.targetID = cursor.U32();
    action.targetIsBus = cursor.U8() != 0;
    action.properties = ReadPropertyList(cursor);
    action.ranges = ReadRangedPropertyList(cursor);
    AKRESULT result = cursor.Ok() ? ReadKindPart(action, cursor) : ResultInvalidFile;
    ConvertDelay(action.properties.block, 4);
    ConvertDelay(action.ranges.block, 8);
    return result;
}

AKRESULT ReadEventItem(Event& event, BankCursor& cursor)
{
    const uint32_t count = cursor.Packed();
    if (!cursor.Has(size_t(count) * 4))
        return ResultInvalidFile;
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t actionID = cursor.U32();
        if (actionID == 0)
            return ResultInvalidId;
        IndexableObject* found = LookupObject(ObjectFamily::Actions, actionID);
        if (found == nullptr)
            return ResultFail;
        event.Append(static_cast<Action*>(found));
    }
    return ResultSuccess;
}

AKRESULT ReadDialogueEventItem(DialogueEvent& event, BankCursor& cursor)
{
    event.probability = cursor.U8();
    const uint32_t depth = cursor.U32();
    // Group IDs and types: five bytes an argument.
    if (!cursor.Has(uint64_t(depth) * 5))
        return ResultInvalidFile;
    cursor.Skip(size_t(depth) * 5);
    const uint32_t treeSize = cursor.U32();
    event.mode = cursor.U8();
    if (!cursor.Has(treeSize) || !DecisionTreeIsWhole(cursor.Position(), treeSize, depth))
        return ResultInvalidFile;
    event.tree.nodes.assign(cursor.Position(), cursor.Position() + treeSize);
    event.tree.depth = treeSize != 0 ? depth : 0;
    cursor.Skip(treeSize);
    event.properties = ReadPropertyList(cursor);
    event.ranges = ReadRangedPropertyList(cursor);
    return cursor.Ok() ? ResultSuccess : ResultInvalidFile;
}
