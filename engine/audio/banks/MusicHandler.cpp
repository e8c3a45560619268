#include "engine/audio/banks/MusicHandler.h"

#include <climits>
#include <cmath>
#include <cstring>
#include "engine/audio/banks/ActionEventReaders.h"
#include "engine/audio/banks/BankCursor.h"
#include "engine/audio/banks/NodeReaders.h"
#include "engine/audio/banks/SharedNodeBlock.h"

using namespace AK;

namespace
{
constexpr size_t kStingerSize = 24;
constexpr size_t kTrackPlaylistItemSize = 44;
constexpr size_t kPlaylistItemSize = 30;
constexpr int kMaxPlaylistDepth = 64;

// The codec whose sources take no look-ahead.
constexpr uint32_t kLookAheadlessCodec = 16;

int64_t IntegerMsToSamples(int64_t milliseconds)
{
    return milliseconds * int64_t(kOutputSampleRate) / 1000;
}

int64_t DoubleMsToSamples(double milliseconds)
{
    const double samples = std::round(milliseconds * double(kOutputSampleRate) / 1000.0);
    return std::isfinite(samples) ? int64_t(std::clamp(samples, -9.2e18, 9.2e18)) : 0;
}

int64_t CeilingSamples(double value)
{
    const double samples = std::ceil(value);
    return std::isfinite(samples) ? int64_t(std::clamp(samples, -9.2e18, 9.2e18)) : 0;
}

double ReadDouble(BankCursor& cursor)
{
    double value = 0.0;
    cursor.Bytes(&value, 8);
    return value;
}

// Flags, shared node block, children, meter and stingers.
AKRESULT ReadMusicNodeBlock(MusicNode& node, BankCursor& cursor)
{
    const uint8_t flags = cursor.U8();
    node.SetNodeFlags(uint8_t(((flags >> 1) & 1) | (((flags >> 2) & 1) << 1) | (((flags >> 3) & 1) << 3)));
    AKRESULT result = ReadSharedNodeBlock(node, cursor, false);
    if (result == ResultSuccess)
        result = ReadChildList(node, cursor);
    if (result != ResultSuccess)
        return result;
    const double gridPeriod = ReadDouble(cursor);
    const double gridOffset = ReadDouble(cursor);
    const float tempo = cursor.F32();
    const uint8_t beatsPerBar = cursor.U8();
    const uint8_t beatValue = cursor.U8();
    const bool ownMeter = cursor.U8() != 0;
    // A tempo or beat value of 0 would divide by zero: such a node keeps no meter of its own.
    node.hasMeter = ownMeter && tempo > 0.0f && beatValue != 0;
    if (node.hasMeter)
    {
        MusicMeter& meter = node.meter;
        meter.tempo = tempo;
        meter.beatsPerBar = beatsPerBar;
        meter.beatValue = beatValue;
        meter.beatSamples = CeilingSamples(double(kOutputSampleRate) * 240.0 / (double(beatValue) * double(tempo)));
        // A tiny tempo makes a huge beat: the bar saturates rather than wrapping.
        meter.barSamples = beatsPerBar != 0 && meter.beatSamples > INT64_MAX / beatsPerBar ? INT64_MAX : meter.beatSamples * beatsPerBar;
        meter.gridPeriod = CeilingSamples(double(kOutputSampleRate) * gridPeriod / 1000.0);
        meter.gridOffset = CeilingSamples(double(kOutputSampleRate) * gridOffset / 1000.0);
    }
    const uint32_t stingers = cursor.U32();
    if (!cursor.Has(uint64_t(stingers) * kStingerSize))
        return ResultInvalidFile;
    node.stingers.assign(stingers, Stinger());
    for (Stinger& stinger : node.stingers)
        for (uint32_t& field : stinger.fields)
            field = cursor.U32();
    return cursor.Ok() ? ResultSuccess : ResultInvalidFile;
}

bool ReadIDList(BankCursor& cursor, std::vector<uint32_t>& ids)
{
    const uint32_t count = cursor.U32();
    if (!cursor.Has(uint64_t(count) * 4))
        return false;
    ids.resize(count);
    for (uint32_t& id : ids)
        id = cursor.U32();
    return true;
}

AKRESULT ReadTransitionRuleList(TransitionRuleList& list, BankCursor& cursor)
{
    list.rules.clear();
    const uint32_t count = cursor.U32();
    // A rule takes at least 8 bytes of lists and 48 of fields.
    if (!cursor.Has(uint64_t(count) * 56))
        return ResultInvalidFile;
    list.rules.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        TransitionRule rule;
        rule.index = i;
        if (!ReadIDList(cursor, rule.sources) || !ReadIDList(cursor, rule.destinations))
            return ResultInvalidFile;
        rule.sourceFields[0] = cursor.U32();
        rule.sourceFields[1] = cursor.U32();
        rule.sourceOffset = IntegerMsToSamples(cursor.I32());
        rule.sourceMode = cursor.U32() & 0x1F;
        rule.sourceField5 = cursor.U32();
        rule.sourceFlag = (cursor.U8() & 1) != 0;
        rule.destinationFields[0] = cursor.U32();
        rule.destinationFields[1] = cursor.U32();
        rule.destinationOffset = IntegerMsToSamples(cursor.I32());
        rule.destinationField4 = cursor.U32();
        rule.jumpTarget = cursor.U32();
        rule.entryMode = cursor.U16() & 0x7;
        rule.destinationField7 = cursor.U16() & 0x7;
        rule.destinationFlags[0] = (cursor.U8() & 1) != 0;
        rule.destinationFlags[1] = (cursor.U8() & 1) != 0;
        rule.hasSegment = cursor.U8() != 0;
        if (rule.hasSegment)
        {
            TransitionSegment& segment = rule.segment;
            segment.segmentID = cursor.U32();
            segment.fadeIn[0] = cursor.U32();
            segment.fadeIn[1] = cursor.U32();
            segment.fadeInOffset = IntegerMsToSamples(cursor.I32());
            segment.fadeOut[0] = cursor.U32();
            segment.fadeOut[1] = cursor.U32();
            segment.fadeOutOffset = IntegerMsToSamples(cursor.I32());
            segment.flags[0] = (cursor.U8() & 1) != 0;
            segment.flags[1] = (cursor.U8() & 1) != 0;
        }
        if (!cursor.Ok())
            return ResultInvalidFile;
        list.rules.push_back(std::move(rule));
    }
    return ResultSuccess;
}

struct PlaylistItem
{
    uint32_t segmentID, itemID, childCount, settingD;
    uint16_t settingE, settingF, settingG;
    int32_t weight;
    uint8_t groupFlag;
};

// The items in depth-first order from index; false when a group names more children than follow.
bool BuildPlaylist(const std::vector<PlaylistItem>& items, size_t& index, MusicRanSeqContainer::PlaylistNode& node, int depth)
{
    const PlaylistItem& item = items[index++];
    node.segmentID = item.segmentID;
    node.itemID = item.itemID;
    node.settingE = item.settingE;
    node.settingF = item.settingF;
    node.weight = item.weight;
    if (item.segmentID != 0)
        return true;
    node.settingD = item.settingD;
    node.settingG = item.settingG;
    node.groupFlag = item.groupFlag;
    if (depth > kMaxPlaylistDepth || item.childCount > items.size() - index)
        return false;
    node.children.resize(item.childCount);
    for (MusicRanSeqContainer::PlaylistNode& child : node.children)
    {
        if (index >= items.size() || !BuildPlaylist(items, index, child, depth + 1))
            return false;
        if (child.weight != kNeutralPlayListWeight)
            node.weighted = true;
    }
    return true;
}

IndexableObject* LookupMusic(uint32_t id)
{
    return LookupObject(ObjectFamily::Nodes, id);
}

AKRESULT ReadByKind(HierarchyObjectType kind, Node& node, BankCursor& cursor, bool reread)
{
    switch (kind)
    {
        case HierarchyObjectType::MusicSegment: return ReadMusicSegmentItem(node, cursor);
        case HierarchyObjectType::MusicTrack: return ReadMusicTrackItem(node, cursor, reread);
        case HierarchyObjectType::MusicSwitch: return ReadMusicSwitchItem(node, cursor);
        default: return ReadMusicRanSeqItem(node, cursor);
    }
}

// A track made from bank media is complete; one without (or without sources) is read again.
bool TrackWantsReread(IndexableObject& object)
{
    if (object.Kind() != HierarchyObjectType::MusicTrack)
        return false;
    const MusicTrack& track = static_cast<MusicTrack&>(object);
    for (const MediaSourceInfo& source : track.sources)
        if ((source.flags & MediaSourceInfo::kFromBankMedia) != 0)
            return false;
    return true;
}
} // namespace

AKRESULT ReadMusicSegmentItem(Node& node, BankCursor& cursor)
{
    if (!NodeKindIs(node, HierarchyObjectType::MusicSegment))
        return ResultKindClash;
    MusicSegment& segment = static_cast<MusicSegment&>(node);
    AKRESULT result = ReadMusicNodeBlock(segment, cursor);
    if (result != ResultSuccess)
        return result;
    segment.durationSamples = DoubleMsToSamples(ReadDouble(cursor));
    const uint32_t count = cursor.U32();
    if (!cursor.Has(uint64_t(count) * 16))
        return ResultInvalidFile;
    std::vector<MusicMarker> markers(count);
    for (MusicMarker& marker : markers)
    {
        marker.id = cursor.U32();
        marker.position = DoubleMsToSamples(ReadDouble(cursor));
        const uint32_t length = cursor.U32();
        if (!cursor.Has(length))
            return ResultInvalidFile;
        marker.name.assign(reinterpret_cast<const char*>(cursor.Position()), length);
        cursor.Skip(length);
    }
    segment.markers = std::move(markers);
    return cursor.Ok() ? ResultSuccess : ResultInvalidFile;
}

AKRESULT ReadMusicTrackItem(Node& node, BankCursor& cursor, bool reread)
{
    if (!NodeKindIs(node, HierarchyObjectType::MusicTrack))
        return ResultKindClash;
    MusicTrack& track = static_cast<MusicTrack&>(node);
    const uint8_t flags = cursor.U8();
    track.trackFlags = uint8_t(((flags >> 2) & 1) | (((flags >> 1) & 1) << 1) | (((flags >> 3) & 1) << 2));
    const uint32_t sources = cursor.U32();
    if (!cursor.Has(uint64_t(sources) * 14))
        return ResultInvalidFile;
    track.sources.clear();
    for (uint32_t i = 0; i < sources; ++i)
    {
        SourceDescriptor descriptor;
        const AKRESULT result = descriptor.Read(cursor);
        if (result != ResultSuccess)
            return result;
        track.sources.push_back(descriptor.ToMediaSourceInfo());
    }
    const uint32_t items = cursor.U32();
    if (!cursor.Has(uint64_t(items) * kTrackPlaylistItemSize))
        return ResultInvalidFile;
    std::vector<TrackPlaylistItem> playlist;
    for (uint32_t i = 0; i < items; ++i)
    {
        TrackPlaylistItem item;
        for (uint32_t& value : item.values)
            value = cursor.U32();
        const double p = ReadDouble(cursor), q = ReadDouble(cursor), r = ReadDouble(cursor), s = ReadDouble(cursor);
        if ((!(s > 0.0) || !(r + s - q > 0.0)) && item.values[2] == 0)
            continue;
        item.start = DoubleMsToSamples(p + q);
        item.length = DoubleMsToSamples(r + s - q);
        item.sourceLength = DoubleMsToSamples(s);
        if (item.sourceLength != 0)
        {
            item.sourceOffset = DoubleMsToSamples(q) % item.sourceLength;
            if (item.sourceOffset < 0)
                item.sourceOffset += item.sourceLength < 0 ? -item.sourceLength : item.sourceLength;
        }
        playlist.push_back(item);
    }
    track.playlist = std::move(playlist);
    if (items != 0)
        track.subTracks = cursor.U32();
    track.automations.clear();
    const uint32_t automations = cursor.U32();
    if (!cursor.Has(uint64_t(automations) * 12))
        return ResultInvalidFile;
    for (uint32_t i = 0; i < automations; ++i)
    {
        MusicTrack::ClipAutomation automation;
        automation.clipIndex = cursor.U32();
        automation.type = cursor.U32();
        const uint32_t points = cursor.U32();
        if (!cursor.Has(uint64_t(points) * 12))
            return ResultInvalidFile;
        std::vector<CurvePoint> curve(points);
        for (CurvePoint& point : curve)
        {
            point.x = float(std::round(double(cursor.F32()) * double(kOutputSampleRate)));
            point.y = cursor.F32();
            point.interpolation = cursor.U32();
        }
        automation.curve = WithEndPoints(std::move(curve));
        track.automations.push_back(std::move(automation));
    }
    AKRESULT result = ReadSharedNodeBlock(track, cursor, reread);
    if (result != ResultSuccess || reread)
        return result;
    const uint8_t type = cursor.U8();
    if (type != track.trackType)
    {
        track.hasSwitchData = false;
        track.switchData = SwitchTrackBlock();
    }
    track.trackType = type;
    if (type == 3)
    {
        SwitchTrackBlock& data = track.switchData;
        track.hasSwitchData = true;
        data.groupType = cursor.U8();
        data.groupID = cursor.U32();
        data.defaultSwitch = cursor.U32();
        if (!ReadIDList(cursor, data.switches))
            return ResultInvalidFile;
        for (uint32_t& field : data.transition)
            field = cursor.U32();
        data.transition[2] = uint32_t(IntegerMsToSamples(int32_t(data.transition[2])));
        data.transition[3] &= 0x1F;
        data.transition[7] = uint32_t(IntegerMsToSamples(int32_t(data.transition[7])));
    }
    track.lookAheadSamples = int64_t(double(IntegerMsToSamples(cursor.I32())) * TimeScaleFactor());
    for (MediaSourceInfo& source : track.sources)
        if (source.Codec() != kLookAheadlessCodec)
            source.lookAheadSamples = track.lookAheadSamples;
    return cursor.Ok() ? ResultSuccess : ResultInvalidFile;
}

AKRESULT ReadMusicSwitchItem(Node& node, BankCursor& cursor)
{
    if (!NodeKindIs(node, HierarchyObjectType::MusicSwitch))
        return ResultKindClash;
    MusicSwitchContainer& container = static_cast<MusicSwitchContainer&>(node);
    AKRESULT result = ReadMusicNodeBlock(container, cursor);
    if (result == ResultSuccess)
        result = ReadTransitionRuleList(container.transitionRules, cursor);
    if (result != ResultSuccess)
        return result;
    container.continuePlaying = cursor.U8() != 0;
    const uint32_t arguments = cursor.U32();
    if (!cursor.Has(uint64_t(arguments) * 5))
        return ResultInvalidFile;
    container.argumentIDs.resize(arguments);
    for (uint32_t& id : container.argumentIDs)
        id = cursor.U32();
    container.argumentTypes.resize(arguments);
    cursor.Bytes(container.argumentTypes.data(), arguments);
    const uint32_t treeSize = cursor.U32();
    container.treeMode = cursor.U8();
    if (!cursor.Has(treeSize) || !DecisionTreeIsWhole(cursor.Position(), treeSize, arguments))
        return ResultInvalidFile;
    container.tree.nodes.assign(cursor.Position(), cursor.Position() + treeSize);
    container.tree.depth = arguments;
    cursor.Skip(treeSize);
    return cursor.Ok() ? ResultSuccess : ResultInvalidFile;
}

AKRESULT ReadMusicRanSeqItem(Node& node, BankCursor& cursor)
{
    if (!NodeKindIs(node, HierarchyObjectType::MusicRanSeq))
        return ResultKindClash;
    MusicRanSeqContainer& container = static_cast<MusicRanSeqContainer&>(node);
    AKRESULT result = ReadMusicNodeBlock(container, cursor);
    if (result == ResultSuccess)
        result = ReadTransitionRuleList(container.transitionRules, cursor);
    if (result != ResultSuccess)
        return result;
    const uint32_t count = cursor.U32();
    if (!cursor.Has(uint64_t(count) * kPlaylistItemSize))
        return ResultInvalidFile;
    std::vector<PlaylistItem> items(count);
    for (PlaylistItem& item : items)
    {
        item.segmentID = cursor.U32();
        item.itemID = cursor.U32();
        item.childCount = cursor.U32();
        item.settingD = cursor.U32();
        item.settingE = cursor.U16();
        cursor.U16();
        item.settingF = cursor.U16();
        item.weight = cursor.I32();
        item.settingG = cursor.U16();
        cursor.U8();
        item.groupFlag = cursor.U8();
    }
    container.root = MusicRanSeqContainer::PlaylistNode();
    size_t index = 0;
    if (!items.empty() && !BuildPlaylist(items, index, container.root, 0))
        return ResultInvalidFile;
    return cursor.Ok() ? ResultSuccess : ResultInvalidFile;
}

AKRESULT MusicHandler::ReadItem(BankManager& manager, const HierarchyItemHead& head, LoadedBank& bank, uint32_t)
{
    const uint8_t type = head.objectType;
    if (type < 10 || type > 13)
        return ResultPartial;
    const uint32_t size = head.payloadSize;
    BankReader& reader = manager.Reader();
    const uint8_t* payload = reader.Fetch(size);
    if (payload == nullptr)
        return ResultFail;
    if (size < 4)
    {
        reader.ReleaseFetch();
        return ResultInvalidFile;
    }
    const HierarchyObjectType kind = static_cast<HierarchyObjectType>(type);
    const uint32_t id = LoadLE32(payload);
    AKRESULT result = ResultSuccess;
    if (IndexableObject* existing = LookupMusic(id))
    {
        // An ID that names another kind of object (a sound, say) is a clash: the item is dropped.
        if (existing->Kind() != kind)
        {
            reader.ReleaseFetch();
            existing->ReleaseObject();
            return ResultSuccess;
        }
        if (TrackWantsReread(*existing))
        {
            EngineLock lock;
            BankCursor cursor(payload + 4, size - 4);
            result = ReadMusicTrackItem(static_cast<Node&>(*existing), cursor, true);
        }
        reader.ReleaseFetch();
        if (result != ResultSuccess)
        {
            existing->ReleaseObject();
            return result == ResultKindClash ? ResultSuccess : result;
        }
        bank.objects.push_back(existing);
        return ResultSuccess;
    }
    IndexableObject* object = nullptr;
    {
        EngineLock lock;
        object = CreateObject(kind, id);
        if (object != nullptr)
        {
            BankCursor cursor(payload + 4, size - 4);
            result = ReadByKind(kind, static_cast<Node&>(*object), cursor, false);
        }
    }
    reader.ReleaseFetch();
    if (object == nullptr)
        return ResultFail;
    if (result != ResultSuccess)
    {
        object->ReleaseObject();
        return result == ResultKindClash ? ResultSuccess : result;
    }
    object->CountRead();
    bank.objects.push_back(object);
    return ResultSuccess;
}
