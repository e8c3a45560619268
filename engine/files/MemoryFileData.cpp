#include "engine/files/MemoryFileData.h"

#include "engine/core/memory/Memory.h"

void MemoryFileData::Release()
{
    if (m_References.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        MemoryFileData* self = this;
        REDER_DELETE(self, m_Label);
    }
}
