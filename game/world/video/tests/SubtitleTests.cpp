// Subtitles on the toolkit's real UI text, advanced by the test's unscaled clock.
#include <gtest/gtest.h>
#include "api/core/GameObject.h"
#include "api/core/RectTransform.h"
#include "engine/scripting/bindings/ScreenABI.h"
#include "engine/scripting/runtime/InternalCall.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/assembly/GameAssembly.h"
#include "game/world/video/SubtitleDisplay.h"
#include "packages/ui-toolkit/core/Text.h"
#include "packages/ui-toolkit/testing/ToolkitWorld.h"

namespace
{
namespace RE = RederEngine;

float s_Dpi = 326.0f;

constexpr const char* kTwoEntries = "1\r\n00:00:01,000 --> 00:00:02,500\r\nFirst\r\n\r\n2\r\n00:00:03.000 --> 00:00:04,000\r\nSecond\r\nline";

class SubtitleTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ToolkitTesting::StartToolkitRuntime(kGameAssembly);
        static const bool installed = [] {
            EnterInternalCallOf<icall::Screen_get_dpi>(+[]() { return s_Dpi; });
            return true;
        }();
        (void)installed;
        m_World.Open(kGameAssembly.fileName);
        s_Dpi = 326.0f;
        clock = 0.0f;
    }
    void TearDown() override
    {
        ToolkitTesting::s_UnscaledDeltaTime = 0.0f;
        m_World.Close();
    }
    // Awake runs when the object is activated, with the text element in place.
    Ref<SubtitleDisplay> MakeDisplay()
    {
        Ref<RE::GameObject> owner = New<RE::GameObject>(Str("subtitles"));
        owner->SetActive(false);
        owner->AddComponent<RE::RectTransform>();
        Ref<SubtitleDisplay> display = owner->AddComponent<SubtitleDisplay>();
        display->textElement = owner->AddComponent<RE::UI::Text>();
        owner->SetActive(true);
        return display;
    }
    // One frame that moves the unscaled clock to the time.
    std::string FrameAt(const Ref<SubtitleDisplay>& display, float seconds)
    {
        ToolkitTesting::s_UnscaledDeltaTime = seconds - clock;
        clock = seconds;
        display->Update();
        return display->textElement->GetText()->ToUtf8();
    }

    ToolkitTesting::ToolkitWorld m_World;
    float clock;
};

TEST_F(SubtitleTest, EntriesShowInTheirSpansGapsShowNothingAndTheEndStopsThePlayer)
{
    Ref<SubtitleDisplay> display = MakeDisplay();
    display->Play(Str(kTwoEntries));
    EXPECT_EQ(FrameAt(display, 0.5f), "");
    EXPECT_EQ(FrameAt(display, 1.2f), "First\n") << "the closing empty line is joined";
    EXPECT_EQ(FrameAt(display, 2.7f), "");
    EXPECT_EQ(FrameAt(display, 3.5f), "Second\nline") << "the file's last line closes the block";
    EXPECT_EQ(FrameAt(display, 4.1f), "");
    display->textElement->SetText(Str("later"));
    EXPECT_EQ(FrameAt(display, 5.0f), "later") << "a stopped player leaves the text alone";
}

TEST_F(SubtitleTest, AFramePassingTwoEndsShowsTheSecondEntryForThatFrame)
{
    Ref<SubtitleDisplay> display = MakeDisplay();
    display->Play(Str(kTwoEntries));
    EXPECT_EQ(FrameAt(display, 4.5f), "Second\nline");
    EXPECT_EQ(FrameAt(display, 4.6f), "");
}

TEST_F(SubtitleTest, ANewPlayRestartsTheClockFromAnEmptyText)
{
    Ref<SubtitleDisplay> display = MakeDisplay();
    display->Play(Str(kTwoEntries));
    EXPECT_EQ(FrameAt(display, 1.2f), "First\n");
    display->Play(Str("7\n00:00:00,500 --> 00:00:01,000\nAgain\n"));
    EXPECT_EQ(display->textElement->GetText()->ToUtf8(), "");
    EXPECT_EQ(FrameAt(display, 1.9f), "Again\n") << "0.7 s since the new play";
}

TEST_F(SubtitleTest, TheFontSizeFollowsTheScreenDensity)
{
    const std::pair<float, int32_t> cases[] = {{326.0f, 79}, {264.0f, 64}, {0.0f, 23}};
    for (auto [dpi, size] : cases)
    {
        s_Dpi = dpi;
        EXPECT_EQ(MakeDisplay()->textElement->GetFontSize(), size) << dpi << " dpi";
    }
}

TEST_F(SubtitleTest, LinesThatFitNoBlockAreSkipped)
{
    Ref<SubtitleTrack> track = SubtitleTrack::ParseText(Str("\xEF\xBB\xBFnote\n3\nnot a time\n00:00:02,000 --> 00:00:03,000\nKept\n\n4\n00:00:05,000\n"));
    ASSERT_EQ(track->entries->get_Count(), 1);
    Ref<SubtitleEntry> entry = (*track->entries)[0];
    EXPECT_EQ(entry->index, 3);
    EXPECT_EQ(entry->start, 2.0);
    EXPECT_EQ(entry->duration, 1.0);
    EXPECT_EQ(entry->text->ToUtf8(), "Kept\n");
    EXPECT_EQ(track->At(1.0f).Get(), SubtitleEntry::get_Empty().Get());
    EXPECT_EQ(track->At(3.0f).Get(), nullptr) << "an entry ends at its end time";
}

// The untyped current is an InvalidOperationException outside the entries.
bool CurrentThrows(const Ref<SubtitleTrack>& track)
{
    try
    {
        track->get_Current();
        return false;
    }
    catch (const ThrownException& thrown)
    {
        return static_cast<bool>(thrown.As<System::InvalidOperationException>());
    }
}

TEST_F(SubtitleTest, TheTrackEnumeratesItsEntriesOnceUntilResetAndDisposeEmptiesIt)
{
    Ref<SubtitleTrack> track = SubtitleTrack::ParseText(Str(kTwoEntries));
    EXPECT_TRUE(CurrentThrows(track)) << "before the first entry";
    ASSERT_TRUE(track->MoveNext());
    EXPECT_EQ(track->get_Current().Get(), (*track->entries)[0].Get());
    ASSERT_TRUE(track->MoveNext());
    EXPECT_EQ(track->get_CurrentEntry()->index, 2);
    EXPECT_FALSE(track->MoveNext());
    EXPECT_TRUE(CurrentThrows(track)) << "after the last";
    EXPECT_EQ(track->get_CurrentEntry()->index, 2) << "the typed current keeps the last entry";
    EXPECT_FALSE(track->MoveNext()) << "finished until reset";

    track->Reset();
    ASSERT_TRUE(track->MoveNext());
    EXPECT_EQ(track->get_CurrentEntry()->index, 1);

    track->Dispose();
    EXPECT_EQ(track->entries->get_Count(), 0);
    track->entries->Add(SubtitleEntry::get_Empty());
    track->Dispose();
    EXPECT_EQ(track->entries->get_Count(), 1) << "a second dispose does nothing";
}
} // namespace
