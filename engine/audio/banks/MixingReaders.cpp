#include "engine/audio/banks/MixingReaders.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include "engine/audio/banks/SharedNodeBlock.h"

using namespace AK;

namespace
{
constexpr uint32_t kStandardChannelConfig = 1;
constexpr uint32_t kStandardChannelMask = 0x3FF3F;
constexpr uint8_t kNoCurve = 0xFF;
constexpr float kFullDegreesToHalfRadians = 0.008726647f;

uint32_t KeptChannelConfig(uint32_t config)
{
    if (((config >> 8) & 0xF) != kStandardChannelConfig)
        return config;
    const uint32_t mask = (config >> 12) & kStandardChannelMask;
    return uint32_t(std::popcount(mask)) | (kStandardChannelConfig << 8) | (mask << 12);
}

int32_t RecoveryFrames(int32_t milliseconds)
{
    const int64_t frames = int64_t(milliseconds) * int64_t(kOutputSampleRate) / 1000;
    return frames > int64_t(kOutputBufferFrames) ? int32_t(std::min<int64_t>(frames, INT32_MAX)) : 0;
}

AKRESULT ReadBusEffectSlotList(Bus& bus, BankCursor& cursor)
{
    bus.SetEffectOverride(true);
    const uint8_t count = cursor.U8();
    AKRESULT result = ResultSuccess;
    if (count != 0)
    {
        const uint8_t bypass = cursor.U8();
        if (!cursor.Has(size_t(count) * 7))
            return ResultInvalidFile;
        for (uint8_t i = 0; i < count; ++i)
        {
            const uint8_t slot = cursor.U8();
            const uint32_t effectID = cursor.U32();
            const bool shareSet = cursor.U8() != 0;
            cursor.U8();
            if (effectID != 0 && result == ResultSuccess)
                result = bus.AttachEffect(slot, effectID, shareSet);
        }
        bus.SetBypass(bypass, 0xFF);
    }
    bus.mixerPluginID = cursor.U32();
    bus.mixerIsShareSet = cursor.U8() != 0;
    return result;
}

bool ReadPoints(BankCursor& cursor, uint32_t count, std::vector<CurvePoint>& points)
{
    if (!cursor.Has(uint64_t(count) * 12))
        return false;
    points.resize(count);
    for (CurvePoint& point : points)
    {
        point.x = cursor.F32();
        point.y = cursor.F32();
        point.interpolation = cursor.U32();
    }
    return true;
}

// A later curve of the same target and curve ID replaces the earlier one; points gain end points.
AKRESULT KeepCurves(std::vector<ParameterCurve>& kept, BankCursor& cursor)
{
    return ReadParameterCurveList(cursor, [&kept](const ParameterCurve& curve) {
        kept.erase(std::remove_if(kept.begin(), kept.end(),
                                  [&curve](const ParameterCurve& old) {
                                      return old.targetProperty == curve.targetProperty && old.curveID == curve.curveID;
                                  }),
                   kept.end());
        ParameterCurve copy = curve;
        copy.targetProperty &= 0xFFFF;
        copy.points = WithEndPoints(curve.points);
        kept.push_back(std::move(copy));
        return ResultSuccess;
    });
}
} // namespace

AKRESULT ReadBusItem(Bus& bus, BankCursor& cursor)
{
    if (bus.Kind() != HierarchyObjectType::AudioBus && bus.Kind() != HierarchyObjectType::AuxBus)
    {
        DuplicateIdNotice(bus.ID(), HierarchyObjectType::AudioBus, bus.Kind());
        return ResultKindClash;
    }
    const uint32_t parentID = cursor.U32();
    if (parentID != 0)
    {
        IndexableObject* parent = LookupObject(ObjectFamily::Buses, parentID);
        if (parent == nullptr)
            return ResultFail;
        const AKRESULT added = static_cast<Bus*>(parent)->AddChildBus(&bus);
        parent->ReleaseObject();
        if (added != ResultSuccess)
            return added;
    }
    else
    {
        bus.deviceShareSetID = cursor.U32();
    }
    bus.SetProperties(ReadPropertyList(cursor));
    AKRESULT result = ReadPositioningBlock(bus, cursor);
    if (result == ResultSuccess)
        result = ReadAuxSendBlock(bus, cursor);
    if (result != ResultSuccess)
        return result;
    bus.busBits = cursor.U8() & 0x0F;
    bus.backgroundMusic = (bus.busBits & 8) != 0;
    bus.advancedSettings.maxInstances = cursor.U16() & 0x3FF;
    ++bus.limiterRefreshes;
    const uint32_t config = KeptChannelConfig(cursor.U32());
    if (config != bus.channelConfig)
        ++bus.channelConfigChanges;
    bus.channelConfig = config;
    const uint8_t groupBits = cursor.U8();
    bus.overrideParentGroup = (groupBits & 1) != 0;
    bus.busFlag = (groupBits & 2) != 0;
    bus.recoveryFrames = RecoveryFrames(cursor.I32());
    bus.maxDuckVolume = cursor.F32();
    const uint32_t ducks = cursor.U32();
    if (!cursor.Has(uint64_t(ducks) * 18))
        return ResultInvalidFile;
    for (uint32_t i = 0; i < ducks; ++i)
    {
        DuckEntry duck;
        duck.busID = cursor.U32();
        duck.volume = cursor.F32();
        duck.fadeOutTime = cursor.I32();
        duck.fadeInTime = cursor.I32();
        duck.fadeCurve = cursor.U8();
        duck.targetProperty = cursor.U8();
        bus.ducks.push_back(duck);
    }
    result = ReadBusEffectSlotList(bus, cursor);
    if (result != ResultSuccess)
        return result;
    bus.SetAttachmentOverride((cursor.U8() & 1) != 0);
    result = ReadNodeCurves(bus, cursor);
    if (result == ResultSuccess)
        result = ReadStateGroupBlock(bus, cursor);
    if (result != ResultSuccess)
        return result;
    if (!cursor.Ok())
        return ResultInvalidFile;
    if (bus.parentBus != nullptr)
    {
        bus.deviceShareSetID = bus.parentBus->deviceShareSetID;
        return ResultSuccess;
    }
    EngineLock lock;
    std::vector<Bus*>& topLevel = TopLevelBusList();
    if (std::find(topLevel.begin(), topLevel.end(), &bus) == topLevel.end())
        topLevel.push_back(&bus);
    return ResultSuccess;
}

AKRESULT ReadEffectItem(EffectObject& effect, BankCursor& cursor)
{
    const uint32_t pluginID = cursor.U32();
    const uint32_t parameterSize = cursor.U32();
    if (!cursor.Has(parameterSize))
        return ResultInvalidFile;
    if (const AKRESULT result = effect.SetPlugin(pluginID, cursor.Position(), parameterSize); result != ResultSuccess)
        return result;
    cursor.Skip(parameterSize);
    const uint8_t media = cursor.U8();
    if (!cursor.Has(size_t(media) * 5))
        return ResultInvalidFile;
    for (uint8_t i = 0; i < media; ++i)
    {
        const uint8_t index = cursor.U8();
        const uint32_t mediaID = cursor.U32();
        auto same = std::find_if(effect.media.begin(), effect.media.end(), [index](const auto& entry) { return entry.first == index; });
        if (same != effect.media.end())
            same->second = mediaID;
        else
            effect.media.emplace_back(index, mediaID);
    }
    AKRESULT result = KeepCurves(effect.curves, cursor);
    if (result == ResultSuccess)
        result = ReadStateGroupBlock(effect, cursor);
    if (result != ResultSuccess)
        return result;
    const uint16_t values = cursor.U16();
    if (!cursor.Has(size_t(values) * 6))
        return ResultInvalidFile;
    effect.propertyValues.reserve(values);
    for (uint16_t i = 0; i < values; ++i)
    {
        EffectObject::PropertyValue value;
        value.id = uint16_t(cursor.Packed());
        value.accumulation = cursor.U8();
        value.value = cursor.F32();
        effect.propertyValues.push_back(value);
    }
    return cursor.Ok() ? ResultSuccess : ResultInvalidFile;
}

AKRESULT ReadAttenuationItem(Attenuation& attenuation, BankCursor& cursor)
{
    attenuation.coneEnabled = cursor.U8() != 0;
    if (attenuation.coneEnabled)
    {
        attenuation.coneInsideAngle = cursor.F32() * kFullDegreesToHalfRadians;
        attenuation.coneOutsideAngle = cursor.F32() * kFullDegreesToHalfRadians;
        attenuation.coneOutsideVolume = cursor.F32();
        attenuation.coneLowPass = cursor.F32();
        attenuation.coneHighPass = cursor.F32();
    }
    cursor.Bytes(attenuation.curveToUse, 7);
    const uint8_t count = cursor.U8();
    if (!cursor.Ok())
        return ResultInvalidFile;
    if (count == 0)
        return ResultFail;
    // The kit indexes its curves by these without checking them.
    for (uint8_t index : attenuation.curveToUse)
        if (index != kNoCurve && index >= count)
            return ResultInvalidFile;
    attenuation.curves.assign(count, AttenuationCurve());
    for (uint8_t i = 0; i < count; ++i)
    {
        AttenuationCurve& curve = attenuation.curves[i];
        curve.scaling = cursor.U8();
        const uint16_t points = cursor.U16();
        if (!cursor.Ok())
            return ResultInvalidFile;
        if (points == 0)
            return ResultInvalidParameter;
        std::vector<CurvePoint> read;
        if (!ReadPoints(cursor, points, read))
            return ResultInvalidFile;
        curve.points = WithEndPoints(std::move(read));
        const bool volume = std::find(attenuation.curveToUse, attenuation.curveToUse + 3, i) != attenuation.curveToUse + 3;
        if (volume && curve.scaling == 0)
            curve.scaling = 4;
        else if (volume && curve.scaling == 2)
        {
            curve.scaling = 0;
            for (CurvePoint& point : curve.points)
                point.y += 1.0f;
        }
    }
    const AKRESULT result = KeepCurves(attenuation.parameterCurves, cursor);
    return result == ResultSuccess && !cursor.Ok() ? ResultInvalidFile : result;
}

AKRESULT ReadStateItem(StateObject& state, BankCursor& cursor)
{
    const uint16_t count = cursor.U16();
    if (!cursor.Has(size_t(count) * 6))
        return ResultInvalidFile;
    state.properties.clear();
    if (count == 0)
        return ResultSuccess;
    const size_t valuesAt = 4 * (size_t(count) / 2) + 4;
    state.properties.assign(valuesAt + size_t(count) * 4, 0);
    std::memcpy(state.properties.data(), &count, 2);
    cursor.Bytes(state.properties.data() + 2, size_t(count) * 2);
    cursor.Bytes(state.properties.data() + valuesAt, size_t(count) * 4);
    return ResultSuccess;
}

AKRESULT ReadModulatorItem(Modulator& modulator, BankCursor& cursor)
{
    modulator.properties = ReadPropertyList(cursor);
    modulator.ranges = ReadRangedPropertyList(cursor);
    if (!cursor.Ok())
        return ResultInvalidFile;
    return ReadParameterCurveList(cursor, [&modulator](const ParameterCurve& curve) {
        if (curve.targetProperty < 32)
            modulator.propertyMask |= 1u << curve.targetProperty;
        return modulator.AddCurve(curve);
    });
}
