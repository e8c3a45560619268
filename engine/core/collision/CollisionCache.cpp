#include "engine/core/collision/CollisionCache.h"
#include <cmath>
#include "engine/core/hash/CityHash.h"
#include "engine/core/math/FloatMath.h"
#include "engine/core/memory/Memory.h"

namespace
{
constexpr uint32_t kEmptyTag = 0xFFFFFFFFu;
constexpr uint32_t kMinBuckets = 64;
const CollisionCache::Bucket kSharedEmptyBucket = {kEmptyTag, 0, {}, {}, 0, 0};

uint32_t TagOf(uint64_t key)
{
    return uint32_t(key >> 32) & ~3u;
}

// Bits 4 and up of the upper half: the tag gives the same first bucket when rebuilding.
uint32_t FirstBucket(uint32_t tag, uint32_t mask)
{
    return (tag >> 4) & mask;
}
}

CollisionCache::~CollisionCache()
{
    FreeBuckets();
}

void CollisionCache::FreeBuckets()
{
    if (m_Buckets != nullptr)
        REDER_FREE(m_Label, m_Buckets);
    m_Buckets = nullptr;
    m_Mask = 0;
    m_Used = 0;
    m_Free = 0;
}

void CollisionCache::Init(MemLabelId label)
{
    FreeBuckets();
    m_Label = label;
}

uint32_t CollisionCache::GetBucketCount() const
{
    return m_Buckets == nullptr ? 0 : m_Mask + 1;
}

uint32_t CollisionCache::DirectionCode(const Vector3f& d)
{
    const float ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
    if (ax >= ay && ax >= az)
        return d.x > 0.0f ? 0 : 1;
    if (ay >= az)
        return d.y > 0.0f ? 2 : 3;
    return d.z > 0.0f ? 4 : 5;
}

uint64_t CollisionCache::ComputeKey(const Vector3f& position, const Vector3f& direction, float cellSize)
{
    const int32_t cell[3] = {FloorToIntSaturated(position.x / cellSize), FloorToIntSaturated(position.y / (4.0f * cellSize)),
                             FloorToIntSaturated(position.z / cellSize)};
    return CityHash64(cell, sizeof(cell)) ^ DirectionCode(direction);
}

void CollisionCache::Rebuild()
{
    // Nothing is ever removed, so a full table always doubles.
    const uint32_t count = m_Buckets == nullptr ? kMinBuckets : (m_Mask + 1) * 2;
    Bucket* buckets = static_cast<Bucket*>(REDER_MALLOC_ALIGNED(m_Label, size_t(count) * sizeof(Bucket), 8));
    for (uint32_t i = 0; i < count; ++i)
        buckets[i].tag = kEmptyTag;
    const uint32_t mask = count - 1;
    if (m_Buckets != nullptr)
    {
        for (uint32_t i = 0; i <= m_Mask; ++i)
        {
            const Bucket& old = m_Buckets[i];
            if (old.tag == kEmptyTag)
                continue;
            uint32_t index = FirstBucket(old.tag, mask);
            for (uint32_t step = 1; buckets[index].tag != kEmptyTag; ++step)
                index = (index + step) & mask;
            buckets[index] = old;
        }
        REDER_FREE(m_Label, m_Buckets);
    }
    m_Buckets = buckets;
    m_Mask = mask;
    m_Free = count * 2 / 3 - m_Used;
}

bool CollisionCache::Store(const Vector3f& position, const Vector3f& direction, const Vector3f& a, const Vector3f& b, int32_t c, int32_t d, float cellSize)
{
    if (m_Free == 0)
        Rebuild();
    const uint64_t key = ComputeKey(position, direction, cellSize);
    const uint32_t tag = TagOf(key);
    uint32_t index = FirstBucket(tag, m_Mask);
    for (uint32_t step = 1;; ++step)
    {
        Bucket& bucket = m_Buckets[index];
        if (bucket.tag == kEmptyTag)
        {
            bucket = {tag, key, a, b, c, d};
            --m_Free;
            ++m_Used;
            return true;
        }
        if (bucket.tag == tag && bucket.key == key)
        {
            bucket.a = a;
            bucket.b = b;
            bucket.c = c;
            bucket.d = d;
            return true;
        }
        index = (index + step) & m_Mask;
    }
}

bool CollisionCache::Lookup(const Vector3f& position, const Vector3f& direction, Vector3f& a, Vector3f& b, int32_t& c, int32_t& d, float cellSize) const
{
    const Bucket* buckets = m_Buckets != nullptr ? m_Buckets : &kSharedEmptyBucket;
    const uint64_t key = ComputeKey(position, direction, cellSize);
    const uint32_t tag = TagOf(key);
    uint32_t index = FirstBucket(tag, m_Mask);
    for (uint32_t step = 1; buckets[index].tag != kEmptyTag; ++step)
    {
        const Bucket& bucket = buckets[index];
        if (bucket.tag == tag && bucket.key == key)
        {
            a = bucket.a;
            b = bucket.b;
            c = bucket.c;
            d = bucket.d;
            return true;
        }
        index = (index + step) & m_Mask;
    }
    return false;
}
