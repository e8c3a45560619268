#include "engine/gfx/RendererRegistry.h"
#include "engine/core/memory/Memory.h"

namespace
{
RendererRegistry* s_RendererRegistry = nullptr;
}

RendererRegistry* GetRendererRegistry()
{
    return s_RendererRegistry;
}

void CreateRendererRegistry()
{
    if (s_RendererRegistry == nullptr)
        s_RendererRegistry = REDER_NEW(RendererRegistry, kMemRenderer)();
}

void DestroyRendererRegistry()
{
    REDER_DELETE(s_RendererRegistry, kMemRenderer);
    s_RendererRegistry = nullptr;
}
