#include "engine/audio/banks/SharedNodeBlock.h"
#include <algorithm>
#include <cfloat>
#include <cstring>

using namespace AK;

namespace
{
AKRESULT ReadEffectSlotList(Node& node, BankCursor& cursor, bool update)
{
    uint8_t override = cursor.U8();
    if (!update)
        node.SetEffectOverride(override != 0);
    uint8_t count = cursor.U8();
    if (count == 0)
        return ResultSuccess;
    uint8_t bypass = cursor.U8();
    AKRESULT result = ResultSuccess;
    for (uint8_t i = 0; i < count && result == ResultSuccess; ++i)
    {
        uint8_t slot = cursor.U8();
        uint32_t effectID = cursor.U32();
        bool shareSet = cursor.U8() != 0;
        bool rendered = cursor.U8() != 0;
        if (!cursor.Ok())
            return ResultInvalidFile;
        node.SetSlotRendered(slot, rendered);
        if (!update && effectID != 0 && !rendered)
            result = node.AttachEffect(slot, effectID, shareSet);
    }
    if (update)
        return result;
    AKRESULT bypassResult = node.SetBypass(bypass, 0xFF);
    return result != ResultSuccess ? result : bypassResult;
}

AKRESULT ReadOutputAndParent(Node& node, BankCursor& cursor)
{
    uint32_t busID = cursor.U32();
    if (!cursor.Ok())
        return ResultInvalidFile;
    if (busID != 0)
    {
        IndexableObject* bus = LookupObject(ObjectFamily::Buses, busID);
        if (bus == nullptr)
            return ResultFail;
        AKRESULT result = static_cast<Bus*>(bus)->AddChild(&node);
        bus->ReleaseObject();
        if (result != ResultSuccess)
            return result;
    }
    uint32_t parentID = cursor.U32();
    if (!cursor.Ok())
        return ResultInvalidFile;
    node.parent = parentID;
    // A parent that comes later in the bank adds this node through its own child list.
    if (parentID == 0)
        return ResultSuccess;
    IndexableObject* parent = LookupObject(ObjectFamily::Nodes, parentID);
    if (parent == nullptr)
        return ResultSuccess;
    AKRESULT result = static_cast<Node*>(parent)->AddChild(node.ID());
    parent->ReleaseObject();
    return result;
}

AKRESULT ReadAdvancedSettings(Node& node, BankCursor& cursor)
{
    AdvancedSettingsBlock& settings = node.advancedSettings;
    settings.limitBits = cursor.U8();
    settings.virtualQueueBehaviour = cursor.U8() & 7;
    settings.maxInstances = cursor.U16() & 0x3FF;
    settings.belowThresholdBehaviour = cursor.U8();
    settings.envelopeBits = cursor.U8();
    if (!cursor.Ok())
        return ResultInvalidFile;
    ++node.limiterRefreshes;
    node.ParametersChanged();
    return ResultSuccess;
}

AKRESULT ReadParameterCurves(Node& node, BankCursor& cursor)
{
    return ReadParameterCurveList(cursor, [&node](const ParameterCurve& curve) { return node.AddCurve(curve); });
}
} // namespace

bool AutomationPathBlock::Read(BankCursor& cursor)
{
    mode = cursor.U8();
    transitionTime = cursor.I32();
    const uint32_t vertexCount = cursor.U32();
    if (!cursor.Ok() || !cursor.Has(uint64_t(vertexCount) * 16))
        return false;
    vertices.resize(vertexCount);
    for (PathVertex& vertex : vertices)
    {
        vertex.x = cursor.F32();
        vertex.y = cursor.F32();
        vertex.z = cursor.F32();
        vertex.duration = cursor.I32();
    }
    const uint32_t pathCount = cursor.U32();
    if (!cursor.Ok() || !cursor.Has(uint64_t(pathCount) * 20))
        return false;
    paths.resize(pathCount);
    for (auto& path : paths)
    {
        path.first = cursor.U32();
        path.second = cursor.U32();
    }
    ranges.resize(size_t(pathCount) * 3);
    for (float& range : ranges)
        range = cursor.F32();
    return cursor.Ok();
}

// The kit keeps the path only when it differs from the one it has.
AKRESULT AutomationPathBlock::ApplyTo(Node& node) const
{
    AutomationPath* target = node.EnsurePath();
    target->mode = mode;
    target->loop = (node.positioning3D & 0x40) != 0;
    target->transitionTime = transitionTime;
    if (!vertices.empty() && !paths.empty())
    {
        for (const auto& path : paths)
        {
            if (path.first >= vertices.size() || uint64_t(path.first) + path.second > vertices.size())
                return ResultFail;
        }
        bool same = target->paths == paths && target->vertices.size() == vertices.size()
            && std::memcmp(target->vertices.data(), vertices.data(), vertices.size() * sizeof(PathVertex)) == 0;
        if (!same)
        {
            target->vertices = vertices;
            target->paths = paths;
        }
    }
    size_t kept = target->paths.size() * 3;
    target->ranges.assign(ranges.begin(), ranges.begin() + static_cast<std::ptrdiff_t>(std::min(kept, ranges.size())));
    return ResultSuccess;
}

bool PositioningBlock::Read(BankCursor& cursor)
{
    bits = cursor.U8();
    if (!cursor.Ok())
        return false;
    if ((bits & 3) != 3)
        return true;
    bits3D = cursor.U8();
    const uint8_t source = (bits >> 5) & 3;
    hasPath = source == 1 || source == 2;
    return cursor.Ok() && (!hasPath || path.Read(cursor));
}

// Without the override bit only the 3D bit counts; the 3D byte and the path need both bits.
AKRESULT PositioningBlock::ApplyTo(Node& node) const
{
    if ((bits & 1) == 0)
    {
        node.positioningBits = bits & 2;
        return ResultSuccess;
    }
    node.positioningBits = bits & 0x6F;
    if ((bits & 2) == 0)
        return ResultSuccess;
    node.positioning3D = bits3D;
    return hasPath ? path.ApplyTo(node) : ResultSuccess;
}

bool AuxSendBlock::Read(BankCursor& cursor)
{
    bits = cursor.U8();
    if ((bits & 8) != 0)
        for (uint32_t& send : sends)
            send = cursor.U32();
    earlyReflectionsBus = cursor.U32();
    return cursor.Ok();
}

void AuxSendBlock::ApplyTo(Node& node) const
{
    node.auxBits = bits;
    node.ParametersChanged();
    if ((bits & 8) != 0)
    {
        std::memcpy(node.sends, sends, sizeof(node.sends));
        node.hasSendTable = node.hasSendTable || sends[0] || sends[1] || sends[2] || sends[3];
    }
    else if (node.hasSendTable)
    {
        std::memset(node.sends, 0, sizeof(node.sends));
    }
    node.earlyReflectionsBus = earlyReflectionsBus;
}

bool StateGroupBlock::Read(BankCursor& cursor)
{
    const uint32_t propertyCount = cursor.Packed();
    if (!cursor.Ok() || !cursor.Has(uint64_t(propertyCount) * 3))
        return false;
    properties.assign(propertyCount, StateProperty());
    for (StateProperty& property : properties)
    {
        property.id = static_cast<uint16_t>(cursor.Packed());
        property.accumulation = cursor.U8();
        property.flags = cursor.U8() & 1;
    }
    const uint32_t groupCount = cursor.Packed();
    if (!cursor.Ok() || !cursor.Has(uint64_t(groupCount) * 6))
        return false;
    groups.resize(groupCount);
    for (StateGroupEntry& group : groups)
    {
        group.groupID = cursor.U32();
        group.syncType = cursor.U8();
        const uint32_t stateCount = cursor.Packed();
        if (!cursor.Ok() || !cursor.Has(uint64_t(stateCount) * 8))
            return false;
        group.states.resize(stateCount);
        for (auto& [stateID, stateObject] : group.states)
        {
            stateID = cursor.U32();
            stateObject = cursor.U32();
        }
    }
    return cursor.Ok();
}

AKRESULT StateGroupBlock::ApplyTo(Node& node) const
{
    if (!properties.empty())
    {
        node.stateProperties = properties;
        for (const StateProperty& property : properties)
            node.statePropertyMask |= uint64_t(1) << (property.id % 64);
    }
    for (const StateGroupEntry& group : groups)
    {
        for (const auto& [stateID, stateObject] : group.states)
        {
            AKRESULT result = node.AddStateGroupState(group.groupID, group.syncType, stateID, stateObject);
            if (result != ResultSuccess)
                return result;
        }
    }
    node.stateDataSet = true;
    node.StateChanged();
    return ResultSuccess;
}

std::vector<CurvePoint> WithEndPoints(std::vector<CurvePoint> points)
{
    constexpr uint32_t kEndPointInterpolation = 9;
    if (points.empty())
        return points;
    const CurvePoint low{-FLT_MAX, points.front().y, kEndPointInterpolation};
    const CurvePoint high{FLT_MAX, points.back().y, kEndPointInterpolation};
    points.insert(points.begin(), low);
    points.push_back(high);
    return points;
}

AKRESULT ReadPositioningBlock(Node& node, BankCursor& cursor)
{
    PositioningBlock block;
    return block.Read(cursor) ? block.ApplyTo(node) : ResultInvalidFile;
}

AKRESULT ReadAuxSendBlock(Node& node, BankCursor& cursor)
{
    AuxSendBlock block;
    if (!block.Read(cursor))
        return ResultInvalidFile;
    block.ApplyTo(node);
    return ResultSuccess;
}

AKRESULT ReadStateGroupBlock(Node& node, BankCursor& cursor)
{
    StateGroupBlock block;
    return block.Read(cursor) ? block.ApplyTo(node) : ResultInvalidFile;
}

AKRESULT ReadNodeCurves(Node& node, BankCursor& cursor)
{
    return ReadParameterCurves(node, cursor);
}

bool ParameterCurveList::Read(BankCursor& cursor)
{
    const uint16_t count = cursor.U16();
    curves.resize(count);
    for (ParameterCurve& curve : curves)
    {
        curve.parameterID = cursor.U32();
        curve.parameterType = cursor.U8();
        curve.accumulation = cursor.U8();
        curve.targetProperty = cursor.Packed();
        curve.curveID = cursor.U32();
        curve.scaling = cursor.U8();
        const uint16_t points = cursor.U16();
        if (!cursor.Ok() || !cursor.Has(size_t(points) * 12))
            return false;
        curve.points.resize(points);
        for (CurvePoint& point : curve.points)
        {
            point.x = cursor.F32();
            point.y = cursor.F32();
            point.interpolation = cursor.U32();
        }
    }
    return cursor.Ok();
}

AKRESULT ReadParameterCurveList(BankCursor& cursor, const std::function<AKRESULT(const ParameterCurve&)>& add)
{
    ParameterCurveList list;
    if (!list.Read(cursor))
        return ResultInvalidFile;
    for (const ParameterCurve& curve : list.curves)
    {
        const AKRESULT result = add(curve);
        if (result != ResultSuccess)
            return result;
    }
    return ResultSuccess;
}

namespace
{
template<class List, size_t ValueSize>
List ReadPropertyBlock(BankCursor& cursor)
{
    List list;
    uint8_t count = cursor.U8();
    if (count == 0 || !cursor.Has(size_t(count) * (1 + ValueSize)))
        return list;
    size_t valuesAt = (size_t(count) + 4) / 4 * 4;
    list.block.assign(valuesAt + size_t(count) * ValueSize, 0);
    list.block[0] = count;
    cursor.Bytes(list.block.data() + 1, count);
    cursor.Bytes(list.block.data() + valuesAt, size_t(count) * ValueSize);
    return list;
}
} // namespace

PropertyList ReadPropertyList(BankCursor& cursor)
{
    return ReadPropertyBlock<PropertyList, 4>(cursor);
}

RangedPropertyList ReadRangedPropertyList(BankCursor& cursor)
{
    return ReadPropertyBlock<RangedPropertyList, 8>(cursor);
}

AKRESULT ReadSharedNodeBlock(Node& node, BankCursor& cursor, bool update)
{
    AKRESULT result = ReadEffectSlotList(node, cursor, update);
    if (update || result != ResultSuccess)
        return result;
    node.SetAttachmentOverride((cursor.U8() & 1) != 0);
    result = ReadOutputAndParent(node, cursor);
    if (result != ResultSuccess)
        return result;
    uint8_t flags = cursor.U8();
    uint8_t before = node.nodeFlags;
    node.SetNodeFlags(flags);
    if (((before ^ flags) & 3) != 0)
        node.ParametersChanged();
    node.SetProperties(ReadPropertyList(cursor));
    node.SetRanges(ReadRangedPropertyList(cursor));
    if (!cursor.Ok())
        return ResultInvalidFile;
    for (auto step : {&ReadPositioningBlock, &ReadAuxSendBlock, &ReadAdvancedSettings, &ReadStateGroupBlock, &ReadParameterCurves})
    {
        result = step(node, cursor);
        if (result != ResultSuccess)
            return result;
    }
    return ResultSuccess;
}
