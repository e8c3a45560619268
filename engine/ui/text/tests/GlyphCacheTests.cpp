#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <string>
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/ui/text/CachedTextLayout.h"
#include "engine/ui/text/Font.h"
#include "engine/ui/text/FontImpl.h"
#include "engine/ui/text/tests/TextTestFonts.h"
#include "engine/ui/text/tests/UTF16TestText.h"
#include "engine/ui/text/tests/UTF16TestText.h"

using namespace TextRendering;
using TextTestFonts::RecordingGlyphTexture;

namespace
{
int32_t g_GlyphCacheFrame = 1;
int32_t GlyphCacheFrame() { return g_GlyphCacheFrame; }
int g_GlyphCacheRebuilds = 0;
void CountRebuild(Font&) { ++g_GlyphCacheRebuilds; }
uint32_t g_RestrictionsAtRebuild = 0;
void RecordRestrictions(Font&)
{
    ++g_GlyphCacheRebuilds;
    g_RestrictionsAtRebuild = GetExecutionRestrictions();
}

std::u16string Printable(int count, char16_t first = 33)
{
    std::u16string text;
    for (int i = 0; i < count; ++i)
        text.push_back(char16_t(first + i));
    return text;
}

bool Request(FontImpl& font, const std::u16string& text, int32_t size, int32_t style = 0)
{
    return font.CacheCharacters(reinterpret_cast<const uint16_t*>(text.data()), int32_t(text.size()), size, style, nullptr, 1.0f);
}
} // namespace

class GlyphCacheTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_GlyphCacheFrame = 1;
        g_GlyphCacheRebuilds = 0;
        SetTextFrameCounter(GlyphCacheFrame);
        font = TextTestFonts::MakeDejaVuFont("DejaVuSans.ttf", texture);
        // The font asset passes the rebuilt event on to whoever listens.
        owner = NewObject<Font>();
        font->owner = owner;
        SetFontTextureRebuiltHandler(CountRebuild);
    }
    void TearDown() override
    {
        SetFontTextureRebuiltHandler(nullptr);
        DestroyObject(owner);
        SetTextFrameCounter(nullptr);
    }

    RecordingGlyphTexture texture;
    std::unique_ptr<FontImpl> font;
    Font* owner = nullptr;
};

TEST_F(GlyphCacheTest, AnAllCachedRequestAddsUploadsAndNotifiesNothing)
{
    ASSERT_TRUE(Request(*font, u"Hello", 0));
    size_t records = font->m_CharacterRects.size();
    size_t uploads = texture.uploads.size();
    EXPECT_EQ(4u, records);   // 'l' twice is requested once
    ASSERT_TRUE(Request(*font, u"oleH", 0));
    EXPECT_EQ(records, font->m_CharacterRects.size());
    EXPECT_EQ(uploads, texture.uploads.size());
    EXPECT_EQ(0, g_GlyphCacheRebuilds);
    // The same character at another size is a glyph of its own.
    ASSERT_TRUE(Request(*font, u"H", 20));
    EXPECT_EQ(records + 1, font->m_CharacterRects.size());
}

TEST_F(GlyphCacheTest, ControlCodesAreNeverAdded)
{
    ASSERT_TRUE(Request(*font, u"\x01\x1f\t\n", 0));
    EXPECT_TRUE(font->m_CharacterRects.empty());
}

TEST_F(GlyphCacheTest, PackedRectanglesIncludePaddingAndWideGlyphsAreTurned)
{
    ASSERT_EQ(1, font->m_CharacterPadding);
    ASSERT_EQ(0, font->m_CharacterSpacing);
    ASSERT_TRUE(Request(*font, u"H-", 32));
    ASSERT_EQ(2u, texture.uploads.size());
    ASSERT_EQ(2u, font->m_CharacterRects.size());
    // Records and uploads are in request order: '-' before 'H'.
    const CharacterInfo& dash = font->m_CharacterRects[0];
    const CharacterInfo& h = font->m_CharacterRects[1];
    ASSERT_EQ(uint32_t('-'), dash.index);
    for (size_t i = 0; i < 2; ++i)
    {
        const CharacterInfo& glyph = font->m_CharacterRects[i];
        const auto& upload = texture.uploads[i];
        EXPECT_FLOAT_EQ(float(upload.width + 2), glyph.uv.width * float(texture.width));
        EXPECT_FLOAT_EQ(float(upload.height + 2), -glyph.uv.height * float(texture.height));
        EXPECT_FLOAT_EQ(glyph.uv.x * float(texture.width) + 1.0f, float(upload.x));
    }
    EXPECT_FALSE(h.flipped);
    EXPECT_TRUE(dash.flipped);
    // The turned bitmap is stored taller than wide; the quad keeps the glyph's own shape.
    EXPECT_GT(texture.uploads[0].height, texture.uploads[0].width);
    EXPECT_GT(dash.vert.width, -dash.vert.height);
    EXPECT_EQ(float(texture.uploads[0].height + 2), dash.vert.width);
    EXPECT_EQ(float(texture.uploads[1].width + 2), h.vert.width);
    EXPECT_EQ(std::floor(h.advance), h.advance);
}

TEST_F(GlyphCacheTest, TheTextureGrowsHeightFirstThenWidth)
{
    font->GrowGlyphTexture(16);
    EXPECT_EQ(256u, font->GetTextureWidth());
    EXPECT_EQ(512u, font->GetTextureHeight());
    font->GrowGlyphTexture(16);
    EXPECT_EQ(512u, font->GetTextureWidth());
    EXPECT_EQ(512u, font->GetTextureHeight());
    font->GrowGlyphTexture(16);
    EXPECT_EQ(1024u, font->GetTextureHeight());
}

TEST_F(GlyphCacheTest, AFullTextureGrowsResetsAndKeepsThisFramesGlyphs)
{
    ASSERT_TRUE(Request(*font, u"~", 40));
    g_GlyphCacheFrame = 2;
    ASSERT_TRUE(Request(*font, u"@", 40));   // used this frame, not in the next request
    ASSERT_TRUE(Request(*font, Printable(90), 40));
    EXPECT_EQ(1, g_GlyphCacheRebuilds);
    EXPECT_GT(uint64_t(font->GetTextureWidth()) * font->GetTextureHeight(), 256u * 256u);
    EXPECT_EQ(int32_t(font->GetTextureWidth()), texture.width);
    EXPECT_TRUE(font->TouchCachedCharacter('@', 40, 0, nullptr, 1.0f));
    EXPECT_TRUE(font->TouchCachedCharacter('A', 40, 0, nullptr, 1.0f));
}

// The rebuilt event of a reset that a layout's request caused runs where nothing may be destroyed
// immediately: the layout holds the font while its handlers run.
TEST_F(GlyphCacheTest, ALayoutRequestsItsGlyphsWhereNothingMayBeDestroyedImmediately)
{
    SetFontTextureRebuiltHandler(RecordRestrictions);
    RecordingGlyphTexture assetTexture;
    Font* asset = TextTestFonts::MakeDejaVuFontAsset("DejaVuSans.ttf", assetTexture);
    CachedLayoutKey key;
    key.font = &asset->GetImpl();
    key.fontSize = 120;
    GetCachedTextLayout(ToUTF16String(Printable(60)), key);
    EXPECT_EQ(1, g_GlyphCacheRebuilds) << "the texture had to grow";
    EXPECT_NE(0u, g_RestrictionsAtRebuild & kRestrictImmediateDestroy);
    EXPECT_EQ(0u, GetExecutionRestrictions() & kRestrictImmediateDestroy) << "restored after the requests";
    PurgeTextLayoutCache();
    DestroyObject(asset);
}

TEST_F(GlyphCacheTest, TheTextureStopsAt4096AndTheRequestFails)
{
    texture.maxSize = 8192;
    LogCapture log;
    EXPECT_FALSE(Request(*font, Printable(300, 0x100), 500));
    EXPECT_TRUE(log.HasMessage("Failed to update dynamic font (DejaVuSans.ttf) texture; all the needed characters do not fit onto a single texture (max size 4096). Try using less text or a smaller font size."));
    EXPECT_EQ(4096u, font->GetTextureWidth());
    EXPECT_EQ(4096u, font->GetTextureHeight());
}

TEST_F(GlyphCacheTest, AfterAFailedGrowthLaterGlyphsStayInsideTheTexture)
{
    texture.maxSize = 1000; // not a power of two: growth fails below it
    LogCapture log;
    EXPECT_FALSE(Request(*font, Printable(300, 0x100), 120));
    EXPECT_EQ(1000u, font->GetTextureWidth());
    texture.uploads.clear();
    EXPECT_TRUE(Request(*font, Printable(0x80, 0x180), 20));
    EXPECT_EQ(1000, texture.width) << "re-created at the size the packer uses";
    EXPECT_EQ(1000, texture.height);
    ASSERT_FALSE(texture.uploads.empty());
    for (const auto& upload : texture.uploads)
    {
        EXPECT_LE(upload.x + upload.width, texture.width);
        EXPECT_LE(upload.y + upload.height, texture.height);
    }
}

// A font stored without a usable size gets the default one, so its blocks hold its glyphs: a
// 70-character text fits in the first of the texture's 4 blocks instead of walking millions of
// one-pixel blocks that hold nothing.
TEST_F(GlyphCacheTest, AFontWithoutASizeUsesTheDefaultSize)
{
    for (int32_t stored : {0, -3})
    {
        RecordingGlyphTexture unsized;
        LogCapture log;
        std::unique_ptr<FontImpl> sizeless = TextTestFonts::MakeDejaVuFont("DejaVuSans.ttf", unsized, stored);
        EXPECT_TRUE(log.HasMessage("Dynamic font 'DejaVuSans.ttf' has font size " + std::to_string(stored) + "; it uses size 14 instead."));
        EXPECT_EQ(kDefaultDynamicFontSize, sizeless->m_FontSize);
        EXPECT_EQ(128u, sizeless->GetBlockSize());
        ASSERT_TRUE(Request(*sizeless, Printable(70), 0));
        EXPECT_EQ(70u, sizeless->m_CharacterRects.size());
        EXPECT_EQ(0, sizeless->GetBlockIndex());
        EXPECT_EQ(1, unsized.reinitializations) << "the first texture holds them";
    }
}

// A glyph that no block can hold (here its spacing is wider than a block) is refused without
// walking the blocks; the texture grows until it cannot and the request fails.
TEST_F(GlyphCacheTest, AGlyphWiderThanABlockIsRefusedWithoutWalkingTheBlocks)
{
    font->m_CharacterSpacing = 300;
    LogCapture log;
    EXPECT_FALSE(Request(*font, u"A", 0));
    EXPECT_EQ(4096u, font->GetTextureWidth());
    EXPECT_EQ(0, font->GetBlockIndex()) << "not one of the 1024 blocks of the last texture was searched";
}

TEST_F(GlyphCacheTest, ABadScaleIsRefused)
{
    const uint16_t a = 'a';
    EXPECT_FALSE(font->CacheCharacters(&a, 1, 0, 0, nullptr, 0.0f));
    EXPECT_FALSE(font->CacheCharacters(&a, 1, 0, 0, nullptr, std::numeric_limits<float>::quiet_NaN()));
    EXPECT_TRUE(font->m_CharacterRects.empty());
}

float AdvanceAfterRequest(FontImpl& font, uint16_t code)
{
    if (!font.CacheCharacters(&code, 1, 0, 0, nullptr, 1.0f))
        return -1.0f;
    return font.GetCharacterAdvance(code, 0, 0, nullptr, 1.0f);
}

// The fallback list is resolved at each search: a fallback destroyed later is no longer searched
// (its faces are closed), and one added after the font woke up is.
TEST(GlyphCacheFallback, ACharacterMissingFromTheFontComesFromTheFallbacksThatResolveNow)
{
    RecordingGlyphTexture serifTexture, sansTexture;
    Font* sans = TextTestFonts::MakeDejaVuFontAsset("DejaVuSans.ttf", sansTexture);
    Font* serif = TextTestFonts::MakeDejaVuFontAsset("DejaVuSerif.ttf", serifTexture);
    FontImpl& impl = serif->GetImpl();
    impl.m_FontNames.push_back("DejaVu Sans");
    EXPECT_EQ(0.0f, AdvanceAfterRequest(impl, 0x05D0)) << "without the fallback the glyph is recorded empty";
    serif->m_FallbackFonts.push_back(PPtr<Font>(sans));
    EXPECT_GT(AdvanceAfterRequest(impl, 0x05D1), 0.0f);
    Rectf vert, uv;
    bool flipped = false;
    impl.GetCharacterRects(0x05D1, 0, 0, vert, uv, flipped, nullptr, 1.0f);
    EXPECT_GT(vert.width, 2.0f);
    DestroyObject(sans);
    EXPECT_EQ(0.0f, AdvanceAfterRequest(impl, 0x05D2));
    DestroyObject(serif);
}

// A character no face of the font has, and a font without faces, take what the default font has.
TEST(GlyphCacheFallback, TheDefaultFontAnswersWhatTheFontsOwnFacesCannot)
{
    RecordingGlyphTexture sansTexture, serifTexture, emptyTexture;
    Font* sans = TextTestFonts::MakeDejaVuFontAsset("DejaVuSans.ttf", sansTexture);
    SetDefaultTextFont(&sans->GetImpl());
    Font* serif = TextTestFonts::MakeDejaVuFontAsset("DejaVuSerif.ttf", serifTexture);
    EXPECT_GT(AdvanceAfterRequest(serif->GetImpl(), 0x05D0), 0.0f) << "Hebrew is in the default font only";
    Font* faceless = TextTestFonts::MakeDejaVuFontAsset("NoSuchFont.ttf", emptyTexture);
    EXPECT_EQ(sans->GetImpl().m_Ascent, faceless->GetImpl().m_Ascent);
    EXPECT_EQ(sans->GetImpl().m_LineSpacing, faceless->GetImpl().m_LineSpacing);
    EXPECT_NE(0.0f, faceless->GetImpl().m_Ascent);
    SetDefaultTextFont(nullptr);
    for (Font* font : {faceless, serif, sans})
        DestroyObject(font);
}
