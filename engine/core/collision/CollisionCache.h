// Cached collision results of the particle collision module, keyed by a coarse cell of space
// (four times taller in y) and the main axis of travel, so that particles that later move
// through the same cell in the same direction reuse the query.
#pragma once
#include <cstdint>
#include "engine/core/math/Vector3.h"
#include "engine/core/memory/MemLabel.h"

class CollisionCache
{
public:
    CollisionCache() = default;
    ~CollisionCache();
    CollisionCache(const CollisionCache&) = delete;
    CollisionCache& operator=(const CollisionCache&) = delete;

    // Empties the table; the first store allocates under the label.
    void Init(MemLabelId label);

    // Inserts or overwrites the value under the key of (position, direction, cell size).
    bool Store(const Vector3f& position, const Vector3f& direction, const Vector3f& a, const Vector3f& b, int32_t c, int32_t d, float cellSize);
    bool Lookup(const Vector3f& position, const Vector3f& direction, Vector3f& a, Vector3f& b, int32_t& c, int32_t& d, float cellSize) const;

    static uint64_t ComputeKey(const Vector3f& position, const Vector3f& direction, float cellSize);
    // 0/1 for +x/-x, 2/3 for y, 4/5 for z: the axis of the largest component, x winning ties over
    // y and z, y over z; zero and NaN components count as not positive.
    static uint32_t DirectionCode(const Vector3f& direction);

    uint32_t GetUsedCount() const { return m_Used; }
    // 0 while the table still uses the shared empty buckets.
    uint32_t GetBucketCount() const;

    struct Bucket
    {
        uint32_t tag; // the key's upper half with the two low bits cleared; kEmptyTag when unused
        uint64_t key;
        Vector3f a;
        Vector3f b;
        int32_t c;
        int32_t d;
    };

private:
    void Rebuild();
    void FreeBuckets();

    Bucket* m_Buckets = nullptr; // null: the shared empty bucket
    uint32_t m_Mask = 0;
    uint32_t m_Used = 0;
    uint32_t m_Free = 0;
    MemLabelId m_Label = kMemDefault;
};
