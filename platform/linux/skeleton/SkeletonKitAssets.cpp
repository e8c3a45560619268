#include "platform/linux/skeleton/SkeletonKitAssets.h"

#include "engine/core/logging/LogAssert.h"
#include "platform/linux/skeleton/formats/SkeletonFormatNames.h"
#include "platform/linux/skeleton/formats/SkeletonJsonParser.h"

#include <string>

namespace skeleton
{
namespace
{
void LogFailure(const char* what, const std::string& asset, const std::string& reason)
{
    const std::string message = std::string(what) + " '" + asset + "': " + reason;
    ErrorString(message.c_str());
}

std::string WithoutExtension(const std::string& name)
{
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

class MaterialPageLoader : public PageTextureLoader
{
public:
    MaterialPageLoader(const std::vector<AtlasMaterial>& materials, const std::string& assetName)
        : m_Materials(materials), m_AssetName(assetName) {}
    void Load(AtlasPageRecord& page, const std::string& path) override
    {
        const std::string wanted = WithoutExtension(path);
        for (const AtlasMaterial& material : m_Materials)
            if (material.TextureName == wanted)
            {
                page.Texture = &material;
                if (page.Width == 0 || page.Height == 0)
                {
                    page.Width = material.Width;
                    page.Height = material.Height;
                }
                return;
            }
        LogFailure("Material with texture name not found for atlas asset", m_AssetName, wanted);
    }
    void Unload(const void*) override {}

private:
    const std::vector<AtlasMaterial>& m_Materials;
    const std::string& m_AssetName;
};

} // namespace

AtlasTextReader* AtlasAsset::GetAtlas()
{
    if (m_Atlas)
        return m_Atlas.get();
    m_Loader = std::make_unique<MaterialPageLoader>(Materials, Name);
    std::string error;
    m_Atlas = AtlasTextReader::Load(AtlasText, std::string(), *m_Loader, &error);
    if (!m_Atlas)
    {
        m_Loader.reset();
        LogFailure("Error reading atlas file for atlas asset", Name, error);
        return nullptr;
    }
    m_Atlas->FlipV();
    return m_Atlas.get();
}

void AtlasAsset::Clear()
{
    if (m_Atlas)
        m_Atlas->Dispose();
    m_Atlas.reset();
    m_Loader.reset();
}

bool IsBinarySkeletonName(std::string_view name)
{
    std::string lower(name);
    for (char& c : lower)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return lower.find(names::kBinaryMarker) != std::string::npos;
}

std::shared_ptr<const SkeletonDefinition> SkeletonDataAsset::GetSkeletonData()
{
    if (m_Definition)
        return m_Definition;
    std::vector<AtlasTextReader*> atlases;
    for (const std::shared_ptr<AtlasAsset>& asset : AtlasAssets)
        if (asset)
            atlases.push_back(asset->GetAtlas());
    AtlasAttachmentFactory factory(atlases, [](const std::string& name, const std::string& path) {
        LogFailure("Region not found in atlas for attachment", name, path);
    });
    std::string error;
    std::unique_ptr<SkeletonDefinition> definition;
    if (IsBinarySkeletonName(Name))
    {
        BinarySkeletonReader reader(factory);
        reader.Scale = Scale;
        definition = reader.ReadSkeletonData(Data, &error);
    }
    else
    {
        SkeletonJsonValue root;
        const std::string_view text(reinterpret_cast<const char*>(Data.data()), Data.size());
        if (ParseSkeletonJson(text, root, error))
        {
            JsonSkeletonReader reader(factory);
            reader.Scale = Scale;
            definition = reader.ReadSkeletonData(root, &error);
        }
    }
    if (!definition)
    {
        LogFailure("Error reading skeleton data for skeleton data asset", Name, error);
        return nullptr;
    }
    m_Definition = std::shared_ptr<const SkeletonDefinition>(
        definition.release(), [atlases = AtlasAssets](const SkeletonDefinition* read) { delete read; });
    return m_Definition;
}
} // namespace skeleton
