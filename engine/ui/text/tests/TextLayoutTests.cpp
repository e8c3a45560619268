#include <gtest/gtest.h>
#include <string>
#include "engine/core/logging/LogCapture.h"
#include "engine/ui/text/TextLayout.h"
#include "engine/ui/text/tests/TextTestFonts.h"
#include "engine/ui/text/tests/UTF16TestText.h"

using namespace TextRendering;

namespace
{
struct CellPass
{
    explicit CellPass(std::u16string_view units, TextLayoutSettings settings = TextLayoutSettings(), FontImpl* useFont = nullptr)
        : text(ToUTF16String(units)), font(TextTestFonts::MakeCellFont()), pass(text, useFont != nullptr ? useFont : font.get(), settings, vertices)
    {
        pass.Prepare();
        pass.Layout();
    }
    std::vector<std::pair<float, float>> Cursors() const
    {
        std::vector<std::pair<float, float>> out;
        pass.CopyCursorPositions(out);
        return out;
    }
    std::vector<int32_t> MaterialCounts() const
    {
        std::vector<int32_t> out;
        pass.CopyMaterialCounts(out);
        return out;
    }
    UTF16String text;   // the pass borrows it
    std::unique_ptr<FontImpl> font;
    std::vector<GlyphVertex> vertices;
    TextLayoutPass pass;
};
} // namespace

TEST(TextLayoutTags, TagCharactersTakeNoSpaceAndSitOnTheBaseline)
{
    CellPass cell(u"<b>bold</b>");
    const auto& cursors = cell.Cursors();
    ASSERT_EQ(12u, cursors.size());
    ASSERT_EQ(2u, cell.pass.GetTags().size());
    const int tagCharacters[] = {0, 1, 2, 7, 8, 9, 10};
    for (int i : tagCharacters)
    {
        EXPECT_EQ(0.0f, cell.pass.GetAdvances()[size_t(i)]) << i;
        EXPECT_EQ(8.0f, cursors[size_t(i)].second) << i;   // the baseline
        const GlyphVertex* q = &cell.vertices[size_t(i) * 4];
        EXPECT_EQ(q[0].x, q[2].x);
        EXPECT_EQ(q[0].y, q[2].y);
    }
    for (int i = 3; i < 7; ++i)
    {
        EXPECT_EQ(5.0f, cell.pass.GetAdvances()[size_t(i)]);
        EXPECT_EQ(0.0f, cursors[size_t(i)].second);   // the line top
    }
    EXPECT_EQ(20.0f, cursors[7].first);
}

TEST(TextLayoutTags, BadNestingMakesTheTextLiteral)
{
    const std::u16string cases[] = {u"</b>x", u"<b>x", u"<x>y", u"<b><i>x</b></i>"};
    for (const auto& text : cases)
        EXPECT_TRUE(ParseRichTextTags(ToUTF16String(text)).empty());
    EXPECT_EQ(4u, ParseRichTextTags(ToUTF16String(u"<B><i>x</i></b>")).size());
}

TEST(TextLayoutTags, ColourValues)
{
    struct Case { std::u16string text; ColorRGBA32 expected; };
    const Case cases[] = {
        {u"<color=#f00>a</color>", ColorRGBA32(255, 0, 0, 255)},
        {u"<color=red>a</color>", ColorRGBA32(255, 0, 0, 255)},
        {u"<color=\"#00ff0080\">a</color>", ColorRGBA32(0, 255, 0, 128)},
        {u"<color=nosuch>a</color>", ColorRGBA32(255, 255, 255, 255)},
    };
    for (const Case& c : cases)
    {
        auto tags = ParseRichTextTags(ToUTF16String(c.text));
        ASSERT_EQ(2u, tags.size());
        EXPECT_EQ(c.expected.r, tags[0].color.r);
        EXPECT_EQ(c.expected.g, tags[0].color.g);
        EXPECT_EQ(c.expected.b, tags[0].color.b);
        EXPECT_EQ(c.expected.a, tags[0].color.a);
        EXPECT_EQ(TextTag::kColor, tags[0].flags);
    }
}

TEST(TextLayoutTags, AQuadDrawsAnImageInItsOwnMaterialWithoutLeaking)
{
    std::u16string text = u"a<quad material=1 size=20 x=0.5 y=0 width=0.5 height=0.5>b";
    CellPass cell(text);
    EXPECT_EQ((std::vector<int32_t>{2, 1}), cell.MaterialCounts());
    cell.pass.GroupByMaterial();
    ASSERT_EQ(12u, cell.vertices.size());
    const GlyphVertex* quad = &cell.vertices[8];
    EXPECT_EQ(20.0f, quad[1].x - quad[0].x);
    EXPECT_EQ(20.0f, quad[3].y - quad[0].y);
    EXPECT_EQ(cell.vertices[3].y - 2.0f, quad[3].y);   // on the baseline, above the cells' descent
    EXPECT_FLOAT_EQ(0.5f, quad[3].u);
    EXPECT_FLOAT_EQ(0.0f, quad[3].v);
    EXPECT_FLOAT_EQ(1.0f, quad[1].u);
    EXPECT_FLOAT_EQ(0.5f, quad[1].v);
    // 'b' after the quad has the same shape as 'a'.
    EXPECT_EQ(cell.vertices[3].y - cell.vertices[0].y, cell.vertices[7].y - cell.vertices[4].y);
    EXPECT_EQ(25.0f, cell.vertices[4].x);
}

TEST(TextLayoutTags, UnsafeQuadAndMaterialValuesAreContained)
{
    for (const char16_t* text : {u"<material=8>a</material>", u"<material=-3>a</material>"})
    {
        LogCapture log;
        CellPass cell(text);
        EXPECT_TRUE(log.HasMessage("Only 8 materials are allowed per TextMesh.")) << log.Count();
        EXPECT_EQ(1u, cell.MaterialCounts().size());
    }
    CellPass zeroHeight(u"<quad size=12 height=0>");
    const GlyphVertex* q = &zeroHeight.vertices[0];
    EXPECT_EQ(12.0f, q[1].x - q[0].x);
    CellPass huge(u"<size=99999999999>a</size>");
    // Saturated; the line's ascent caps at the size limit: the font's 8 scaled by 500 / 10.
    EXPECT_EQ(400.0f, huge.Cursors()[0].second);
}

TEST(TextLayoutTags, ImagesAndKerningFollowSizesAboveTheGlyphLimit)
{
    CellPass image(u"<quad size=600 width=1 height=1>");
    const GlyphVertex* q = &image.vertices[0];
    EXPECT_EQ(600.0f, q[1].x - q[0].x);
    EXPECT_EQ(600.0f, q[3].y - q[0].y);

    auto kerned = TextTestFonts::MakeCellFont();
    kerned->m_KerningValues = {{{'A', 'V'}, -1.0f}};
    CellPass pair(u"<size=600>AV</size>", TextLayoutSettings(), kerned.get());
    EXPECT_EQ(5.0f - 60.0f, pair.vertices[11 * 4].x) << "V is kerned by -1 scaled by 600 / 10";
}

TEST(TextLayoutTags, AFontsOwnSizeAboveTheGlyphLimitSizesItsImages)
{
    auto large = TextTestFonts::MakeCellFont();
    large->m_FontSize = 600;
    CellPass image(u"<quad width=1 height=1>", TextLayoutSettings(), large.get());
    const GlyphVertex* q = &image.vertices[0];
    EXPECT_EQ(600.0f, q[1].x - q[0].x) << "a quad without a size takes the font's";
}

TEST(TextLayoutSpacing, TabsGoToTheNextStop)
{
    CellPass ten(u"aa\tb");
    EXPECT_EQ(20.0f, ten.Cursors()[3].first);
    CellPass twenty(u"aaaa\tb");
    EXPECT_EQ(40.0f, twenty.Cursors()[5].first);
    TextLayoutSettings noTab;
    noTab.tabWidth = 0;
    CellPass fallback(u"a\tb", noTab);
    EXPECT_EQ(8.0f, fallback.Cursors()[2].first);
}

TEST(TextLayoutSpacing, KerningAppliesAcrossASpace)
{
    auto font = TextTestFonts::MakeCellFont();
    font->m_KerningValues = {{{'A', 'V'}, -1.0f}};
    CellPass pair(u"AV", TextLayoutSettings(), font.get());
    EXPECT_EQ(4.0f, pair.vertices[4].x);
    CellPass spaced(u"A V", TextLayoutSettings(), font.get());
    EXPECT_EQ(9.0f, spaced.vertices[8].x);
}

TEST(TextGeneratorPopulate, AnEmptyTextHasOneCharacterAndOneLine)
{
    auto font = TextTestFonts::MakeCellFont();
    TextGenerator generator;
    TextGenerationRequest request;
    request.extentsX = 100;
    request.extentsY = 100;
    ASSERT_TRUE(generator.Populate("", font.get(), request));
    EXPECT_EQ(1, generator.GetCharacterCount());
    EXPECT_EQ(1, generator.GetLineCount());
    EXPECT_TRUE(generator.vertices.empty());
    uint32_t flags = 0;
    EXPECT_FALSE(generator.Populate("x", nullptr, request, &flags));
    EXPECT_EQ(4u, flags);
    EXPECT_EQ(0, generator.GetCharacterCount());
}

TEST(TextGeneratorPopulate, LinesPastTheBoxAreCut)
{
    auto font = TextTestFonts::MakeCellFont();
    TextGenerator generator;
    TextGenerationRequest request;
    request.extentsX = 100;
    request.extentsY = 25;   // baselines 8, 20, 32; descents reach 10, 22, 34
    request.anchor = 0;
    ASSERT_TRUE(generator.Populate("a\nb\nc", font.get(), request));
    EXPECT_EQ(2, generator.GetLineCount());
    EXPECT_EQ(4, generator.GetCharacterCount());
    EXPECT_EQ(16u, generator.vertices.size());   // not grouped: one quad per character
    request.keepOutOfBounds = true;
    ASSERT_TRUE(generator.Populate("a\nb\nc", font.get(), request));
    EXPECT_EQ(3, generator.GetLineCount());
    request.keepOutOfBounds = false;
    request.verticalOverflow = 1;
    ASSERT_TRUE(generator.Populate("a\nb\nc", font.get(), request));
    EXPECT_EQ(3, generator.GetLineCount());
    EXPECT_EQ(12u, generator.vertices.size());   // grouped: the line feeds drop out
}

TEST(TextGeneratorPopulate, WordsWrapWholeAndLongWordsBreak)
{
    auto font = TextTestFonts::MakeCellFont();
    TextGenerator generator;
    TextGenerationRequest request;
    request.extentsX = 22;
    request.verticalOverflow = 1;
    ASSERT_TRUE(generator.Populate("ab cd", font.get(), request));
    ASSERT_EQ(2, generator.GetLineCount());
    EXPECT_EQ(3, generator.lines[1].startCharIdx);
    ASSERT_TRUE(generator.Populate("abcdefg", font.get(), request));
    ASSERT_EQ(2, generator.GetLineCount());
    EXPECT_EQ(4, generator.lines[1].startCharIdx);
}

TEST(TextGeneratorPopulate, YGrowsUpwardsAndTheAnchorPlacesTheBlock)
{
    auto font = TextTestFonts::MakeCellFont();
    TextGenerator generator;
    TextGenerationRequest request;
    request.extentsX = 100;
    request.extentsY = 100;
    request.anchor = 0;
    request.pivotX = 0;
    request.pivotY = 1;
    ASSERT_TRUE(generator.Populate("a", font.get(), request));
    ASSERT_EQ(4u, generator.vertices.size());
    EXPECT_EQ(0.0f, generator.vertices[0].position[0]);
    EXPECT_EQ(0.0f, generator.vertices[0].position[1]);   // top of the block at the rect top
    EXPECT_EQ(-10.0f, generator.vertices[3].position[1]);
    EXPECT_EQ(-1.0f, generator.vertices[0].normal[2]);
    EXPECT_EQ(-1.0f, generator.vertices[0].tangent[3]);
}

using TextTestFonts::RecordingGlyphTexture;

TEST(TextGeneratorPopulate, BestFitFindsTheLargestSizeThatFits)
{
    RecordingGlyphTexture texture;
    auto font = TextTestFonts::MakeDejaVuFont("DejaVuSans.ttf", texture);
    TextGenerator generator;
    TextGenerationRequest request;
    request.horizontalOverflow = 1;
    request.verticalOverflow = 1;
    request.fontSize = 23;
    ASSERT_TRUE(generator.Populate("Wonderful", font.get(), request));
    float width23 = generator.characters.back().cursorX - generator.characters.front().cursorX;
    request.horizontalOverflow = 0;
    request.extentsX = width23;
    request.extentsY = 1000;
    request.fontSize = 10;
    request.bestFit = true;
    request.bestFitMinSize = 10;
    request.bestFitMaxSize = 40;
    ASSERT_TRUE(generator.Populate("Wonderful", font.get(), request));
    EXPECT_EQ(23, generator.resultSize);
    EXPECT_EQ(1, generator.GetLineCount());
}
