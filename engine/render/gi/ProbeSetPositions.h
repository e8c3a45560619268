// The "pos" positions of a probe set: u32 count, count entries of 16 bytes. The object comes from
// the kit's allocator so that the kit can own and release it.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"

namespace Geo { class IGeoStream; }

struct ProbeSetPosition
{
    float x, y, z, w;
};
static_assert(sizeof(ProbeSetPosition) == 16);

class ProbeSetPositions
{
public:
    static ProbeSetPositions* Create();
    bool Read(Geo::IGeoStream& stream);
    void Destroy();

    const dynamic_array<ProbeSetPosition>& GetPositions() const { return m_Positions; }

private:
    ProbeSetPositions() : m_Positions(kMemDynamicArray) {}
    ~ProbeSetPositions() = default;

    dynamic_array<ProbeSetPosition> m_Positions;
};
