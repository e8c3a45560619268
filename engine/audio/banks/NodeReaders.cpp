#include "engine/audio/banks/NodeReaders.h"

#include "engine/audio/banks/SharedNodeBlock.h"

using namespace AK;

bool NodeKindIs(Node& node, HierarchyObjectType expected)
{
    if (node.Kind() == expected)
        return true;
    DuplicateIdNotice(node.ID(), expected, node.Kind());
    return false;
}

bool ChildList::Read(BankCursor& cursor)
{
    const uint32_t count = cursor.U32();
    if (!cursor.Has(uint64_t(count) * 4))
        return false;
    childIDs.resize(count);
    for (uint32_t& id : childIDs)
        id = cursor.U32();
    return true;
}

// Children not loaded yet (15) join later through their own parent ID.
AKRESULT ChildList::AddTo(Node& node) const
{
    node.children.reserve(node.children.size() + childIDs.size());
    for (uint32_t id : childIDs)
    {
        const AKRESULT result = node.AddChild(id);
        if (result != ResultSuccess && result != ResultIdNotFound)
            return result;
    }
    return ResultSuccess;
}

AKRESULT ReadChildList(Node& node, BankCursor& cursor)
{
    ChildList list;
    return list.Read(cursor) ? list.AddTo(node) : ResultInvalidFile;
}

namespace
{
template<class T>
void StoreResetting(RanSeqContainer& container, T& field, T value)
{
    if (field != value)
        container.ResetPlayHistory();
    field = value;
}

AKRESULT ReadPlayList(RanSeqContainer& container, BankCursor& cursor)
{
    const uint16_t count = cursor.U16();
    if (!cursor.Has(size_t(count) * 8))
        return ResultInvalidFile;
    for (uint16_t i = 0; i < count; ++i)
    {
        const uint32_t childID = cursor.U32();
        const int32_t weight = cursor.I32();
        if (weight != kNeutralPlayListWeight)
            container.usesWeights = true;
        if (!container.sequence && container.InPlayList(childID))
            return ResultAlreadyInList;
        const AKRESULT result = container.AddPlayListEntry(childID, weight);
        if (result == ResultSuccess)
            container.ResetPlayHistory();
        else if (result != ResultIdNotFound)
            return result;
    }
    return ResultSuccess;
}

// The node under the container is linked; a node under another container is an error (2); a
// node not loaded yet stays unlinked.
AKRESULT LinkChild(Layer& layer, Layer::Associated& entry)
{
    if (entry.node != nullptr || layer.owner == nullptr)
        return ResultSuccess;
    IndexableObject* found = LookupObject(ObjectFamily::Nodes, entry.childID);
    if (found == nullptr)
        return ResultSuccess;
    Node* node = static_cast<Node*>(found);
    AKRESULT result = ResultSuccess;
    if (node->parent == layer.owner->ID())
        entry.node = node;
    else if (node->parent != 0)
        result = ResultFail;
    found->ReleaseObject();
    return result;
}

AKRESULT ReadLayerRecord(Layer& layer, BankCursor& cursor)
{
    cursor.U32(); // the layer ID, given when the layer was made
    AKRESULT result = ReadParameterCurveList(cursor, [&layer](const ParameterCurve& curve) { return layer.AddCurve(curve); });
    if (result != ResultSuccess)
        return result;
    const uint32_t crossfadeID = cursor.U32();
    const uint8_t crossfadeType = cursor.U8();
    if (crossfadeID != layer.crossfadeID)
    {
        layer.crossfadeID = crossfadeID;
        layer.crossfadeType = crossfadeType;
        for (Layer::Associated& entry : layer.children)
            if (entry.node != nullptr)
                entry.node->ParametersChanged();
    }
    const uint32_t count = cursor.U32();
    if (!cursor.Has(uint64_t(count) * 8))
        return ResultInvalidFile;
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t childID = cursor.U32();
        const uint32_t points = cursor.U32();
        if (!cursor.Has(uint64_t(points) * 12))
            return ResultInvalidFile;
        std::vector<CurvePoint> curve(points);
        for (CurvePoint& point : curve)
        {
            point.x = cursor.F32();
            point.y = cursor.F32();
            point.interpolation = cursor.U32();
        }
        Layer::Associated& entry = layer.EntryFor(childID);
        result = LinkChild(layer, entry);
        if (result != ResultSuccess)
        {
            layer.RemoveEntry(childID);
            return result;
        }
        entry.curve = WithEndPoints(std::move(curve));
        if (entry.node != nullptr)
            entry.node->ParametersChanged();
    }
    return cursor.Ok() ? ResultSuccess : ResultInvalidFile;
}
} // namespace

AKRESULT SourceDescriptor::Read(BankCursor& cursor)
{
    pluginID = cursor.U32();
    streamType = cursor.U8();
    sourceID = cursor.U32();
    mediaSize = cursor.U32();
    sourceBits = cursor.U8();
    if (!cursor.Ok())
        return ResultInvalidFile;
    const uint32_t pluginType = PluginType();
    if (pluginType > 2 || (pluginType == 1 && streamType > 2))
        return ResultFail;
    if (pluginType == 2)
    {
        const uint32_t parameterSize = cursor.U32();
        if (!cursor.Skip(parameterSize))
            return ResultInvalidFile;
    }
    return ResultSuccess;
}

MediaSourceInfo SourceDescriptor::ToMediaSourceInfo() const
{
    MediaSourceInfo source;
    source.pluginID = pluginID;
    if (PluginType() == 2)
    {
        source.plugin = true;
        source.flags = 2u << MediaSourceInfo::kKindShift;
        return source;
    }
    source.sourceID = sourceID;
    source.fileID = sourceID;
    source.mediaSize = mediaSize;
    const uint32_t kind = PluginType() == 0 ? 0 : streamType == 0 ? 3 : 1;
    source.flags = ((sourceBits & 1) != 0 ? MediaSourceInfo::kLanguageSpecific : 0) | (streamType == 1 ? MediaSourceInfo::kPrefetched : 0) |
                   (kind << MediaSourceInfo::kKindShift) | MediaSourceInfo::kFromBankMedia | ((sourceBits & 8) != 0 ? MediaSourceInfo::kKitFlag : 0);
    return source;
}

AKRESULT ReadSoundItem(Node& node, BankCursor& cursor, bool update)
{
    if (!NodeKindIs(node, HierarchyObjectType::Sound))
        return ResultKindClash;
    Sound& sound = static_cast<Sound&>(node);
    SourceDescriptor descriptor;
    const AKRESULT result = descriptor.Read(cursor);
    if (result != ResultSuccess)
        return result;
    const MediaSourceInfo source = descriptor.ToMediaSourceInfo();
    if (source.plugin)
        sound.SetPluginSource(source.pluginID);
    else
        sound.SetMediaSource(source);
    return ReadSharedNodeBlock(sound, cursor, update);
}

AKRESULT ReadRanSeqContainerItem(Node& node, BankCursor& cursor)
{
    if (!NodeKindIs(node, HierarchyObjectType::RanSeqContainer))
        return ResultKindClash;
    RanSeqContainer& container = static_cast<RanSeqContainer&>(node);
    AKRESULT result = ReadSharedNodeBlock(container, cursor, false);
    if (result != ResultSuccess)
        return result;
    container.loopCount = cursor.U16();
    const uint16_t loopMin = cursor.U16();
    const uint16_t loopMax = cursor.U16();
    container.loopModifierMin = container.loopCount != 0 ? loopMin : 0;
    container.loopModifierMax = container.loopCount != 0 ? loopMax : 0;
    container.transitionTime = cursor.F32();
    container.transitionModifierMin = cursor.F32();
    container.transitionModifierMax = cursor.F32();
    const uint16_t avoidRepeat = cursor.U16();
    const uint8_t transitionMode = cursor.U8() & 0x0F;
    const uint8_t randomMode = cursor.U8() & 0x03;
    const bool sequence = cursor.U8() == 1;
    const uint8_t flags = (cursor.U8() >> 1) & 0x0F;
    if (!cursor.Ok())
        return ResultInvalidFile;
    result = container.SetPlayListKind(sequence);
    if (result != ResultSuccess)
        return result;
    StoreResetting(container, container.avoidRepeatCount, avoidRepeat);
    StoreResetting(container, container.transitionMode, transitionMode);
    StoreResetting(container, container.randomMode, randomMode);
    // Flags of bits 1, 3 and 4 change what plays next; bit 2's does not.
    if (((container.playFlags ^ flags) & 0x0D) != 0)
        container.ResetPlayHistory();
    container.playFlags = flags;
    result = ReadChildList(container, cursor);
    if (result != ResultSuccess)
        return result;
    result = ReadPlayList(container, cursor);
    return result == ResultSuccess && !cursor.Ok() ? ResultInvalidFile : result;
}

AKRESULT ReadSwitchContainerItem(Node& node, BankCursor& cursor)
{
    if (!NodeKindIs(node, HierarchyObjectType::SwitchContainer))
        return ResultKindClash;
    SwitchContainer& container = static_cast<SwitchContainer&>(node);
    AKRESULT result = ReadSharedNodeBlock(container, cursor, false);
    if (result != ResultSuccess)
        return result;
    const uint8_t groupType = cursor.U8();
    const uint32_t groupID = cursor.U32();
    const uint32_t defaultSwitch = cursor.U32();
    const bool continuous = cursor.U8() != 0;
    if (groupID != container.groupID || groupType != container.groupType)
    {
        container.groupID = groupID;
        container.groupType = groupType;
        if (continuous || container.subscribed)
        {
            result = container.SubscribeToGroup();
            if (result != ResultSuccess)
                return result;
        }
    }
    container.defaultSwitch = defaultSwitch;
    container.continuousValidation = continuous;
    result = ReadChildList(container, cursor);
    if (result != ResultSuccess)
        return result;
    const uint32_t switches = cursor.U32();
    if (!cursor.Has(uint64_t(switches) * 8))
        return ResultInvalidFile;
    for (uint32_t i = 0; i < switches; ++i)
    {
        SwitchContainer::SwitchEntry& entry = container.EntryFor(cursor.U32());
        const uint32_t nodes = cursor.U32();
        if (!cursor.Has(uint64_t(nodes) * 4))
            return ResultInvalidFile;
        entry.nodes.resize(nodes);
        for (uint32_t& id : entry.nodes)
            id = cursor.U32();
    }
    const uint32_t parameters = cursor.U32();
    if (!cursor.Has(uint64_t(parameters) * 14))
        return ResultInvalidFile;
    for (uint32_t i = 0; i < parameters; ++i)
    {
        SwitchContainer::NodeParameters& entry = container.ParametersFor(cursor.U32());
        entry.playFlags = cursor.U8() & 0x03;
        entry.switchBehaviour = cursor.U8() & 0x07;
        entry.fadeOutTime = cursor.I32();
        entry.fadeInTime = cursor.I32();
    }
    return cursor.Ok() ? ResultSuccess : ResultInvalidFile;
}

AKRESULT ReadActorMixerItem(Node& node, BankCursor& cursor)
{
    if (!NodeKindIs(node, HierarchyObjectType::ActorMixer))
        return ResultKindClash;
    const AKRESULT result = ReadSharedNodeBlock(node, cursor, false);
    return result != ResultSuccess ? result : ReadChildList(node, cursor);
}

AKRESULT ReadLayerContainerItem(Node& node, BankCursor& cursor)
{
    if (!NodeKindIs(node, HierarchyObjectType::LayerContainer))
        return ResultKindClash;
    LayerContainer& container = static_cast<LayerContainer&>(node);
    AKRESULT result = ReadSharedNodeBlock(container, cursor, false);
    if (result == ResultSuccess)
        result = ReadChildList(container, cursor);
    if (result != ResultSuccess)
        return result;
    const uint32_t layers = cursor.U32();
    // A layer record takes at least its ID, an empty curve list, the crossfade fields and a count.
    if (!cursor.Has(uint64_t(layers) * 15))
        return ResultInvalidFile;
    for (uint32_t i = 0; i < layers; ++i)
    {
        if (!cursor.Has(4))
            return ResultInvalidFile;
        const uint32_t layerID = LoadLE32(cursor.Position());
        auto layer = std::make_unique<Layer>(layerID);
        layer->owner = &container;
        result = ReadLayerRecord(*layer, cursor);
        if (result != ResultSuccess)
            return result;
        container.layers.push_back(std::move(layer));
    }
    container.continuousValidation = cursor.U8() != 0;
    return cursor.Ok() ? ResultSuccess : ResultInvalidFile;
}
