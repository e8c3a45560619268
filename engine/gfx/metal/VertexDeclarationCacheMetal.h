// The Metal device's half of the vertex-declaration cache: one declaration per distinct channel
// layout, kept until the device goes. Metal has no object behind a declaration; the draw path
// reads the layout the declaration keeps.
#pragma once
#include "engine/shaders/VertexDeclarationCache.h"

class VertexDeclarationCacheMetal : public VertexDeclarationCache
{
public:
    // Made with the device, after the threading mode is chosen: the modes with a render thread
    // or graphics jobs read through the lock-free double cache.
    VertexDeclarationCacheMetal() = default;
    ~VertexDeclarationCacheMetal() override { Clear(); }

protected:
    VertexDeclaration* CreateVertexDeclaration(const VertexChannelsInfo& key) override;
    void DestroyVertexDeclaration(VertexDeclaration* declaration) override;
};
