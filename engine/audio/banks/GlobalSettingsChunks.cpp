#include "engine/audio/banks/GlobalSettingsChunks.h"
#include <string>
#include <vector>
#include "engine/audio/banks/BankCursor.h"
#include "engine/audio/banks/BankManager.h"

using namespace AK;

namespace
{
// The whole payload in one block, or null when the data cannot hold it.
const uint8_t* FetchPayload(BankReader& reader, uint32_t size)
{
    if (size > reader.BytesLeft())
        return nullptr;
    return reader.Fetch(size);
}

struct FetchScope
{
    explicit FetchScope(BankReader& r) : reader(r) {}
    ~FetchScope() { reader.ReleaseFetch(); }
    FetchScope(const FetchScope&) = delete;
    FetchScope& operator=(const FetchScope&) = delete;
    BankReader& reader;
};

AKRESULT ReadCurvePoints(BankCursor& cursor, uint32_t count, std::vector<CurvePoint>& points)
{
    if (!cursor.Has(size_t(count) * 12))
        return ResultReadError;
    points.resize(count);
    for (CurvePoint& point : points)
    {
        point.x = cursor.F32();
        point.y = cursor.F32();
        point.interpolation = cursor.U32();
    }
    return ResultSuccess;
}

AKRESULT ReadStateGroupSettings(BankCursor& cursor)
{
    uint32_t groups = cursor.U32();
    for (uint32_t g = 0; g < groups && cursor.Ok(); ++g)
    {
        uint32_t groupID = cursor.U32();
        uint32_t defaultTime = cursor.U32();
        uint32_t transitions = cursor.U32();
        if (!cursor.Ok())
            break;
        AKRESULT result = RegisterStateGroup(groupID);
        if (result == ResultSuccess)
            result = SetDefaultTransitionTime(groupID, defaultTime);
        for (uint32_t t = 0; t < transitions && result == ResultSuccess && cursor.Ok(); ++t)
        {
            uint32_t from = cursor.U32();
            uint32_t to = cursor.U32();
            uint32_t time = cursor.U32();
            if (cursor.Ok())
                result = AddStateTransition(groupID, from, to, time);
        }
        if (result != ResultSuccess)
            return result;
    }
    return cursor.Ok() ? ResultSuccess : ResultReadError;
}

AKRESULT ReadSwitchGroups(BankCursor& cursor)
{
    uint32_t groups = cursor.U32();
    for (uint32_t g = 0; g < groups && cursor.Ok(); ++g)
    {
        uint32_t switchGroup = cursor.U32();
        uint32_t parameter = cursor.U32();
        uint8_t type = cursor.U8();
        uint32_t count = cursor.U32();
        std::vector<CurvePoint> points;
        if (!cursor.Ok() || ReadCurvePoints(cursor, count, points) != ResultSuccess)
            return ResultReadError;
        AKRESULT result = MapSwitchToGameParameter(switchGroup, parameter, type, points.data(), count);
        if (result != ResultSuccess)
            return result;
    }
    return cursor.Ok() ? ResultSuccess : ResultReadError;
}

AKRESULT ReadGameParameters(BankCursor& cursor)
{
    uint32_t count = cursor.U32();
    for (uint32_t i = 0; i < count && cursor.Ok(); ++i)
    {
        uint32_t id = cursor.U32();
        float value = cursor.F32();
        uint32_t rampType = cursor.U32();
        float up = cursor.F32();
        float down = cursor.F32();
        uint8_t builtIn = cursor.U8();
        if (!cursor.Ok())
            break;
        AKRESULT result = SetGameParameterDefault(id, value);
        if (result == ResultSuccess)
            result = SetGameParameterRamp(id, rampType, up, down);
        if (result == ResultSuccess && builtIn != 0)
            result = BindBuiltInParameter(id, builtIn);
        if (result != ResultSuccess)
            return result;
    }
    return cursor.Ok() ? ResultSuccess : ResultReadError;
}

AKRESULT ReadAcousticTextures(BankCursor& cursor)
{
    uint32_t count = cursor.U32();
    for (uint32_t i = 0; i < count && cursor.Ok(); ++i)
    {
        uint32_t id = cursor.U32();
        float values[6];
        for (float& value : values)
            value = cursor.F32();
        if (!cursor.Ok())
            break;
        AKRESULT result = AddAcousticTexture(id, values);
        if (result != ResultSuccess)
            return result;
    }
    return cursor.Ok() ? ResultSuccess : ResultReadError;
}
} // namespace

AKRESULT ReadBankNamesChunk(BankManager& manager, uint32_t size)
{
    BankReader& reader = manager.Reader();
    uint32_t remaining = size;
    while (remaining > 0)
    {
        uint32_t group[2];
        if (remaining < 8)
            return ResultInvalidFile;
        AKRESULT result = reader.ReadExact(group, 8);
        if (result != ResultSuccess)
            return result;
        remaining -= 8;
        for (uint32_t i = 0; i < group[1]; ++i)
        {
            uint32_t bankID = 0;
            uint8_t length = 0;
            if (remaining < 5u)
                return ResultInvalidFile;
            result = reader.ReadExact(&bankID, 4);
            if (result == ResultSuccess)
                result = reader.ReadExact(&length, 1);
            if (result != ResultSuccess)
                return result;
            if (remaining - 5u < length)
                return ResultInvalidFile;
            remaining -= 5u + length;
            if (manager.BankName(bankID) != nullptr)
            {
                uint32_t skipped = 0;
                result = reader.Skip(length, &skipped);
                if (result != ResultSuccess || skipped != length)
                    return ResultReadError;
                continue;
            }
            std::string name(length, '\0');
            result = reader.ReadExact(name.data(), length);
            if (result != ResultSuccess)
                return result;
            result = manager.AddBankName(bankID, name + ".bnk");
            if (result != ResultSuccess)
                return result;
        }
    }
    return ResultSuccess;
}

AKRESULT ReadGlobalSettingsChunk(BankReader& reader, uint32_t size)
{
    if (size == 0)
        return ResultSuccess;
    const uint8_t* payload = FetchPayload(reader, size);
    if (payload == nullptr)
        return ResultReadError;
    FetchScope fetch(reader);
    EngineLock lock;
    BankCursor cursor(payload, size);
    float threshold = cursor.F32();
    uint16_t maxVoices = cursor.U16();
    uint16_t atRisk = cursor.U16();
    if (!cursor.Ok())
        return ResultReadError;
    // The kit refuses values outside its ranges; the bank loads all the same.
    SetVolumeThreshold(threshold, 2);
    SetMaxVoices(maxVoices, atRisk, 2);
    AKRESULT result = ReadStateGroupSettings(cursor);
    if (result == ResultSuccess)
        result = ReadSwitchGroups(cursor);
    if (result == ResultSuccess)
        result = ReadGameParameters(cursor);
    if (result == ResultSuccess)
        result = ReadAcousticTextures(cursor);
    return result;
}

AKRESULT ReadEnvironmentChunk(BankReader& reader, uint32_t size)
{
    if (size == 0 || !StateManagerExists())
        return ResultFail;
    const uint8_t* payload = FetchPayload(reader, size);
    if (payload == nullptr)
        return ResultReadError;
    FetchScope fetch(reader);
    BankCursor cursor(payload, size);
    for (uint32_t group = 0; group < 2; ++group)
    {
        for (uint32_t curve = 0; curve < 3; ++curve)
        {
            bool enabled = cursor.U8() != 0;
            if (!cursor.Ok())
                return ResultReadError;
            SetEnvironmentCurveEnabled(group, curve, enabled);
            uint8_t scaling = cursor.U8();
            uint16_t count = cursor.U16();
            std::vector<CurvePoint> points;
            if (!cursor.Ok() || ReadCurvePoints(cursor, count, points) != ResultSuccess)
                return ResultReadError;
            AKRESULT result = SetEnvironmentCurve(group, curve, points.data(), count, scaling);
            if (result != ResultSuccess)
                return result;
        }
    }
    return ResultSuccess;
}

AKRESULT ReadPlatformChunk(BankReader& reader, uint32_t size)
{
    if (size == 0)
        return ResultSuccess;
    const uint8_t* payload = FetchPayload(reader, size);
    if (payload == nullptr)
        return ResultReadError;
    FetchScope fetch(reader);
    BankCursor cursor(payload, size);
    uint32_t length = cursor.U32();
    if (!cursor.Ok() || !cursor.Has(length))
        return ResultReadError;
    if (length == 0)
        return ResultSuccess;
    std::string name(reinterpret_cast<const char*>(cursor.Position()), length);
    return RegisterPlatformName(name.c_str());
}

AKRESULT ReadPluginListChunk(BankReader& reader, uint32_t size)
{
    const uint8_t* payload = FetchPayload(reader, size);
    if (payload == nullptr && size != 0)
        return ResultFail;
    FetchScope fetch(reader);
    BankCursor cursor(payload, size);
    uint32_t count = cursor.U32();
    for (uint32_t i = 0; i < count && cursor.Ok(); ++i)
    {
        // The kit's registries answer for each plug-in; one it lacks is passed over, as the
        // project may list more than a platform uses. The names are not used.
        cursor.U32();
        uint32_t nameLength = cursor.U32();
        cursor.Skip(nameLength);
    }
    return cursor.Ok() ? ResultSuccess : ResultInvalidFile;
}
