#include "engine/core/logging/LogCapture.h"
#include "platform/linux/skeleton/formats/AtlasTextReader.h"
#include "platform/linux/skeleton/SkeletonKitAssets.h"

#include <gtest/gtest.h>

namespace skeleton
{
namespace
{
class RecordingPageLoader : public PageTextureLoader
{
public:
    int32_t TextureWidth = 100, TextureHeight = 100;
    std::vector<std::string> Paths;
    std::vector<const void*> Unloaded;
    void Load(AtlasPageRecord& page, const std::string& path) override
    {
        Paths.push_back(path);
        page.Texture = &TextureWidth;
        if (page.Width == 0 || page.Height == 0)
        {
            page.Width = TextureWidth;
            page.Height = TextureHeight;
        }
    }
    void Unload(const void* texture) override { Unloaded.push_back(texture); }
};

const char* const kRegionTail = "  xy: 0, 0\n  size: 30, 10\n  orig: 32, 12\n  offset: 1, -1\n  index: -1\n";
} // namespace

TEST(AtlasTextReader, PagesAndRegions)
{
    const std::string text = std::string("\n\npage.png\nformat: rgba8888\nfilter: linear,linear\nrepeat: none\nturned\n  rotate: true\n") + kRegionTail +
                             "split\n  rotate: false\n  xy: 10, 20\n  size: 30, 10\n  split: 1, 2, 3, 4\n  orig: 30, 10\n  offset: 0, 0\n  index: 2\n"
                             "both\n  rotate: FALSE\n  xy: 0, 0\n  size: -5, 5\n  split: 1, 2, 3, 4\n  pad: 5, 6, 7, 8\n  orig: 5, 5\n  offset: 0, 0\n  index: 0\n"
                             "\n\n\nsecond.png\nsize: 50, 200\nformat: alpha\nfilter: nearest, mipmap\nrepeat: xy\nturned\n  rotate: false\n  xy: 5, 10\n  size: 30, 10\n  orig: 30, 10\n  offset: 0, 0\n  index: 0";
    RecordingPageLoader loader;
    std::string error;
    const auto atlas = AtlasTextReader::Load(text, "images", loader, &error);
    ASSERT_NE(atlas, nullptr) << error;
    ASSERT_EQ(atlas->Pages().size(), 2u);
    EXPECT_EQ(loader.Paths, (std::vector<std::string>{"images/page.png", "images/second.png"}));
    const AtlasPageRecord& second = *atlas->Pages()[1];
    EXPECT_EQ(second.Width, 50);
    EXPECT_EQ(second.Height, 200);
    EXPECT_EQ(second.Format, AtlasPixelFormat::Alpha);
    EXPECT_EQ(second.MagFilter, AtlasTextureFilter::MipMap);
    EXPECT_EQ(second.UWrap, AtlasTextureWrap::Repeat);
    EXPECT_EQ(second.VWrap, AtlasTextureWrap::Repeat);
    EXPECT_EQ(atlas->Pages()[0]->UWrap, AtlasTextureWrap::ClampToEdge);

    ASSERT_EQ(atlas->Regions().size(), 4u);
    const AtlasRegionRecord* turned = atlas->FindRegion("turned");
    ASSERT_NE(turned, nullptr);
    EXPECT_EQ(turned->Page, atlas->Pages()[0].get()); // the first of two with this name
    EXPECT_EQ(turned->U, 0.0f);
    EXPECT_EQ(turned->V, 0.0f);
    EXPECT_FLOAT_EQ(turned->U2, 0.1f);
    EXPECT_FLOAT_EQ(turned->V2, 0.3f);
    EXPECT_EQ(turned->OriginalWidth, 32);
    EXPECT_EQ(turned->OffsetY, -1.0f);
    EXPECT_EQ(turned->Index, -1);
    EXPECT_FALSE(turned->Splits.has_value());
    const AtlasRegionRecord& split = atlas->Regions()[1];
    EXPECT_EQ(split.Splits, (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_FALSE(split.Pads.has_value());
    EXPECT_EQ(split.OriginalWidth, 30);
    EXPECT_EQ(split.Index, 2);
    const AtlasRegionRecord& both = atlas->Regions()[2];
    EXPECT_EQ(both.Pads, (std::vector<int32_t>{5, 6, 7, 8}));
    EXPECT_EQ(both.Width, 5);
    EXPECT_EQ(both.OriginalHeight, 5);
    const AtlasRegionRecord& last = atlas->Regions()[3];
    EXPECT_FLOAT_EQ(last.V, 0.05f);
    EXPECT_EQ(last.Index, 0);

    atlas->FlipV();
    EXPECT_FLOAT_EQ(atlas->Regions()[3].V, 0.95f);
    atlas->FlipV();
    EXPECT_FLOAT_EQ(atlas->Regions()[3].V, 0.05f);
    atlas->Dispose();
    EXPECT_EQ(loader.Unloaded.size(), 2u);
}

TEST(AtlasTextReader, BadTextFailsTheLoad)
{
    const std::string page = "page.png\nformat: rgba8888\nfilter: linear,linear\nrepeat: none\n";
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"line without colon", page + "r\n  rotate false\n" + kRegionTail},
        {"unknown format", "page.png\nformat: RGBA9999\nfilter: linear,linear\nrepeat: none\n"},
        {"unknown filter", "page.png\nformat: rgba8888\nfilter: linear,blurry\nrepeat: none\n"},
        {"bad boolean", page + "r\n  rotate: yes\n" + kRegionTail},
        {"bad integer", page + "r\n  rotate: false\n  xy: 0, zero\n  size: 1, 1\n  orig: 1, 1\n  offset: 0, 0\n  index: 0\n"},
        {"short line", page + "r\n  rotate: false\n  xy: 0\n  size: 1, 1\n  orig: 1, 1\n  offset: 0, 0\n  index: 0\n"},
        {"ends inside a region", page + "r\n  rotate: false\n  xy: 0, 0\n"},
        {"path page name", "../secret.png\nformat: rgba8888\nfilter: linear,linear\nrepeat: none\n"},
    };
    for (const auto& [what, text] : cases)
    {
        RecordingPageLoader loader;
        std::string error;
        EXPECT_EQ(AtlasTextReader::Load(text, "", loader, &error), nullptr) << what;
        EXPECT_FALSE(error.empty()) << what;
    }
    RecordingPageLoader noSize;
    noSize.TextureWidth = 0;
    EXPECT_EQ(AtlasTextReader::Load(page, "", noSize, nullptr), nullptr);
    EXPECT_EQ(noSize.Unloaded.size(), 1u); // the texture already loaded is given back
}

TEST(AtlasTextReader, TheKitsAtlasAssetFlipsAndLogsFailures)
{
    AtlasAsset asset;
    asset.Name = "hero_atlas";
    asset.Materials.push_back({"page", 100, 50});
    asset.AtlasText = std::string("page.png\nformat: rgba8888\nfilter: linear,linear\nrepeat: none\nr\n  rotate: false\n") + kRegionTail;
    AtlasTextReader* atlas = asset.GetAtlas();
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->Pages()[0]->Height, 50);
    EXPECT_EQ(atlas->Pages()[0]->Texture, &asset.Materials[0]);
    EXPECT_FLOAT_EQ(atlas->FindRegion("r")->V2, 0.8f);
    asset.Clear(); // unloads the textured page through the loader the atlas kept (sanitizer run)
    ASSERT_NE(asset.GetAtlas(), nullptr) << "read again after a clear";
    asset.Clear();

    AtlasAsset broken;
    broken.Name = "broken_atlas";
    broken.AtlasText = "page.png\nformat rgba8888\n";
    LogCapture capture;
    EXPECT_EQ(broken.GetAtlas(), nullptr);
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_NE(capture.Messages()[0].find("broken_atlas"), std::string::npos);
    EXPECT_NE(capture.Messages()[0].find("format rgba8888"), std::string::npos);
}
} // namespace skeleton
