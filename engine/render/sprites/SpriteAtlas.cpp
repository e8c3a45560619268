#include "engine/render/sprites/SpriteAtlas.h"
#include "engine/core/hash/SpookyHash.h"
#include "engine/serialize/TransferImplement.h"

REDER_IMPLEMENT_CLASS(SpriteAtlas, "SpriteAtlas", "", 687078895, kTypeConcrete)
REDER_IMPLEMENT_TRANSFER(SpriteAtlas)

size_t SpriteRenderDataKeyHash::operator()(const SpriteRenderDataKey& key) const
{
    uint8_t bytes[24];
    for (int i = 0; i < 4; ++i)
        for (int b = 0; b < 4; ++b)
            bytes[i * 4 + b] = uint8_t(key.first.data[i] >> (8 * b));
    const uint64_t number = uint64_t(key.second);
    for (int b = 0; b < 8; ++b)
        bytes[16 + b] = uint8_t(number >> (8 * b));
    uint64_t low = 0, high = 0;
    SpookyHash::Hash128(bytes, sizeof(bytes), &low, &high);
    return size_t(uint32_t(low) ^ uint32_t(low >> 32) ^ uint32_t(high) ^ uint32_t(high >> 32));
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
