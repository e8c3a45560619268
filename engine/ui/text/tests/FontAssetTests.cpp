#include <gtest/gtest.h>
#include <algorithm>
#include <fstream>
#include <iterator>
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/testing/RecordingGfxDevice.h"
#include "engine/materials/Material.h"
#include "engine/serialize/FieldRenameRegistry.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/textures/Texture2D.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/physics2d/tests/StoredData2D.h"
#include "engine/ui/text/Font.h"

using TextRendering::Font;

namespace
{
struct FontVersion4
{
    core::string m_Name;
    float m_LineSpacing = 12.0f;
    float m_Ascent = 9.0f;
    static const char* GetTypeString() { return "Font"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(4);
        TransferString(transfer, m_Name, "m_Name");
        transfer.Transfer(m_LineSpacing, "m_LineSpacing");
        transfer.Transfer(m_Ascent, "m_Ascent");
    }
};

struct FontVersion1 : FontVersion4
{
    template<class T>
    void Transfer(T& transfer)
    {
        FontVersion4::Transfer(transfer);
        transfer.SetVersion(1);
    }
};

struct GridFontVersion3
{
    core::string m_Name;
    int32_t m_AsciiStartOffset = 32;
    int32_t m_FontRenderingMode = 0;
    bool m_GridFont = true;
    int32_t m_FontCountX = 4;
    int32_t m_FontCountY = 2;
    dynamic_array<TextRendering::StoredCodeKerning> m_PerCharacterKerning{kMemTempAlloc};
    static const char* GetTypeString() { return "Font"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(3);
        TransferString(transfer, m_Name, "m_Name");
        transfer.Transfer(m_AsciiStartOffset, "m_AsciiStartOffset");
        transfer.Transfer(m_FontRenderingMode, "m_FontRenderingMode");
        transfer.Transfer(m_GridFont, "m_GridFont", kMetaAlign);
        transfer.Transfer(m_FontCountX, "m_FontCountX");
        transfer.Transfer(m_FontCountY, "m_FontCountY");
        TransferArray(transfer, m_PerCharacterKerning, "m_PerCharacterKerning", 8);
    }
};
} // namespace

TEST(FontAsset, TheFontClassKnowsTheGlyphRecordsFormerAdvanceName)
{
    ASSERT_NE(nullptr, GetFieldRenameRegistry());
    EXPECT_TRUE(GetFieldRenameRegistry()->IsOldName("CharacterInfo", "advance", "width"));
}

TEST(FontAsset, ACustomFontSurvivesItsStoredForm)
{
    Font& font = *NewObject<Font>();
    font.ResetToDefaults();
    TextRendering::FontImpl& impl = font.GetImpl();
    impl.m_FontSize = 14;
    impl.m_ConvertCase = 1;
    impl.m_KerningValues = {{{'A', 'V'}, -1.5f}};
    TextRendering::CharacterInfo glyph;
    glyph.index = 'A';
    glyph.vert = Rectf(0, 10, 8, -12);
    glyph.advance = 9;
    glyph.flipped = true;
    impl.m_CharacterRects.push_back(glyph);
    dynamic_array<uint8_t> bytes = WriteStoredObject(font);

    Font& copy = *NewObject<Font>();
    ReadStoredObject(copy, bytes);
    copy.AwakeAfterLoad(kAwakeAfterLoad);
    TextRendering::FontImpl& read = copy.GetImpl();
    EXPECT_EQ(14, read.m_FontSize);
    EXPECT_EQ(9.0f, read.GetCharacterAdvance('a', 0, 0, nullptr, 1.0f));
    ASSERT_NE(nullptr, read.FindKerning('A', 'V'));
    EXPECT_EQ(-1.5f, *read.FindKerning('A', 'V'));
    EXPECT_TRUE(read.m_CharacterRects[0].flipped);
    DestroyObject(&font);
    DestroyObject(&copy);
}

TEST(FontAsset, ADynamicFontStoresNoGlyphsAndNamesArial)
{
    Font& font = *NewObject<Font>();
    font.ResetToDefaults();
    font.GetImpl().m_ConvertCase = TextRendering::kDynamicFont;
    font.GetImpl().m_CharacterRects.resize(3);
    dynamic_array<uint8_t> bytes = WriteStoredObject(font);
    Font& copy = *NewObject<Font>();
    ReadStoredObject(copy, bytes);
    EXPECT_TRUE(copy.GetImpl().m_CharacterRects.empty());
    LogCapture log;
    copy.AwakeAfterLoad(kAwakeAfterLoad);
    EXPECT_TRUE(log.HasMessage("Font does not contain font names!"));
    EXPECT_EQ(std::vector<std::string>{"Arial"}, copy.GetImpl().m_FontNames);
    DestroyObject(&font);
    DestroyObject(&copy);
}

TEST(FontAsset, OlderVersionsDeriveDescentAndLineSpacing)
{
    Font& four = *NewObject<Font>();
    FontVersion4 stored4;
    ReadOlderLayout(four, stored4);
    EXPECT_EQ(12.0f, four.GetImpl().m_LineSpacing);
    EXPECT_EQ(9.0f - 12.0f, four.GetImpl().m_Descent);
    Font& one = *NewObject<Font>();
    FontVersion1 stored1;
    ReadOlderLayout(one, stored1);
    EXPECT_EQ(13.0f, one.GetImpl().m_LineSpacing);
    DestroyObject(&four);
    DestroyObject(&one);
}

TEST(FontAsset, GridFontsBecomeCellTablesWithinLimits)
{
    Font& grid = *NewObject<Font>();
    GridFontVersion3 stored;
    stored.m_PerCharacterKerning.push_back({32 + 5, 0.5f});
    ReadOlderLayout(grid, stored);
    auto& rects = grid.GetImpl().m_CharacterRects;
    ASSERT_EQ(8u, rects.size());
    EXPECT_EQ(Rectf(0.25f, 0.0f, 0.25f, 0.5f), rects[5].uv);   // column 1, row 1 from the top
    EXPECT_EQ(0.5f, rects[5].advance);
    EXPECT_EQ(1.0f, rects[4].advance);
    EXPECT_EQ(-4.0f, grid.GetImpl().m_PixelScale);
    // Awake, the scale is the cell count over the width of the font's texture, here its
    // material's: 4 cells across 64 pixels.
    Texture2D& texture = *NewObject<Texture2D>();
    texture.ResetToDefaults();
    ASSERT_TRUE(texture.InitStorage(64, 32, 4, 0, 1, 1));
    Material& material = *NewObject<Material>();
    material.GetSavedProperties().m_TexEnvs[GetShaderPropertyID("_MainTex")].m_Texture = PPtr<Texture>(&texture);
    grid.m_DefaultMaterial = PPtr<Material>(&material);
    grid.AwakeAfterLoad(kAwakeAfterLoad);
    EXPECT_EQ(4.0f / 64.0f, grid.GetImpl().m_PixelScale);
    EXPECT_EQ(Rectf(0, 0, 16, -16), rects[5].vert);
    DestroyObject(&material);
    DestroyObject(&texture);

    for (auto counts : {std::pair<int32_t, int32_t>{-4, -2}, {100000, 100000}})
    {
        Font& odd = *NewObject<Font>();
        GridFontVersion3 oddStored;
        oddStored.m_FontCountX = counts.first;
        oddStored.m_FontCountY = counts.second;
        ReadOlderLayout(odd, oddStored);
        EXPECT_EQ(counts.first < 0 ? 0u : 65536u, odd.GetImpl().m_CharacterRects.size());
        DestroyObject(&odd);
    }
    DestroyObject(&grid);
}

class FontTextureTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Device.SetRendererCode(GfxDeviceRenderer(4));
        SetRealGfxDevice(&m_Device);
        SetGfxDevice(&m_Device);
        m_Texture = NewObject<Texture2D>();
        m_Texture->ResetToDefaults();
    }
    void TearDown() override
    {
        GetGraphicsCaps().updatesTexturesThroughMemoryCopy = false;
        for (Object* object : m_Objects)
            DestroyObject(object);
        DestroyObject(m_Texture);
        SetGfxDevice(nullptr);
        SetRealGfxDevice(nullptr);
    }

    // A dynamic DejaVu Sans at 24 pixels, not awake yet.
    Font& SansFont()
    {
        std::ifstream file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
        Font& font = *NewObject<Font>();
        m_Objects.push_back(&font);
        font.ResetToDefaults();
        font.SetName("Sans");
        font.GetImpl().m_ConvertCase = TextRendering::kDynamicFont;
        font.GetImpl().m_FontSize = 24;
        font.GetImpl().m_FontNames = {"DejaVu Sans"};
        font.GetImpl().m_FontData.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        return font;
    }
    static bool Request(Font& font, char16_t code)
    {
        const uint16_t text[] = {uint16_t(code)};
        return font.GetImpl().CacheCharacters(text, 1, 0, 0, nullptr, 1.0f);
    }
    std::vector<std::string> Uploads() const { return m_Device.TraceOf({"UploadTexture2D", "UploadTexture2DSubData"}); }

    RecordingGfxDevice m_Device;
    Texture2D* m_Texture = nullptr;
    std::vector<Object*> m_Objects;
};

// Each glyph goes to the device as a sub-image of its own rectangle (8-bit alpha, format 54); the
// texture keeps no memory copy and is uploaded whole only when it is reset.
TEST_F(FontTextureTest, GlyphsGoToTheDeviceAsSubImagesOfTheirOwnRectangles)
{
    Font& font = SansFont();
    font.m_Texture = PPtr<Texture>(m_Texture);
    font.AwakeAfterLoad(kAwakeAfterLoad);
    const std::vector<std::string> reset = Uploads();
    ASSERT_EQ(2u, reset.size());
    EXPECT_EQ(0u, reset[0].find("UploadTexture2D("));
    const std::string prefix = "UploadTexture2DSubData(" + std::to_string(m_Texture->GetTextureID()) + ", #";
    EXPECT_EQ(0u, reset[1].find(prefix));
    EXPECT_NE(std::string::npos, reset[1].find(", 65536, 0, 0, 0, 256, 256, 0, 54)")) << reset[1];
    EXPECT_FALSE(m_Texture->IsReadable());
    EXPECT_EQ(nullptr, m_Texture->GetPixelData());

    m_Device.ClearTrace();
    ASSERT_TRUE(Request(font, u'W'));
    const std::vector<std::string> glyph = Uploads();
    ASSERT_EQ(1u, glyph.size());
    EXPECT_EQ(0u, glyph[0].find(prefix));
    const TextRendering::CharacterInfo& w = font.GetImpl().m_CharacterRects.back();
    const int width = int(std::lround(w.uv.width * 256.0f)) - 2, height = int(std::lround(-w.uv.height * 256.0f)) - 2;
    const int x = int(std::lround(w.uv.x * 256.0f)) + 1, y = int(std::lround((w.uv.y + w.uv.height) * 256.0f)) + 1;
    EXPECT_NE(std::string::npos, glyph[0].find(", " + std::to_string(width * height) + ", 0, " + std::to_string(x) + ", " + std::to_string(y) +
                                                   ", " + std::to_string(width) + ", " + std::to_string(height) + ", 0, 54)"))
        << glyph[0];
    m_Device.ClearTrace();
    ASSERT_TRUE(Request(font, u'W'));
    EXPECT_TRUE(Uploads().empty()) << "a cached glyph uploads nothing";
}

// Where the capabilities route texture updates through the memory copy, glyphs are written into
// the cleared image and the texture is applied once per request that added any.
TEST_F(FontTextureTest, TheMemoryCopyRouteWritesTheImageAndAppliesOncePerRequest)
{
    GetGraphicsCaps().updatesTexturesThroughMemoryCopy = true;
    Font& font = SansFont();
    font.m_Texture = PPtr<Texture>(m_Texture);
    font.AwakeAfterLoad(kAwakeAfterLoad);
    EXPECT_EQ(256, m_Texture->GetDataWidth());
    dynamic_array<uint8_t> cleared = m_Texture->GetRawTextureData();
    ASSERT_EQ(256u * 256u, cleared.size());
    EXPECT_EQ(256u * 256u, size_t(std::count(cleared.begin(), cleared.end(), uint8_t(0))));
    m_Device.ClearTrace();
    const uint16_t text[] = {'W', 'M'};
    ASSERT_TRUE(font.GetImpl().CacheCharacters(text, 2, 0, 0, nullptr, 1.0f));
    const std::vector<std::string> uploads = Uploads();
    ASSERT_EQ(1u, uploads.size()) << "one upload for both glyphs";
    EXPECT_EQ(0u, uploads[0].find("UploadTexture2D("));
    dynamic_array<uint8_t> pixels = m_Texture->GetRawTextureData();
    EXPECT_GT(std::count_if(pixels.begin(), pixels.end(), [](uint8_t p) { return p > 128; }), 100);
    m_Device.ClearTrace();
    ASSERT_TRUE(Request(font, u'M'));
    EXPECT_TRUE(Uploads().empty());
}

// The glyph texture is the font's texture at each request: one given after the font woke up, or
// the one its default material holds.
TEST_F(FontTextureTest, AFontTextureThatResolvesOnlyLaterStillReceivesTheGlyphs)
{
    for (bool throughMaterial : {false, true})
    {
        Font& font = SansFont();
        font.AwakeAfterLoad(kAwakeAfterLoad);
        EXPECT_FALSE(Request(font, u'A')) << "no texture yet";
        Material* material = nullptr;
        if (throughMaterial)
        {
            material = NewObject<Material>();
            m_Objects.push_back(material);
            material->GetSavedProperties().m_TexEnvs[GetShaderPropertyID("_MainTex")].m_Texture = PPtr<Texture>(m_Texture);
            font.m_DefaultMaterial = PPtr<Material>(material);
        }
        else
            font.m_Texture = PPtr<Texture>(m_Texture);
        m_Device.ClearTrace();
        ASSERT_TRUE(Request(font, u'A'));
        EXPECT_EQ(256, m_Texture->GetDataWidth()) << "re-created before its first glyph";
        EXPECT_EQ(256, m_Texture->GetDataHeight());
        EXPECT_FALSE(font.GetImpl().m_CharacterRects.empty());
        const std::vector<std::string> uploads = Uploads();
        ASSERT_EQ(3u, uploads.size()) << "the re-creation, its clear and the glyph";
        EXPECT_EQ(0u, uploads[2].find("UploadTexture2DSubData(" + std::to_string(m_Texture->GetTextureID()) + ", #"));
    }
}

