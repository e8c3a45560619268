#include <gtest/gtest.h>
#include <algorithm>
#include <fstream>
#include <iterator>
#include "engine/textures/Texture2D.h"
#include "engine/core/logging/LogCapture.h"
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

TEST(FontAsset, ADynamicFontRasterisesIntoItsTexture2D)
{
    std::ifstream file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(data.empty());
    Texture2D& texture = *NewObject<Texture2D>();
    texture.ResetToDefaults();
    Font& font = *NewObject<Font>();
    font.ResetToDefaults();
    font.SetName("Sans");
    font.GetImpl().m_ConvertCase = TextRendering::kDynamicFont;
    font.GetImpl().m_FontSize = 24;
    font.GetImpl().m_FontData = data;
    font.m_Texture = PPtr<Texture>(&texture);
    font.AwakeAfterLoad(kAwakeAfterLoad);
    EXPECT_EQ("DejaVu Sans", font.GetImpl().m_FontNames.front());
    EXPECT_EQ(256, texture.GetDataWidth());
    const uint16_t text[] = {'W'};
    ASSERT_TRUE(font.GetImpl().CacheCharacters(text, 1, 0, 0, nullptr, 1.0f));
    dynamic_array<uint8_t> pixels = texture.GetRawTextureData();
    ASSERT_EQ(256u * 256u, pixels.size());
    EXPECT_GT(std::count_if(pixels.begin(), pixels.end(), [](uint8_t p) { return p > 128; }), 50);
    DestroyObject(&font);
    DestroyObject(&texture);
}
