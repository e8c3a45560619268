#include <gtest/gtest.h>
#include "engine/core/logging/LogCapture.h"
#include "engine/ui/text/FontImpl.h"
#include "engine/ui/text/FreeTypeLibrary.h"
#include "engine/ui/text/tests/TextTestFonts.h"
#include "fuzz/FuzzRegression.h"

using namespace TextRendering;

TEST(FontImplLookup, CustomFontIgnoresSizeAndStyleOverridesAndReportsThem)
{
    auto font = TextTestFonts::MakeCellFont();
    uint32_t flags = 0;
    EXPECT_EQ(5.0f, font->GetCharacterAdvance('A', 0, 0, &flags, 1.0f));
    EXPECT_EQ(0u, flags);
    EXPECT_EQ(5.0f, font->GetCharacterAdvance('A', 30, 0, &flags, 1.0f));
    EXPECT_EQ(1u, flags);
    flags = 0;
    Rectf vert, uv;
    bool flipped = true;
    font->GetCharacterRects('A', 0, kStyleBold, vert, uv, flipped, &flags, 1.0f);
    EXPECT_EQ(2u, flags);
    EXPECT_EQ(Rectf(0, 8, 5, -10), vert);
    EXPECT_FALSE(flipped);
}

TEST(FontImplLookup, DynamicFontLooksSizesAbove500UpAt500)
{
    FontImpl font;
    font.m_ConvertCase = kDynamicFont;
    font.m_FontSize = 16;
    CharacterInfo info;
    info.index = 'A';
    info.size = 500;
    info.advance = 300;
    font.m_CharacterRects.push_back(info);
    font.RebuildCharacterLookup();
    EXPECT_EQ(300.0f, font.GetCharacterAdvance('A', 600, 0, nullptr, 1.0f));
    EXPECT_EQ(0.0f, font.GetCharacterAdvance('A', 499, 0, nullptr, 1.0f));
    EXPECT_FALSE(font.HasCharacter(31));
    EXPECT_TRUE(font.HasCharacter(32));
}

TEST(FontImplLookup, CaseConversionUsesTheLowByteAsASignedValue)
{
    FontImpl font;
    font.m_ConvertCase = 1;
    font.m_AsciiStartOffset = 32;
    EXPECT_EQ('A' - 32, font.CharacterToIndex('a'));
    EXPECT_EQ(0x41 - 32, font.CharacterToIndex(0x141));
    EXPECT_EQ(-23 - 32, font.CharacterToIndex(0xE9));
    font.m_ConvertCase = 2;
    EXPECT_EQ(0x61 - 32, font.CharacterToIndex(0x141));
    font.m_ConvertCase = 0;
    EXPECT_EQ(0x141 - 32, font.CharacterToIndex(0x141));
}

TEST(FontImplLookup, RecordsWithoutIndexOrSizeAreKeyedByPositionAndFontSize)
{
    FontImpl font;
    font.m_FontSize = 12;
    font.m_CharacterRects.resize(3);
    font.m_CharacterRects[2].advance = 7;
    font.RebuildCharacterLookup();
    EXPECT_EQ(7.0f, font.GetCharacterAdvance(2, 0, 0, nullptr, 1.0f));
    EXPECT_TRUE(font.HasCharacter(1));
    EXPECT_FALSE(font.HasCharacter(3));
}

TEST(FontImplLookup, KerningIsFoundOnlyForTheExactPair)
{
    FontImpl font;
    font.m_KerningValues = {{{'A', 'V'}, -1.5f}, {{'A', 'W'}, -1.0f}, {{'T', 'o'}, -2.0f}};
    ASSERT_NE(nullptr, font.FindKerning('A', 'W'));
    EXPECT_EQ(-1.0f, *font.FindKerning('A', 'W'));
    EXPECT_EQ(nullptr, font.FindKerning('A', 'X'));
    EXPECT_EQ(nullptr, font.FindKerning('V', 'A'));
}

namespace
{
std::vector<uint8_t>* g_SansData = nullptr;
FT_Face LoadSansByName(FaceCache& cache, const FontFaceKey& key)
{
    if (key.name != "DejaVu Sans" || key.style != 0 || g_SansData == nullptr)
        return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(GetFreeTypeLibrary(), g_SansData->data(), FT_Long(g_SansData->size()), 0, &face) != 0)
        return nullptr;
    cache[key] = face;
    return face;
}
} // namespace

TEST(FontImplFaces, UnreadableFontDataIsLoggedAndFacesByNameStillWork)
{
    std::vector<uint8_t> sans = TextTestFonts::ReadFontFile("DejaVuSans.ttf");
    ASSERT_FALSE(sans.empty());
    g_SansData = &sans;
    SetOSFontFaceLoader(LoadSansByName);
    TextTestFonts::RecordingGlyphTexture texture;
    FontImpl font;
    font.m_Name = "broken";
    font.m_ConvertCase = kDynamicFont;
    font.m_FontSize = 16;
    font.m_FontData = {1, 2, 3, 4, 5};
    font.m_FontNames = {"DejaVu Sans"};
    font.m_Texture = &texture;
    {
        LogCapture log;
        font.LoadFontDataFaces();
        EXPECT_TRUE(log.HasMessage("Failed to load font from memory"));
    }
    EXPECT_GT(font.m_Ascent, 0.0f);
    ASSERT_TRUE(font.ResetGlyphTexture());
    const uint16_t text[] = {'H', 'i'};
    EXPECT_TRUE(font.CacheCharacters(text, 2, 0, 0, nullptr, 1.0f));
    EXPECT_GT(font.GetCharacterAdvance('H', 0, 0, nullptr, 1.0f), 0.0f);
    SetOSFontFaceLoader(nullptr);
    g_SansData = nullptr;
}

TEST(FontImplFaces, FontDataFaceNamesTheFontAndGivesMetrics)
{
    TextTestFonts::RecordingGlyphTexture texture;
    auto font = TextTestFonts::MakeDejaVuFont("DejaVuSans-Bold.ttf", texture);
    ASSERT_FALSE(font->m_FontNames.empty());
    EXPECT_EQ("DejaVu Sans", font->m_FontNames.front());
    // A bold face is also kept as the family's regular face.
    EXPECT_EQ(2u, font->GetFaceCache().size());
    EXPECT_GT(font->m_Ascent, 10.0f);
    EXPECT_GT(font->m_LineSpacing, font->m_Ascent);
}

// A damaged font whose glyph outline spans far more than any glyph texture: the glyph is refused
// with an error before it is drawn, instead of the rasteriser allocating gigabytes for it.
TEST(FontImplFaces, AGlyphLargerThanTheGlyphTextureIsRefusedBeforeItIsDrawn)
{
    const std::vector<uint8_t> input = ReadFuzzRegression("fuzz_font_asset-1");
    ASSERT_GT(input.size(), 5u);
    TextTestFonts::RecordingGlyphTexture texture;
    texture.maxSize = 512;
    FontImpl font;
    font.m_Name = "damaged";
    font.m_FontSize = input[0] % 72;
    font.m_FontRenderingMode = input[3] % 5;
    font.m_ConvertCase = kDynamicFont;
    font.m_FontData.assign(input.begin() + 5, input.end());
    font.m_Texture = &texture;
    LogCapture log;
    font.LoadFontDataFaces();
    font.ResetGlyphTexture();
    const std::u16string text = u"Hg\u00e9 \u05d0-W\tiy";
    font.CacheCharacters(reinterpret_cast<const uint16_t*>(text.data()), int32_t(text.size()), 0, 0, nullptr, 1.0f);
    bool refused = false;
    for (const std::string& message : log.Messages())
        refused = refused || message.find("larger than a glyph texture can hold") != std::string::npos;
    EXPECT_TRUE(refused);
    for (const TextTestFonts::RecordingGlyphTexture::Upload& upload : texture.uploads)
        EXPECT_LE(std::max(upload.width, upload.height), 512);
}
