#pragma once
// Texture-atlas text: pages (one texture each) and the named regions packed into them.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace skeleton
{
enum class AtlasPixelFormat : int32_t { Alpha, Intensity, LuminanceAlpha, RGB565, RGBA4444, RGB888, RGBA8888 };
enum class AtlasTextureFilter : int32_t { Nearest, Linear, MipMap, MipMapNearestNearest, MipMapLinearNearest, MipMapNearestLinear, MipMapLinearLinear };
enum class AtlasTextureWrap : int32_t { ClampToEdge = 1, Repeat = 2 };

struct AtlasPageRecord
{
    std::string Name;
    int32_t Width = 0, Height = 0;
    AtlasPixelFormat Format = AtlasPixelFormat::RGBA8888;
    AtlasTextureFilter MinFilter = AtlasTextureFilter::Nearest, MagFilter = AtlasTextureFilter::Nearest;
    AtlasTextureWrap UWrap = AtlasTextureWrap::ClampToEdge, VWrap = AtlasTextureWrap::ClampToEdge;
    const void* Texture = nullptr;
};

struct AtlasRegionRecord
{
    const AtlasPageRecord* Page = nullptr;
    std::string Name;
    bool Rotate = false;
    int32_t X = 0, Y = 0, Width = 0, Height = 0;
    float U = 0, V = 0, U2 = 0, V2 = 0;
    std::optional<std::vector<int32_t>> Splits, Pads;
    int32_t OriginalWidth = 0, OriginalHeight = 0;
    float OffsetX = 0, OffsetY = 0;
    int32_t Index = 0;
};

class PageTextureLoader
{
public:
    virtual ~PageTextureLoader() = default;
    // Sets the page's Texture, and its size when no size line gave one.
    virtual void Load(AtlasPageRecord& page, const std::string& path) = 0;
    virtual void Unload(const void* texture) = 0;
};

class AtlasTextReader
{
public:
    // Null on failure, with the reason in error. A page name must be one plain path component.
    static std::unique_ptr<AtlasTextReader> Load(std::string_view text, const std::string& imagesFolder, PageTextureLoader& loader, std::string* error = nullptr);
    // The file's atlas, its images beside it (the file's folder is the images folder).
    static std::unique_ptr<AtlasTextReader> Create(const std::filesystem::path& path, PageTextureLoader& loader, std::string* error = nullptr);
    AtlasTextReader(std::vector<std::unique_ptr<AtlasPageRecord>> pages, std::vector<AtlasRegionRecord> regions);
    ~AtlasTextReader();

    const AtlasRegionRecord* FindRegion(std::string_view name) const;
    void FlipV();
    void Dispose();
    const std::vector<std::unique_ptr<AtlasPageRecord>>& Pages() const { return m_Pages; }
    const std::vector<AtlasRegionRecord>& Regions() const { return m_Regions; }

private:
    AtlasTextReader() = default;
    std::vector<std::unique_ptr<AtlasPageRecord>> m_Pages;
    std::vector<AtlasRegionRecord> m_Regions;
    PageTextureLoader* m_Loader = nullptr;
};
} // namespace skeleton
