#include "engine/gfx/gles/VertexDeclarationCacheGLES.h"
#include "engine/core/memory/Memory.h"

VertexDeclaration* VertexDeclarationCacheGLES::CreateVertexDeclaration(const VertexChannelsInfo& key)
{
    return REDER_NEW(VertexDeclaration, kMemGfxDevice)(key);
}

void VertexDeclarationCacheGLES::DestroyVertexDeclaration(VertexDeclaration* declaration)
{
    if (declaration != nullptr)
        REDER_DELETE(declaration, kMemGfxDevice);
}
