#include <gtest/gtest.h>
#include "engine/core/logging/LogCapture.h"
#include "engine/ui/text/CachedTextLayout.h"
#include "engine/ui/text/tests/TextTestFonts.h"

using namespace TextRendering;

namespace
{
int32_t g_LayoutCacheFrame = 0;
int32_t LayoutCacheFrame() { return g_LayoutCacheFrame; }
} // namespace

class CachedTextLayoutTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_LayoutCacheFrame = 10;
        SetTextFrameCounter(LayoutCacheFrame);
        font = TextTestFonts::MakeCellFontAsset();
        key.font = &font->GetImpl();
    }
    void TearDown() override
    {
        PurgeTextLayoutCache();
        DestroyObject(font);
        SetTextFrameCounter(nullptr);
    }
    Font* font = nullptr;
    CachedLayoutKey key;
};

TEST_F(CachedTextLayoutTest, EqualTextAndSettingsShareAnEntry)
{
    CachedTextLayout& first = GetCachedTextLayout("hello", key);
    EXPECT_EQ(&first, &GetCachedTextLayout("hello", key));
    EXPECT_EQ(1u, GetTextLayoutCacheSize());
    CachedLayoutKey any = key;
    any.anchor = 9;
    any.alignment = 2;
    EXPECT_EQ(&first, &GetCachedTextLayout("hello", any));
    CachedLayoutKey other = key;
    other.color.b = 254;
    EXPECT_NE(&first, &GetCachedTextLayout("hello", other));
    EXPECT_EQ(2u, GetTextLayoutCacheSize());
    EXPECT_EQ(font->GetInstanceID(), first.fontID);
    EXPECT_EQ(&font->GetImpl(), first.GetFont());
    EXPECT_EQ(20u, first.vertices.size());
    EXPECT_EQ(std::vector<int32_t>{5}, first.materialCounts);
}

TEST_F(CachedTextLayoutTest, AnEntryKeepsItsOwnCopyOfABorrowedTextAndMatchesByCodeUnits)
{
    // A view of characters someone else owns, as a managed string is seen.
    std::vector<uint16_t> managed = {'h', 'e', 'l', 'l', 'o'};
    UTF16String view;
    view.AssignExternal(managed.data(), int32_t(managed.size()));
    CachedTextLayout& first = GetCachedTextLayout(view, key);
    EXPECT_TRUE(first.text.OwnsCharacters());
    EXPECT_NE(view.GetCharacters(), first.text.GetCharacters());

    managed.assign(managed.size(), uint16_t('x'));   // the borrowed characters change or go away
    EXPECT_EQ(&first, &GetCachedTextLayout("hello", key)) << "an owning text with the same code units";
    EXPECT_NE(&first, &GetCachedTextLayout("hell", key)) << "a prefix is another text";
    EXPECT_NE(&first, &GetCachedTextLayout(view, key));
    EXPECT_EQ(3u, GetTextLayoutCacheSize());
    float x = 0, y = 0;
    first.GetCursorPosition(0, 0, 0, 0, 99, x, y);
    EXPECT_EQ(25.0f, x) << "the index stops at the entry's own text length";
}

TEST_F(CachedTextLayoutTest, ADestroyedFontTakesItsLayoutsAlong)
{
    Font* other = TextTestFonts::MakeCellFontAsset();
    CachedLayoutKey otherKey = key;
    otherKey.font = &other->GetImpl();
    GetCachedTextLayout("mine", key);
    GetCachedTextLayout("gone", otherKey);
    GetCachedTextLayout("gone too", otherKey);
    DestroyObject(other);
    ASSERT_EQ(1u, GetTextLayoutCacheSize());
    EXPECT_EQ(font->GetInstanceID(), GetCachedTextLayout("mine", key).fontID);
    EXPECT_EQ(1u, GetTextLayoutCacheSize());
}

TEST_F(CachedTextLayoutTest, EntriesAgeOutAfterTheirKeepFrames)
{
    GetCachedTextLayout("kept", key);
    GetCachedTextLayout("dropped", key);
    for (int frame = 11; frame <= 16; ++frame)
    {
        g_LayoutCacheFrame = frame;
        GetCachedTextLayout("kept", key);
        AgeTextLayoutCache();
        EXPECT_EQ(frame < 16 ? 2u : 1u, GetTextLayoutCacheSize()) << frame;
    }
}

TEST_F(CachedTextLayoutTest, OverridesOnACustomFontWarnAndAreDropped)
{
    CachedLayoutKey sized = key;
    sized.fontSize = 30;
    LogCapture log;
    CachedTextLayout& entry = GetCachedTextLayout("a", sized);
    EXPECT_TRUE(log.HasMessage("Font size and style overrides are only supported for dynamic fonts."));
    EXPECT_EQ(0, entry.fontSize);
}

TEST_F(CachedTextLayoutTest, CursorIndexAndPosition)
{
    CachedTextLayout& layout = GetCachedTextLayout("ab\ncd", key);
    float w = -layout.bounds.width, h = 2 * layout.bounds.height;
    // Right of the first line's end: its line feed; above the text: 0.
    EXPECT_EQ(2, layout.GetCursorIndex(0, 0, w, h, 1000, 5));
    EXPECT_EQ(0, layout.GetCursorIndex(0, 0, w, h, 2, -5));
    EXPECT_EQ(4, layout.GetCursorIndex(0, 0, w, h, 6, 15));
    EXPECT_EQ(5, layout.GetCursorIndex(0, 0, w, h, 1000, 15));
    float x, y;
    layout.GetCursorPosition(0, 0, w, h, -1, x, y);
    EXPECT_EQ(0.0f, x);
    EXPECT_EQ(0.0f, y);
    layout.GetCursorPosition(0, 0, w, h, 99, x, y);
    EXPECT_EQ(10.0f, x);
    EXPECT_EQ(12.0f, y);
}
