#include "engine/audio/banks/SharedNodeBlock.h"
#include <algorithm>
#include <cfloat>
#include <cstring>

using namespace AK;

namespace
{
AKRESULT ReadEffectSlots(Node& node, BankCursor& cursor, bool update)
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

AKRESULT ReadAutomationPath(Node& node, BankCursor& cursor)
{
    uint8_t mode = cursor.U8();
    int32_t transition = cursor.I32();
    uint32_t vertexCount = cursor.U32();
    if (!cursor.Ok() || !cursor.Has(uint64_t(vertexCount) * 16))
        return ResultInvalidFile;
    std::vector<PathVertex> vertices(vertexCount);
    for (PathVertex& vertex : vertices)
    {
        vertex.x = cursor.F32();
        vertex.y = cursor.F32();
        vertex.z = cursor.F32();
        vertex.duration = cursor.I32();
    }
    uint32_t pathCount = cursor.U32();
    if (!cursor.Ok() || !cursor.Has(uint64_t(pathCount) * 20))
        return ResultInvalidFile;
    std::vector<std::pair<uint32_t, uint32_t>> paths(pathCount);
    for (auto& path : paths)
    {
        path.first = cursor.U32();
        path.second = cursor.U32();
    }
    std::vector<float> ranges(size_t(pathCount) * 3);
    for (float& range : ranges)
        range = cursor.F32();

    AutomationPath* target = node.EnsurePath();
    target->mode = mode;
    target->loop = (node.positioning3D & 0x40) != 0;
    target->transitionTime = transition;
    if (vertexCount != 0 && pathCount != 0)
    {
        for (const auto& path : paths)
        {
            if (path.first >= vertexCount || uint64_t(path.first) + path.second > vertexCount)
                return ResultFail;
        }
        bool same = target->paths == paths && target->vertices.size() == vertices.size()
            && std::memcmp(target->vertices.data(), vertices.data(), vertices.size() * sizeof(PathVertex)) == 0;
        if (!same)
        {
            target->vertices = std::move(vertices);
            target->paths = std::move(paths);
        }
    }
    size_t kept = target->paths.size() * 3;
    target->ranges.assign(ranges.begin(), ranges.begin() + static_cast<std::ptrdiff_t>(std::min(kept, ranges.size())));
    return ResultSuccess;
}

AKRESULT ReadPositioning(Node& node, BankCursor& cursor)
{
    uint8_t bits = cursor.U8();
    if (!cursor.Ok())
        return ResultInvalidFile;
    if ((bits & 1) == 0)
    {
        node.positioningBits = bits & 2;
        return ResultSuccess;
    }
    node.positioningBits = bits & 0x6F;
    if ((bits & 2) == 0)
        return ResultSuccess;
    node.positioning3D = cursor.U8();
    if (!cursor.Ok())
        return ResultInvalidFile;
    uint8_t source = (bits >> 5) & 3;
    if (source == 1 || source == 2)
        return ReadAutomationPath(node, cursor);
    return ResultSuccess;
}

AKRESULT ReadAuxSends(Node& node, BankCursor& cursor)
{
    uint8_t bits = cursor.U8();
    if (!cursor.Ok())
        return ResultInvalidFile;
    node.auxBits = bits;
    node.ParametersChanged();
    if ((bits & 8) != 0)
    {
        for (uint32_t& send : node.sends)
            send = cursor.U32();
        node.hasSendTable = node.hasSendTable || node.sends[0] || node.sends[1] || node.sends[2] || node.sends[3];
    }
    else if (node.hasSendTable)
    {
        std::memset(node.sends, 0, sizeof(node.sends));
    }
    node.earlyReflectionsBus = cursor.U32();
    return cursor.Ok() ? ResultSuccess : ResultInvalidFile;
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

AKRESULT ReadStateGroups(Node& node, BankCursor& cursor)
{
    uint32_t propertyCount = cursor.Packed();
    if (!cursor.Ok() || !cursor.Has(uint64_t(propertyCount) * 3))
        return ResultInvalidFile;
    if (propertyCount != 0)
    {
        node.stateProperties.assign(propertyCount, StateProperty());
        for (StateProperty& property : node.stateProperties)
        {
            property.id = static_cast<uint16_t>(cursor.Packed());
            property.accumulation = cursor.U8();
            property.flags = cursor.U8() & 1;
            node.statePropertyMask |= uint64_t(1) << (property.id % 64);
        }
    }
    uint32_t groupCount = cursor.Packed();
    if (!cursor.Ok() || !cursor.Has(uint64_t(groupCount) * 6))
        return ResultInvalidFile;
    for (uint32_t g = 0; g < groupCount; ++g)
    {
        uint32_t groupID = cursor.U32();
        uint8_t sync = cursor.U8();
        uint32_t stateCount = cursor.Packed();
        if (!cursor.Ok() || !cursor.Has(uint64_t(stateCount) * 8))
            return ResultInvalidFile;
        for (uint32_t s = 0; s < stateCount; ++s)
        {
            uint32_t stateID = cursor.U32();
            uint32_t stateObject = cursor.U32();
            AKRESULT result = node.AddStateGroupState(groupID, sync, stateID, stateObject);
            if (result != ResultSuccess)
                return result;
        }
    }
    node.stateDataSet = true;
    node.StateChanged();
    return ResultSuccess;
}

AKRESULT ReadParameterCurves(Node& node, BankCursor& cursor)
{
    return ReadParameterCurveList(cursor, [&node](const ParameterCurve& curve) { return node.AddCurve(curve); });
}
} // namespace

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
    return ReadPositioning(node, cursor);
}

AKRESULT ReadAuxSendBlock(Node& node, BankCursor& cursor)
{
    return ReadAuxSends(node, cursor);
}

AKRESULT ReadStateGroupBlock(Node& node, BankCursor& cursor)
{
    return ReadStateGroups(node, cursor);
}

AKRESULT ReadNodeCurves(Node& node, BankCursor& cursor)
{
    return ReadParameterCurves(node, cursor);
}

AKRESULT ReadParameterCurveList(BankCursor& cursor, const std::function<AKRESULT(const ParameterCurve&)>& add)
{
    uint16_t count = cursor.U16();
    for (uint16_t i = 0; i < count; ++i)
    {
        ParameterCurve curve;
        curve.parameterID = cursor.U32();
        curve.parameterType = cursor.U8();
        curve.accumulation = cursor.U8();
        curve.targetProperty = cursor.Packed();
        curve.curveID = cursor.U32();
        curve.scaling = cursor.U8();
        uint16_t points = cursor.U16();
        if (!cursor.Ok() || !cursor.Has(size_t(points) * 12))
            return ResultInvalidFile;
        curve.points.resize(points);
        for (CurvePoint& point : curve.points)
        {
            point.x = cursor.F32();
            point.y = cursor.F32();
            point.interpolation = cursor.U32();
        }
        AKRESULT result = add(curve);
        if (result != ResultSuccess)
            return result;
    }
    return cursor.Ok() ? ResultSuccess : ResultInvalidFile;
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
    AKRESULT result = ReadEffectSlots(node, cursor, update);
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
    for (auto step : {&ReadPositioning, &ReadAuxSends, &ReadAdvancedSettings, &ReadStateGroups, &ReadParameterCurves})
    {
        result = step(node, cursor);
        if (result != ResultSuccess)
            return result;
    }
    return ResultSuccess;
}
