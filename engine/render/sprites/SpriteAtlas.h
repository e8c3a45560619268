// A loaded atlas of packed sprites: per render-data key the texture mapping a bound sprite copies
// into its own render data, the packed sprites, their names, a tag sprites ask for and a variant
// flag. Read-only after loading.
#pragma once
#include <cstdint>
#include <unordered_map>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/string/CoreString.h"
#include "engine/objects/NamedObject.h"
#include "engine/render/sprites/Sprite.h"

// One packed sprite's texture mapping.
struct SpriteAtlasData
{
    InstanceID texture = 0;
    InstanceID alphaTexture = 0;
    Rectf textureRect{0, 0, 0, 0};
    Vector2f textureRectOffset{0, 0};
    Vector2f atlasRectOffset{0, 0};
    Vector4f uvTransform{0, 0, 0, 0};
    float downscaleMultiplier = 0.0f;
    uint32_t settingsRaw = 0;

    static const char* GetTypeString() { return "SpriteAtlasData"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferReference<Texture2D>(transfer, texture, "texture");
        TransferReference<Texture2D>(transfer, alphaTexture, "alphaTexture");
        transfer.Transfer(textureRect, "textureRect");
        transfer.Transfer(textureRectOffset, "textureRectOffset");
        transfer.Transfer(atlasRectOffset, "atlasRectOffset");
        transfer.Transfer(uvTransform, "uvTransform");
        transfer.Transfer(downscaleMultiplier, "downscaleMultiplier");
        transfer.Transfer(settingsRaw, "settingsRaw");
    }
};

// Texture, mapping and settings, never the mesh.
void CopySpriteRenderDataMapping(const SpriteAtlasData& source, SpriteRenderData& destination);

// SpookyHash of the key's 24 bytes (GUID words, then the number), folded to 32 bits.
struct SpriteRenderDataKeyHash
{
    size_t operator()(const SpriteRenderDataKey& key) const;
};

// A sprite reference stored as "PPtr<Sprite>".
struct PackedSpriteReference
{
    InstanceID instanceID = 0;
    static const char* GetTypeString() { return "PPtr<Sprite>"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer) { TransferInstanceID(transfer, instanceID, kReferenceMetaFlags); }
};

class SpriteAtlas : public NamedObject
{
    REDER_DECLARE_CLASS(SpriteAtlas, NamedObject)
    REDER_DECLARE_TRANSFER()
public:
    using RenderDataMap = std::unordered_map<SpriteRenderDataKey, SpriteAtlasData, SpriteRenderDataKeyHash>;

    explicit SpriteAtlas(MemLabelId label) : NamedObject(label) {}

    const SpriteAtlasData* GetRenderData(const SpriteRenderDataKey& key) const;
    const SpriteAtlasData* LookupRenderData(const Sprite& sprite) const { return GetRenderData(sprite.GetRenderDataKey()); }
    bool CanBindTo(const Sprite* sprite) const { return sprite != nullptr && LookupRenderData(*sprite) != nullptr; }
    const core::string& GetTag() const { return m_Tag; }
    bool IsVariant() const { return m_IsVariant; }
    const RenderDataMap& GetRenderDataMap() const { return m_RenderDataMap; }
    const dynamic_array<PackedSpriteReference>& GetPackedSprites() const { return m_PackedSprites; }
    // First entry of a key wins, as when reading.
    bool AddRenderData(const SpriteRenderDataKey& key, const SpriteAtlasData& data) { return m_RenderDataMap.emplace(key, data).second; }
    void SetTag(const char* tag) { m_Tag = tag; }

private:
    RenderDataMap m_RenderDataMap;
    dynamic_array<PackedSpriteReference> m_PackedSprites = dynamic_array<PackedSpriteReference>(kMemSprites);
    dynamic_array<core::string> m_PackedSpriteNamesToIndex = dynamic_array<core::string>(kMemSprites);
    core::string m_Tag = core::string(kMemSprites);
    bool m_IsVariant = false;
};

// One stored "map" entry.
struct SpriteAtlasEntry
{
    SpriteRenderDataKey first;
    SpriteAtlasData second;
    static const char* GetTypeString() { return "pair"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
};

template<class TransferFunction>
void SpriteAtlas::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TransferArrayElementByElement(transfer, m_PackedSprites, "m_PackedSprites", 12);
    TransferStringArray(transfer, m_PackedSpriteNamesToIndex, "m_PackedSpriteNamesToIndex");
    transfer.Align();
    if constexpr (TransferFunction::kIsRemapping)
    {
        for (auto& entry : m_RenderDataMap)
            entry.second.Transfer(transfer);
    }
    else
    {
        int32_t count = int32_t(m_RenderDataMap.size());
        if (transfer.BeginArray("m_RenderDataMap", "map", count))
        {
            if constexpr (TransferFunction::kIsBuildingTypeTree)
            {
                SpriteAtlasEntry entry;
                transfer.Transfer(entry, "data");
            }
            else if constexpr (TransferFunction::kIsReading)
            {
                m_RenderDataMap.clear();
                if (IsStoredCountPlausible(transfer, count, 104, "m_RenderDataMap"))
                    for (int32_t i = 0; i < count; ++i)
                    {
                        SpriteAtlasEntry entry;
                        transfer.Transfer(entry, "data");
                        m_RenderDataMap.emplace(entry.first, entry.second);
                    }
            }
            else
            {
                for (auto& stored : m_RenderDataMap)
                {
                    SpriteAtlasEntry entry{stored.first, stored.second};
                    transfer.Transfer(entry, "data");
                }
            }
            transfer.EndArray();
        }
    }
    TransferString(transfer, m_Tag, "m_Tag");
    transfer.Transfer(m_IsVariant, "m_IsVariant", kMetaAlign);
}
