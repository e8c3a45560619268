// The time entry of the level results: an improved time becomes the best time once it has
// counted up, whether or not the window has a text to fly it onto the best.
#include <gtest/gtest.h>
#include <cmath>
#include "api/core/GameObject.h"
#include "api/core/RectTransform.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/assembly/GameAssembly.h"
#include "game/session/values/GoalTracker.h"
#include "game/presentation/results/ResultsHost.h"
#include "game/presentation/results/ResultsWindow.h"
#include "game/presentation/results/TimeResultEntry.h"
#include "game/services/audio/tests/SoundLog.h"
#include "packages/ui-toolkit/core/Text.h"
#include "packages/ui-toolkit/testing/ToolkitWorld.h"

namespace
{
namespace RE = RederEngine;

class ResultsBestTimeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ToolkitTesting::StartToolkitRuntime(kGameAssembly);
        SoundTests::InstallSoundKitDouble();
        m_World.Open(kGameAssembly.fileName);
        host = New<RE::GameObject>(Str("Host"))->AddComponent<ResultsHost>();
        window = New<RE::GameObject>(Str("Window"))->AddComponent<ResultsWindow>();
        host->Attach(window);
    }
    void TearDown() override { m_World.Close(); }

    Ref<RE::UI::Text> Text(const char* name)
    {
        Ref<RE::GameObject> owner = New<RE::GameObject>(Str(name));
        owner->AddComponent<RE::RectTransform>();
        return owner->AddComponent<RE::UI::Text>();
    }
    // One time result, the window shown and played out in steps of 0.1 s.
    void Play(const Ref<TimeResultEntry>& time, float previous, float current)
    {
        window->entries = System::Array<ResultEntry>::New(1);
        (*window->entries)[0] = time;
        Ref<GoalResult> result = New<GoalResult>();
        result->valueId = TimeResultEntry::kKind;
        result->previous = previous;
        result->current = current;
        result->target = 60.0f;
        result->changed = std::isnan(previous) || current < previous;
        result->goal = New<GoalDefinition>();
        Ref<System::Collections::Generic::List<GoalResult>> results = New<System::Collections::Generic::List<GoalResult>>();
        results->Add(result);
        host->SetResults(results);
        host->SetShown(true);
        for (int32_t i = 0; i < 30 && window->phase != ResultsWindow::kDone; ++i)
            window->Advance(0.1f);
    }

    ToolkitTesting::ToolkitWorld m_World;
    Ref<ResultsHost> host;
    Ref<ResultsWindow> window;
};

TEST_F(ResultsBestTimeTest, AFirstTimeBecomesTheBestWithOrWithoutAFlyingText)
{
    for (const bool flying : {true, false})
    {
        Ref<TimeResultEntry> time = New<RE::GameObject>(Str("Time"))->AddComponent<TimeResultEntry>();
        time->countText = Text("Count");
        time->bestText = Text("Best");
        if (flying)
            time->flyText = Text("Fly");
        Play(time, NAN, 9.5f);
        EXPECT_EQ(window->phase, ResultsWindow::kDone);
        EXPECT_EQ(time->countText->GetText()->ToUtf8(), "0:09");
        EXPECT_EQ(time->bestText->GetText()->ToUtf8(), "0:09") << (flying ? "flown" : "set at once");
    }
}

TEST_F(ResultsBestTimeTest, ASlowerTimeKeepsTheBestBefore)
{
    Ref<TimeResultEntry> time = New<RE::GameObject>(Str("Time"))->AddComponent<TimeResultEntry>();
    time->countText = Text("Count");
    time->bestText = Text("Best");
    Play(time, 7.0f, 9.5f);
    EXPECT_EQ(time->countText->GetText()->ToUtf8(), "0:09");
    EXPECT_EQ(time->bestText->GetText()->ToUtf8(), "0:07");
}
} // namespace
