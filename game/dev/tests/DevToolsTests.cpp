#include <gtest/gtest.h>
#include <cmath>
#include <sstream>
#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedHandles.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/world/decoration/PrefabSetPreview.h"
#include "game/dev/VectorBenchmark.h"
#include "game/services/assets/tests/ContentDoubles.h"
#include "game/tests/SceneDouble.h"

namespace
{
TEST(VectorBenchmarkTest, TheReportHasALabelAndAResultLinePerTestAndTheLoopsAgree)
{
    GameTests::ContentDouble::Install(); // the real-time clock
    std::istringstream report(VectorBenchmark::Run()->ToUtf8());
    std::vector<std::string> lines;
    for (std::string line; std::getline(report, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 22u);
    EXPECT_EQ(lines[0], VectorBenchmark::Label(1));
    EXPECT_EQ(lines[20], VectorBenchmark::Label(11));

    RederEngine::Vector3 results[VectorBenchmark::kTestCount + 1];
    for (int32_t test = 1; test <= VectorBenchmark::kTestCount; ++test)
    {
        VectorBenchState s = VectorBenchmark::StartValues(test);
        for (int32_t i = 0; i < VectorBenchmark::kIterations; ++i)
            VectorBenchmark::Step(test, s);
        results[test] = VectorBenchmark::Result(test, s);
    }
    // A pure translation: whether a row reads the old or the new x makes no difference.
    for (int32_t test = 4; test <= 10; ++test)
    {
        EXPECT_EQ(results[test].x, results[3].x) << test;
        EXPECT_EQ(results[test].y, results[3].y) << test;
    }
    // Test 11 moves x only while it is below 6: 21 steps of 0.1 from 4.
    VectorBenchState s = VectorBenchmark::StartValues(11);
    int32_t steps = 0;
    for (int32_t i = 0; i < VectorBenchmark::kIterations; ++i)
    {
        const float before = s.v.x;
        VectorBenchmark::Step(11, s);
        steps += s.v.x != before ? 1 : 0;
    }
    EXPECT_EQ(steps, 21);
    EXPECT_NEAR(s.v.x, 6.1f, 1e-4f);
    EXPECT_EQ(results[11].x, s.v.x);
    EXPECT_GT(s.v.y, 3.0e5f) << "y moves by 0.4 on every iteration";
}

TEST(PrefabSetPreviewTest, RenderersAreSortedByDepthAndTheViewExtentFollowsTheFieldOfView)
{
    struct Case
    {
        float z;
        int32_t order;
    };
    for (const Case& c : {Case{0.015f, -1}, Case{-0.5f, 50}, Case{0.0f, 0}, Case{-0.019f, 1}, Case{1e30f, INT32_MIN}, Case{NAN, 0}})
        EXPECT_EQ(PrefabSetPreview::SortingOrderFor(c.z), c.order) << c.z;
    const RederEngine::Vector2 extent = PrefabSetPreview::ViewExtent(60.0f);
    EXPECT_NEAR(extent.x, 1.0264f, 1e-4f);
    EXPECT_NEAR(extent.y, 0.5774f, 1e-4f);
}


} // namespace

#include "game/presentation/controls/SlotRow.h"
#include "game/dev/FeedbackPanel.h"
#include "game/dev/tests/FeedbackProbe.h"
#include "game/session/interfaces/GameDirector.h"

namespace
{
class FeedbackPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::ResetScene();
        GameTests::Scene().prefs[FeedbackPanel::kRatingKey] = 3;
        probe = Rooted<GameTests::FeedbackProbe>(New<GameTests::FeedbackProbe>());
        StaticsOf<GameDirector>().Service = probe.Get();
        Ref<RederEngine::GameObject> object = New<RederEngine::GameObject>(Str("Feedback"));
        Ref<FeedbackPanel> made = object->AddComponent<FeedbackPanel>();
        Ref<SlotRow> row = New<RederEngine::GameObject>(Str("Stars"))->AddComponent<SlotRow>();
        row->container = row->get_transform();
        row->templates = System::Array<SpriteStateSwitcher>::New(1);
        Ref<SpriteStateSwitcher> star = New<RederEngine::GameObject>(Str("Star"))->AddComponent<SpriteStateSwitcher>();
        star->states = System::Array<SpriteState>::New(2);
        (*star->states)[0] = New<SpriteState>();
        (*star->states)[1] = New<SpriteState>();
        (*row->templates)[0] = star;
        row->Awake();
        made->stars = row;
        panel = Rooted<FeedbackPanel>(made);
        probe.Get()->TakeSent();
    }
    void TearDown() override
    {
        StaticsOf<GameDirector>().Service = nullptr;
        GameTests::ResetScene();
    }
    void Submit(const char* typed)
    {
        panel.Get()->SubmitText(Str(typed), System::ActionOf<System::String>::FromLambda([this](Ref<System::String> text) { shown = text->ToUtf8(); }));
    }

    Rooted<GameTests::FeedbackProbe> probe;
    Rooted<FeedbackPanel> panel;
    std::string shown;
};

TEST_F(FeedbackPanelTest, OpeningShowsTheStoredRatingAndAnUnchangedEmptySubmitDoesNothing)
{
    panel.Get()->Toggle();
    EXPECT_TRUE(panel.Get()->get_IsOpen());
    EXPECT_EQ(panel.Get()->stars->get_SlotCount(), 5);
    EXPECT_EQ(panel.Get()->stars->get_Count(), 3);
    Submit("");
    EXPECT_TRUE(probe.Get()->TakeSent().empty());
    EXPECT_FALSE(panel.Get()->busy);
    EXPECT_EQ(shown, "");
}

TEST_F(FeedbackPanelTest, ACommentWithAnUnchangedRatingSendsTheCommentOnlyAndThePanelClosesAfterTheThanks)
{
    panel.Get()->Toggle();
    Submit("great jumps");
    EXPECT_EQ(probe.Get()->TakeSent(), std::vector<std::string>{"comment great jumps without context"}) << "no running level, no context";
    EXPECT_EQ(shown, FeedbackPanel::kCommentThanks);

    // While the thanks show, the toggle and a second submit do nothing.
    panel.Get()->ToggleUnlessBusy();
    Submit("again");
    EXPECT_TRUE(panel.Get()->get_IsOpen());
    EXPECT_TRUE(probe.Get()->TakeSent().empty());

    panel.Get()->timers->Update(FeedbackPanel::kThanksSeconds);
    EXPECT_FALSE(panel.Get()->busy);
    EXPECT_EQ(shown, "");
    EXPECT_FALSE(panel.Get()->get_IsOpen());
}

TEST_F(FeedbackPanelTest, AChangedRatingWithoutACommentSendsAndStoresTheRatingOnly)
{
    panel.Get()->Toggle();
    panel.Get()->stars->SetCount(4);
    Submit("");
    EXPECT_EQ(probe.Get()->TakeSent(), std::vector<std::string>{"rating 4"});
    EXPECT_EQ(GameTests::Scene().prefs[FeedbackPanel::kRatingKey], 4);
    EXPECT_EQ(shown, FeedbackPanel::kRatingThanks);
}

TEST(FeedbackContextTest, TheContextRoundTripsThroughItsDocument)
{
    Ref<LevelAddress> address = New<LevelAddress>(2, 3, 4);
    address->subMap = 1;
    Ref<FeedbackContext> read = New<FeedbackContext>(New<FeedbackContext>(address, RederEngine::Vector3{1.5f, -2, 9})->ToBson());
    EXPECT_EQ(read->position.x, 1.5f);
    EXPECT_EQ(read->position.y, -2.0f);
    EXPECT_EQ(read->address->level, 3);
    EXPECT_EQ(read->address->subMap, 1);
    Ref<FeedbackContext> empty = New<FeedbackContext>(New<BsonObject>());
    EXPECT_EQ(empty->address->world, 0) << "a document without entries reads as zero";
}
} // namespace
