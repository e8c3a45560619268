#include "engine/render/gi/ProbeSetPositions.h"
#include <new>
#include "engine/render/gi/EnlightenApi.h"

ProbeSetPositions* ProbeSetPositions::Create()
{
    void* memory = Geo::GeoAlloc(sizeof(ProbeSetPositions), alignof(ProbeSetPositions), "ProbeSetPositions");
    return memory != nullptr ? new (memory) ProbeSetPositions() : nullptr;
}

bool ProbeSetPositions::Read(Geo::IGeoStream& stream)
{
    uint32_t count = 0;
    if (stream.Read(&count, 4, 1) != 1)
        return false;
    // Checked before the array grows: a damaged count must not allocate gigabytes.
    if (uint64_t(count) * sizeof(ProbeSetPosition) > stream.BytesLeft())
        return false;
    m_Positions.resize_uninitialized(count);
    return count == 0 || stream.Read(m_Positions.data(), sizeof(ProbeSetPosition), count) == count;
}

void ProbeSetPositions::Destroy()
{
    this->~ProbeSetPositions();
    Geo::GeoFree(this, "ProbeSetPositions ptr");
}
