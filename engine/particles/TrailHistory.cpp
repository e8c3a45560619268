#include "engine/particles/TrailHistory.h"
#include <algorithm>
#include "engine/core/memory/Memory.h"

TrailHistory::TrailHistory(MemLabelId label)
    : m_Label(label), m_Points(nullptr), m_Newest(label), m_Offset(label), m_Count(label), m_LayoutParticles(0), m_PointsPerParticle(0)
{
}

TrailHistory::~TrailHistory()
{
    if (m_Points != nullptr)
        REDER_FREE(m_Label, m_Points);
}

void TrailHistory::ExtendParticles(size_t n)
{
    const int32_t points = m_PointsPerParticle > 0 ? m_PointsPerParticle : 4;
    while (m_Newest.size() < n)
    {
        m_Newest.push_back(points - 1);
        m_Offset.push_back(0);
        m_Count.push_back(0);
    }
}

void TrailHistory::SetCapacity(size_t particles, int32_t points)
{
    if (points == kKeepPoints || points < 1)
        points = std::max(m_PointsPerParticle, 4);
    while (m_Newest.size() < particles)
    {
        m_Newest.push_back(points - 1);
        m_Offset.push_back(0);
        m_Count.push_back(0);
    }
    if (m_LayoutParticles == particles && m_PointsPerParticle == points)
        return;

    const size_t slots = std::max<size_t>(particles * size_t(points), 1);
    ParticleTrailPoint* block = static_cast<ParticleTrailPoint*>(REDER_MALLOC(m_Label, slots * sizeof(ParticleTrailPoint)));
    const size_t carried = std::min(particles, m_LayoutParticles);
    for (size_t i = 0; i < particles; ++i)
    {
        int64_t count = i < carried ? std::min<int64_t>(m_Count[i], m_PointsPerParticle) : 0;
        // Fewer slots than points held: the newest ones stay.
        const int64_t kept = std::min<int64_t>(count, points);
        for (int64_t k = 0; k < kept; ++k)
        {
            const int64_t from = (m_Offset[i] + (count - kept) + k) % m_PointsPerParticle;
            block[i * size_t(points) + size_t(k)] = Slot(i, from);
        }
        m_Count[i] = kept;
        m_Offset[i] = 0;
        m_Newest[i] = kept > 0 ? (kept - 1) % points : points - 1;
    }
    if (m_Points != nullptr)
        REDER_FREE(m_Label, m_Points);
    m_Points = block;
    m_LayoutParticles = particles;
    m_PointsPerParticle = points;
}

void TrailHistory::ResetParticle(size_t particle)
{
    if (particle >= m_Newest.size())
        return;
    m_Newest[particle] = std::max(m_PointsPerParticle, 4) - 1;
    m_Offset[particle] = 0;
    m_Count[particle] = 0;
}

void TrailHistory::Clear()
{
    for (size_t i = 0; i < m_Newest.size(); ++i)
        ResetParticle(i);
}

void TrailHistory::AddPoint(size_t particle, const ParticleTrailPoint& point)
{
    if (particle >= m_LayoutParticles || m_PointsPerParticle <= 0)
        return;
    const int64_t points = m_PointsPerParticle;
    m_Newest[particle] = (m_Newest[particle] + 1) % points;
    if (m_Count[particle] < points)
        ++m_Count[particle];
    else
        m_Offset[particle] = (m_Offset[particle] + 1) % points;
    Slot(particle, m_Newest[particle]) = point;
}

void TrailHistory::DropOldest(size_t particle)
{
    if (particle >= m_Count.size() || m_Count[particle] == 0)
        return;
    m_Offset[particle] = (m_Offset[particle] + 1) % m_PointsPerParticle;
    --m_Count[particle];
}

const ParticleTrailPoint& TrailHistory::GetPoint(size_t particle, int64_t k) const
{
    return Slot(particle, (m_Offset[particle] + k) % m_PointsPerParticle);
}

void TrailHistory::CopyParticle(size_t destination, size_t source)
{
    if (destination == source || destination >= m_LayoutParticles || source >= m_LayoutParticles)
        return;
    m_Newest[destination] = m_Newest[source];
    m_Offset[destination] = m_Offset[source];
    m_Count[destination] = m_Count[source];
    for (int64_t k = 0; k < m_Count[source]; ++k)
    {
        const int64_t slot = (m_Offset[source] + k) % m_PointsPerParticle;
        Slot(destination, slot) = Slot(source, slot);
    }
}
