#include "engine/render/sprites/SpriteAtlas.h"
#include "engine/serialize/TransferImplement.h"

REDER_IMPLEMENT_CLASS(SpriteAtlas, "SpriteAtlas", "", 687078895, kTypeConcrete)
REDER_IMPLEMENT_TRANSFER(SpriteAtlas)

namespace
{
SpriteAtlasLookup s_AtlasLookup = nullptr;
}

void SetSpriteAtlasLookup(SpriteAtlasLookup lookup)
{
    s_AtlasLookup = lookup;
}

InstanceID FindRegisteredSpriteAtlas(InstanceID sprite)
{
    return s_AtlasLookup != nullptr ? s_AtlasLookup(sprite) : 0;
}

void CopySpriteRenderDataMapping(const SpriteAtlasData& source, SpriteRenderData& destination)
{
    destination.texture = source.texture;
    destination.alphaTexture = source.alphaTexture;
    destination.textureRect = source.textureRect;
    destination.textureRectOffset = source.textureRectOffset;
    destination.atlasRectOffset = source.atlasRectOffset;
    destination.settingsRaw = source.settingsRaw;
    destination.uvTransform = source.uvTransform;
    destination.downscaleMultiplier = source.downscaleMultiplier;
}

const SpriteAtlasData* SpriteAtlas::GetRenderData(const SpriteRenderDataKey& key) const
{
    auto found = m_RenderDataMap.find(key);
    return found != m_RenderDataMap.end() ? &found->second : nullptr;
}
