#include "engine/player/services/PlayerUtilities.h"
#include <cstring>
#include <ctime>
#include "engine/core/threads/Thread.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/ObjectRegistry.h"

int32_t GetRuntimePlatform()
{
    return 8;
}

const char* GetRuntimePlatformName()
{
    return "iPhonePlayer";
}

int32_t GetOperatingSystemFamily()
{
    return 0;
}

bool AnalyticsCapabilityBit1()
{
    return true;
}

bool AnalyticsCapabilityBit2()
{
    return true;
}

const uint64_t* GetDisplayTimingRecord()
{
    static const uint64_t record[8] = {};
    return record;
}

const char* GetLanguageCode(int32_t index)
{
    static const char* const kCodes[] = {
        "af", "ar", "eu", "be", "bg", "ca", "zh", "cs", "da", "nl", "en", "et", "fo", "fi",
        "fr", "de", "el", "he", "hu", "is", "id", "it", "ja", "ko", "lv", "lt", "no", "pl",
        "pt", "ro", "ru", "hr", "sk", "sl", "es", "sv", "th", "tr", "uk", "vi", "zh-hant", "zh-hans",
    };
    if (index < 0 || size_t(index) >= sizeof(kCodes) / sizeof(kCodes[0]))
        return "";
    return kCodes[index];
}

namespace
{
uint32_t FloatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

uint32_t PositionBucket(const Vector3f& p, uint32_t bucketMask)
{
    uint32_t h = (FloatBits(p.x) + 11u * FloatBits(p.y) - 17u * FloatBits(p.z)) & 0x7FFFFFFFu;
    return (h ^ (h >> 12) ^ (h >> 22)) & bucketMask;
}
} // namespace

bool WeldVertices(dynamic_array<Vector3f>& positions, dynamic_array<uint32_t>& indices, dynamic_array<int32_t>& remap)
{
    const uint32_t count = uint32_t(positions.size());
    remap.resize_uninitialized(count);
    uint32_t bucketCount = 1;
    while (bucketCount < count)
        bucketCount *= 2;
    dynamic_array<int32_t> buckets(kMemTempAlloc);
    buckets.resize_initialized(bucketCount, -1);
    dynamic_array<int32_t> chain(kMemTempAlloc);
    chain.resize_uninitialized(count);

    uint32_t kept = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        const Vector3f position = positions[i];
        const uint32_t bucket = PositionBucket(position, bucketCount - 1);
        int32_t match = -1;
        for (int32_t g = buckets[bucket]; g != -1 && match == -1; g = chain[size_t(g)])
        {
            const Vector3f& other = positions[size_t(g)];
            if (other.x == position.x && other.y == position.y && other.z == position.z)
                match = g;
        }
        if (match != -1)
        {
            remap[i] = match;
            continue;
        }
        remap[i] = int32_t(kept);
        positions[kept] = position;
        chain[kept] = buckets[bucket];
        buckets[bucket] = int32_t(kept);
        ++kept;
    }
    if (kept == count)
        return false;
    positions.resize_uninitialized(kept);
    for (uint32_t& index : indices)
        if (index < count) // an index past the positions has no vertex to follow
            index = uint32_t(remap[index]);
    return true;
}

void CollectSceneGameObjects(dynamic_array<int32_t>& out)
{
    dynamic_array<Object*> gameObjects(kMemTempAlloc);
    CollectObjectsOfType(TypeOf<GameObject>(), gameObjects, false);
    for (Object* object : gameObjects)
        if (!object->IsPersistent() && (object->GetHideFlags() & kHideFlagDontSave) == 0)
            out.push_back(object->GetInstanceID());
}

int64_t CurrentUnixTime()
{
    return int64_t(std::time(nullptr));
}

void SleepTenMilliseconds()
{
    Thread::Sleep(0.01f);
}
