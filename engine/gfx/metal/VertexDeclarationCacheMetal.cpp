#include "engine/gfx/metal/VertexDeclarationCacheMetal.h"
#include "engine/core/memory/Memory.h"

VertexDeclaration* VertexDeclarationCacheMetal::CreateVertexDeclaration(const VertexChannelsInfo& key)
{
    return REDER_NEW(VertexDeclaration, kMemGfxDevice)(key);
}

void VertexDeclarationCacheMetal::DestroyVertexDeclaration(VertexDeclaration* declaration)
{
    if (declaration != nullptr)
        REDER_DELETE(declaration, kMemGfxDevice);
}
