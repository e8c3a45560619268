// The developer record browser drawn through the engine's immediate-mode GUI: the game's
// assembly beside the GUI module, each event after its layout pass as the GUI manager sends them.
#include <gtest/gtest.h>
#include <mutex>
#include "engine/scripting/runtime/ManagedHandles.h"
#include "engine/textures/ScreenManager.h"
#include "engine/ui/imgui/bindings/tests/IMGUIScriptFixture.h"
#include "game/assembly/GameAssembly.h"
#include "game/presentation/worldmap/RecordBrowserWindow.h"

namespace
{
using namespace imgui_script_tests;

class BrowserScreen : public ScreenManager
{
public:
    int32_t GetWidth() const override { return 1000; }
    int32_t GetHeight() const override { return 600; }
};

class RecordBrowserDrawTest : public GUIControlTest
{
protected:
    static constexpr float kRowHeight = 20.0f;
    static constexpr float kButtonWidth = 100.0f;

    void SetUp() override
    {
        GUIControlTest::SetUp();
        static std::once_flag loaded;
        std::call_once(loaded, [] { LoadManagedAssembly(kGameAssembly); });
        SetScreenManagerFactory([]() -> ScreenManager* { return new BrowserScreen(); });
        CreateScreenManager();
        // Every button of a fixed size, so that a press can aim at one without a font.
        ::GUIStyle& button = *static_cast<::GUIStyle*>(m_Skin->buttonStyle->nativePtr);
        button.m_FixedHeight = kRowHeight;
        button.m_FixedWidth = kButtonWidth;
        window = Rooted<RecordBrowserWindow>(New<RecordBrowserWindow>());
        Ref<RecordBrowserWindow> shown = window.Get();
        shown->records = New<RecordService::Summaries>();
        for (const char* name : {"first", "second"})
        {
            Ref<RecordSummary> record = New<RecordSummary>();
            record->tag = -1;
            record->name = Str(name);
            record->detail = Str("d");
            shown->records->Add(record);
        }
    }
    void TearDown() override
    {
        window = Rooted<RecordBrowserWindow>();
        DestroyScreenManager();
        SetScreenManagerFactory(nullptr);
        GUIControlTest::TearDown();
    }
    void Run(int64_t type, float x, float y)
    {
        Pass(type, x, y, [this] {
            RE::GUIUtility::BeginGUI(0, 42, 1);
            RE::GUI::DoSetSkin(m_Skin);
            window->Draw(1000.0f);
            RE::GUIUtility::EndGUI(1);
            return 0;
        });
    }
    void Click(float x, float y)
    {
        for (int64_t type : {kGUIEventMouseDown, kGUIEventMouseUp})
        {
            Run(kGUIEventLayout, x, y);
            Run(type, x, y);
        }
    }

    // The fixture lives in native memory, which the collector does not scan.
    Rooted<RecordBrowserWindow> window;
};

TEST_F(RecordBrowserDrawTest, APressOnARecordSelectsItAndTheSelectedOneCannotBePressedAgain)
{
    Click(20.0f, kRowHeight * 1.5f);
    EXPECT_EQ(window->selectedRecord, 1) << "the second row";
    EXPECT_FALSE(window->entries) << "without a record service nothing is listed";
    Click(20.0f, kRowHeight * 0.5f);
    EXPECT_EQ(window->selectedRecord, 0);
    window->selectedRecord = 1;
    window->details = New<RecordDetails>();
    Click(20.0f, kRowHeight * 1.5f);
    EXPECT_TRUE(window->details) << "the selected row is drawn disabled: a press does not select it again";
    Run(kGUIEventLayout, 0.0f, 0.0f);
    Run(kGUIEventRepaint, 0.0f, 0.0f);
}

TEST_F(RecordBrowserDrawTest, CloseCallsBackFromTheListAndBackLeavesThePlaybackOnlyWithAHandler)
{
    int32_t closed = 0;
    window->onClose = System::Action::FromLambda([&closed] { ++closed; });
    // The close button follows the three columns (0.3, 0.3 and 0.2 of the width) in the row.
    Click(850.0f, kRowHeight * 0.5f);
    EXPECT_EQ(closed, 1);
    // Without an entry player the playback's first row is back, previous and next.
    window->mode = 1;
    Click(20.0f, kRowHeight * 0.5f);
    EXPECT_EQ(window->mode, 0) << "back to the list";
    EXPECT_EQ(closed, 1) << "back does not close the window";
    window->onClose = nullptr;
    window->mode = 1;
    Click(20.0f, kRowHeight * 0.5f);
    EXPECT_EQ(window->mode, 1) << "without a close handler back does nothing";
}

TEST_F(RecordBrowserDrawTest, PreviousIsOffOnTheFirstEntryAndNextOnTheLast)
{
    window->entries = New<RecordService::Entries>();
    for (const char* id : {"a", "b", "c"})
    {
        Ref<RecordEntry> entry = New<RecordEntry>();
        entry->id = Str(id);
        window->entries->Add(entry);
    }
    window->mode = 1;
    // The row after back holds previous, then next, each one button wide.
    const float previous = kButtonWidth * 1.5f;
    const float next = kButtonWidth * 2.5f;
    window->selectedEntry = 0;
    Click(previous, kRowHeight * 0.5f);
    EXPECT_EQ(window->selectedEntry, 0) << "no previous on the first entry";
    Click(next, kRowHeight * 0.5f);
    Click(next, kRowHeight * 0.5f);
    EXPECT_EQ(window->selectedEntry, 2);
    Click(next, kRowHeight * 0.5f);
    EXPECT_EQ(window->selectedEntry, 2) << "no next on the last entry";
    Click(previous, kRowHeight * 0.5f);
    EXPECT_EQ(window->selectedEntry, 1);
}
} // namespace
