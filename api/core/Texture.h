// The texture classes as scripts see them: RederEngine.Texture and the kinds the engine makes for
// scripts (2D, cube, 3D, 2D array, cube array and render textures). Bare records: each names its
// native object through Object's m_CachedPtr.
#pragma once
#include "api/core/Object.h"

namespace RederEngine
{
class Texture : public Object
{
    REDER_CLASS(Texture, Object);
};

class Texture2D final : public Texture
{
    REDER_CLASS(Texture2D, Texture);
};

class Cubemap final : public Texture
{
    REDER_CLASS(Cubemap, Texture);
};

class Texture3D final : public Texture
{
    REDER_CLASS(Texture3D, Texture);
};

class Texture2DArray final : public Texture
{
    REDER_CLASS(Texture2DArray, Texture);
};

class CubemapArray final : public Texture
{
    REDER_CLASS(CubemapArray, Texture);
};

class RenderTexture : public Texture
{
    REDER_CLASS(RenderTexture, Texture);
};
} // namespace RederEngine
