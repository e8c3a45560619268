// The recorded trail points of every particle: one block of pointsPerParticle slots per particle,
// each particle's slots a ring buffer (newest index, oldest offset, count).
#pragma once
#include <cstddef>
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/math/Vector3.h"
#include "engine/core/memory/MemLabel.h"

struct ParticleTrailPoint
{
    Vector3f position;
    float time = 0.0f;
};
static_assert(sizeof(ParticleTrailPoint) == 16, "16-byte trail points");

class TrailHistory
{
public:
    // SetCapacity's points argument that keeps the current number (at least 4).
    static constexpr int32_t kKeepPoints = -1;

    explicit TrailHistory(MemLabelId label);
    ~TrailHistory();
    TrailHistory(const TrailHistory&) = delete;
    TrailHistory& operator=(const TrailHistory&) = delete;

    // Lays the block out for particles × points. When a particle holds more points than the new
    // number, its newest points are kept.
    void SetCapacity(size_t particles, int32_t points);
    // Per-particle entries for particles [size, n) start empty; longer arrays are left as they are.
    void ExtendParticles(size_t n);
    // Empties the particle's ring (newest index pointsPerParticle - 1, offset 0, count 0).
    void ResetParticle(size_t particle);
    // Empties every particle's ring.
    void Clear();

    // Appends a point to the particle's ring, dropping its oldest one when full.
    void AddPoint(size_t particle, const ParticleTrailPoint& point);
    // Forgets the particle's oldest point (nothing when it has none).
    void DropOldest(size_t particle);
    int64_t GetPointCount(size_t particle) const { return m_Count[particle]; }
    int64_t GetNewestIndex(size_t particle) const { return m_Newest[particle]; }
    int64_t GetOldestOffset(size_t particle) const { return m_Offset[particle]; }
    // Point k of the particle, oldest first.
    const ParticleTrailPoint& GetPoint(size_t particle, int64_t k) const;
    // The destination takes the source's ring: indices, count and its points in ring order.
    void CopyParticle(size_t destination, size_t source);

    int32_t GetPointsPerParticle() const { return m_PointsPerParticle; }
    size_t GetLayoutParticles() const { return m_LayoutParticles; }
    size_t GetTrackedParticles() const { return m_Newest.size(); }

private:
    ParticleTrailPoint& Slot(size_t particle, int64_t slot) { return m_Points[particle * size_t(m_PointsPerParticle) + size_t(slot)]; }
    const ParticleTrailPoint& Slot(size_t particle, int64_t slot) const { return m_Points[particle * size_t(m_PointsPerParticle) + size_t(slot)]; }

    MemLabelId m_Label;
    ParticleTrailPoint* m_Points;
    dynamic_array<int64_t> m_Newest;
    dynamic_array<int64_t> m_Offset;
    dynamic_array<int64_t> m_Count;
    size_t m_LayoutParticles;
    int32_t m_PointsPerParticle;
};
