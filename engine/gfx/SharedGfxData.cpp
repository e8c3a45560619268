#include "engine/gfx/SharedGfxData.h"
#include "engine/core/memory/Memory.h"

void SharedGfxData::Release(SharedGfxData* data)
{
    if (data == nullptr)
        return;
    // acq_rel: the thread that frees sees every write made through the other references.
    if (data->m_RefCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    const MemLabelId label = data->m_Label;
    REDER_DELETE(data, label);
}
