#pragma once
// The skeleton kit's engine-side glue, our own stand-in: the atlas asset, the atlas-backed
// attachment factory and the skeleton data asset that picks a reader by the asset's name.
#include "platform/linux/skeleton/formats/AtlasAttachmentFactory.h"
#include "platform/linux/skeleton/formats/AtlasTextReader.h"
#include "platform/linux/skeleton/formats/BinarySkeletonReader.h"
#include "platform/linux/skeleton/formats/JsonSkeletonReader.h"

namespace skeleton
{
// A material of the atlas asset as far as the atlas needs it: its main texture's name and size.
struct AtlasMaterial
{
    std::string TextureName;
    int32_t Width = 0, Height = 0;
};

class AtlasAsset
{
public:
    ~AtlasAsset() { Clear(); }
    std::string Name;
    std::string AtlasText;
    std::vector<AtlasMaterial> Materials;
    // Reads the atlas once; null (with the error logged under the asset's name) when it fails.
    AtlasTextReader* GetAtlas();
    void Clear();

private:
    // The read atlas keeps using its loader (Dispose unloads the pages through it), so the asset
    // owns the loader for as long as it holds the atlas.
    std::unique_ptr<PageTextureLoader> m_Loader;
    std::unique_ptr<AtlasTextReader> m_Atlas;
};

class SkeletonDataAsset
{
public:
    std::string Name;          // the data asset's name; holds the binary marker for binary files
    std::vector<uint8_t> Data; // the data asset's bytes
    float Scale = 1;
    // Shared: the read definition's regions point into these atlases' pages, so the definition
    // keeps them alive however long it is used.
    std::vector<std::shared_ptr<AtlasAsset>> AtlasAssets;
    // Reads once and keeps the definition; null (logged) on failure.
    std::shared_ptr<const SkeletonDefinition> GetSkeletonData();
    bool IsRead() const { return m_Definition != nullptr; }
    void Clear() { m_Definition.reset(); }

private:
    std::shared_ptr<const SkeletonDefinition> m_Definition;
};

bool IsBinarySkeletonName(std::string_view name);
} // namespace skeleton
