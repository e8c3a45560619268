#include <gtest/gtest.h>
#include "api/core/GameObject.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/scripting/runtime/ManagedHandles.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/services/plugins/OnDemandResources.h"
#include "platform/linux/foundation/BundleResourceRequest.h"
#include "game/dev/DelegateProbe.h"
#include "game/world/decoration/AtlasSpriteGenerator.h"
#include "game/session/config/ContentPackageSet.h"
#include "game/dev/DevOverlay.h"
#include "game/session/config/GameConfig.h"
#include "game/framework/timing/ActionManager.h"
#include "game/framework/timing/FrameCallback.h"
#include "game/services/assets/tests/ContentDoubles.h"
#include "game/director/tests/DirectorTestFixture.h"
#include "game/world/level/LevelRuntime.h"
#include "game/presentation/screens/ScreenTransition.h"
#include "game/tests/GameTestSupport.h"
#include "game/tests/SceneDouble.h"
#include "game/dev/ChoiceOption.h"

namespace
{
class DevOverlayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::ResetScene();
        GameTests::ContentDouble::Install(); // the real-time clock
        StaticsOf<ActionManager>().instance = nullptr;
        Ref<DevOverlay> made = New<RederEngine::GameObject>(Str("Overlay"))->AddComponent<DevOverlay>();
        made->BuildOptions();
        overlay = Rooted<DevOverlay>(made);
    }
    void TearDown() override { GameTests::ResetScene(); }

    int32_t VisibleRows()
    {
        int32_t visible = 0;
        Ref<System::Collections::Generic::List<DevOption>> options = overlay.Get()->options;
        for (int32_t i = 0; i < options->get_Count(); ++i)
            visible += options->get_Item(i)->IsVisible(overlay.Get()->pageMask) ? 1 : 0;
        return visible;
    }
    int32_t RowsOfMask(int32_t mask)
    {
        int32_t rows = 0;
        Ref<System::Collections::Generic::List<DevOption>> options = overlay.Get()->options;
        for (int32_t i = 0; i < options->get_Count(); ++i)
            rows += options->get_Item(i)->mask == mask ? 1 : 0;
        return rows;
    }
    // The fourth row of the general page, shown on every page.
    Ref<IntOption> PageSelector() { return Cast<IntOption>(overlay.Get()->options->get_Item(3)); }
    template<class T>
    Ref<T> Row(int32_t index)
    {
        return Cast<T>(overlay.Get()->options->get_Item(index));
    }

    Ref<ButtonOption> ResourcesButton(const char* caption)
    {
        Ref<System::Collections::Generic::List<DevOption>> options = overlay.Get()->options;
        for (int32_t i = 0; i < options->get_Count(); ++i)
            if (Ref<ButtonOption> button = As<ButtonOption>(options->get_Item(i)); button && button->mask == DevOverlay::kResourcesPage && button->caption->ToUtf8() == caption)
                return button;
        return nullptr;
    }

    Rooted<DevOverlay> overlay;
};

TEST_F(DevOverlayTest, TheTypedPageMaskChoosesWhichRowsShow)
{
    EXPECT_EQ(VisibleRows(), 1) << "at first only the page selector";
    const int32_t general = RowsOfMask(DevOverlay::kGeneralPage);
    const int32_t log = RowsOfMask(DevOverlay::kLogPage);
    EXPECT_EQ(log, 4);
    struct Typed
    {
        const char* text;
        int32_t mask;
        int32_t visible;
    };
    const int32_t all = overlay.Get()->options->get_Count();
    for (const Typed& t : {Typed{"1", 1, general + 1}, Typed{" 33 ", 33, general + log + 1}, Typed{"-1", -1, all}, Typed{"x", -1, all}, Typed{"", -1, all}})
    {
        PageSelector()->Accept(Str(t.text));
        EXPECT_EQ(overlay.Get()->pageMask, t.mask) << t.text;
        EXPECT_EQ(VisibleRows(), t.visible) << t.text;
    }
}

TEST_F(DevOverlayTest, TheFrameRateLabelStaysEmptyForTheFirstHalfSecond)
{
    overlay.Get()->frameRateFrames = 0;
    overlay.Get()->frameRateTime = 0.0f;
    EXPECT_EQ(overlay.Get()->FrameRateText(20, 0.4f)->ToUtf8(), "");
    EXPECT_EQ(overlay.Get()->FrameRateText(31, 0.5f)->ToUtf8(), std::string(DevOverlay::kFrameRatePrefix) + "62");
    EXPECT_EQ(overlay.Get()->FrameRateText(40, 0.9f)->ToUtf8(), std::string(DevOverlay::kFrameRatePrefix) + "62") << "kept until the next half second";
}

TEST_F(DevOverlayTest, TheLogViewerPagesTheLogAndNeverReadsPastItsEnd)
{
    std::string text(12500, 'a');
    text.replace(12000, 500, std::string(500, 'z'));
    Ref<System::String> log = Str(text.c_str());
    EXPECT_EQ(DevOverlay::LogPageCount(12500, 6000), 3);
    EXPECT_EQ(DevOverlay::LogPage(log, 6000, 2)->ToUtf8(), std::string(500, 'z'));
    EXPECT_EQ(DevOverlay::LogPage(log, 6000, 0)->get_Length(), 6000);
    EXPECT_EQ(DevOverlay::LogPage(log, 20000, 2)->ToUtf8(), "") << "an index left past the end after the size grew";

    Ref<IntOption> pageSize = overlay.Get()->pageSizeOption;
    pageSize->Accept(Str("5"));
    EXPECT_EQ(pageSize->get_Value(), 10);
    Ref<IntOption> pageIndex = overlay.Get()->pageIndexOption;
    pageIndex->Accept(Str("-4"));
    EXPECT_EQ(pageIndex->get_Value(), 0);
    pageIndex->Accept(Str("100000000"));
    EXPECT_EQ(pageIndex->get_Value(), DevOverlay::LogPageCount(DevOverlay::LogText()->get_Length(), 10) - 1);
}

TEST_F(DevOverlayTest, AChoiceWrapsRoundAtBothEnds)
{
    Ref<System::Collections::Generic::List<System::Object>> items = New<System::Collections::Generic::List<System::Object>>();
    for (const char* item : {"a", "b", "c"})
        items->Add(Str(item));
    struct Press
    {
        bool allowNone;
        int32_t from;
        bool previous;
        int32_t to;
    };
    for (const Press& p : {Press{false, 0, true, 2}, Press{false, 2, false, 0}, Press{true, 0, true, -1}, Press{true, -1, true, 2}, Press{true, 2, false, -1}})
    {
        Ref<ChoiceOption> choice = New<ChoiceOption>(Str("choice"), items, System::FuncOf<int32_t, int32_t>::FromLambda([](int32_t i) { return i; }), p.allowNone, p.from);
        if (p.previous)
            choice->Previous();
        else
            choice->Next();
        EXPECT_EQ(choice->index, p.to) << p.allowNone << " " << p.from;
    }
}

TEST_F(DevOverlayTest, TheHiddenOverlayComesBackAfterFiveSecondsOfGameTime)
{
    overlay.Get()->Hide();
    EXPECT_FALSE(overlay.Get()->get_enabled());
    GameTests::Scene().deltaTime = 0.0f; // the game clock stopped
    for (int frame = 0; frame < 600; ++frame)
        ActionManager::get_Instance()->Update();
    EXPECT_FALSE(overlay.Get()->get_enabled());
    GameTests::Scene().deltaTime = 0.5f;
    for (int frame = 0; frame < 11; ++frame)
        ActionManager::get_Instance()->Update();
    EXPECT_TRUE(overlay.Get()->get_enabled());
}

TEST_F(DevOverlayTest, TheSceneReportCountsComponentsWithoutAnEnabledPropertyAsEnabled)
{
    Ref<RederEngine::GameObject> root = New<RederEngine::GameObject>(Str("Root"));
    Ref<RederEngine::GameObject> child = New<RederEngine::GameObject>(Str("Child"));
    child->get_transform()->SetParent(root->get_transform(), false);
    child->AddComponent<FrameCallback>()->set_enabled(false);
    const int32_t before = DevOverlay::LogText()->get_Length();
    DevOverlay::SceneReportOf(root->get_transform());
    const std::string report = DevOverlay::LogText()->ToUtf8().substr(static_cast<size_t>(before));
    EXPECT_NE(report.find(std::string(DevOverlay::kEnabledProperty) + ": 2\n"), std::string::npos) << report;
    EXPECT_NE(report.find("FrameCallback: 1\n"), std::string::npos) << report;
    EXPECT_NE(report.find(std::string(DevOverlay::kActiveSelfKey) + ": 2\n"), std::string::npos) << report;
    EXPECT_NE(report.find("json:SceneNode"), std::string::npos) << "the tree's JSON ends the report";
}
TEST_F(DevOverlayTest, TheResourcesPageRequestsTheTypedTagAndShowsEachRequestsState)
{
    EXPECT_EQ(RowsOfMask(DevOverlay::kResourcesPage), 6);
    Ref<DevOverlay> shown = overlay.Get();
    shown->resourceTagOption->Accept(Str("forest"));
    Ref<ButtonOption> request = ResourcesButton("request the tag");
    ASSERT_TRUE(request);
    request->action->Invoke(request);
    shown->highPriorityOption->Accept(false);
    request->action->Invoke(request);
    ASSERT_EQ(shown->resourceRequests->get_Count(), 2);
    // The high priority (10) is the plug-in's urgent loading priority.
    EXPECT_GT(OnDemandResources::GetPriority(shown->resourceRequests->get_Item(0)->id), 10.0f);
    EXPECT_FLOAT_EQ(OnDemandResources::GetPriority(shown->resourceRequests->get_Item(1)->id), 0.5f);
    EXPECT_EQ((*shown->resourceRequests->get_Item(1)->tags)[0]->ToUtf8(), "forest");
    const std::string status = shown->ResourceStatus()->ToUtf8();
    // No pack holds the tag here: both requests are still loading.
    EXPECT_EQ(status.rfind("forest: 0.000000\ndone: no, error: \nforest: 0.000000\ndone: no, error: \n", 0), 0u) << status;
}

TEST_F(DevOverlayTest, PackageRowsFollowTheConfigurationsSetWhichStartsLoadingOnce)
{
    EXPECT_EQ(RowsOfMask(DevOverlay::kPackagesPage), 0) << "no configuration, no packages";
    Ref<GameConfig> config = Cast<GameConfig>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<GameConfig>()));
    for (const char* name : {"base", "forest"})
    {
        Ref<ContentPackage> package = New<ContentPackage>();
        package->name = Str(name);
        package->progress = 0.25f;
        config->contentPackages->packages->Add(package);
    }
    StaticsOf<GameConfig>().instance = config;
    overlay.Get()->BuildOptions();
    StaticsOf<GameConfig>().instance = nullptr;
    ASSERT_EQ(RowsOfMask(DevOverlay::kPackagesPage), 2);
    Ref<PackageOption> first;
    for (int32_t i = 0; i < overlay.Get()->options->get_Count() && !first; ++i)
        first = As<PackageOption>(overlay.Get()->options->get_Item(i));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->package->name->ToUtf8(), "base") << "in the set's order";
    EXPECT_FLOAT_EQ(first->progress, 0.25f);

    Ref<ButtonOption> load = ResourcesButton("load the packages");
    ASSERT_TRUE(load);
    StaticsOf<GameConfig>().instance = config;
    load->action->Invoke(load);
    load->action->Invoke(load);
    StaticsOf<GameConfig>().instance = nullptr;
    EXPECT_TRUE(config->contentPackages->get_IsLoading());
}

TEST_F(DevOverlayTest, TheSpriteBuilderSwitchesAreWrittenByTheirToggles)
{
    StaticsOf<AtlasSpriteGenerator>() = {};
    AtlasSpriteGenerator::Statics::cctor(StaticsOf<AtlasSpriteGenerator>());
    overlay.Get()->BuildOptions();
    Ref<ToggleOption> second;
    Ref<ToggleOption> sprites;
    for (int32_t i = 0; i < overlay.Get()->options->get_Count(); ++i)
        if (Ref<ToggleOption> toggle = As<ToggleOption>(overlay.Get()->options->get_Item(i)))
        {
            if (toggle->caption->ToUtf8() == "batch second layer")
                second = toggle;
            if (toggle->caption->ToUtf8() == "batch sprites")
                sprites = toggle;
        }
    ASSERT_TRUE(second && sprites);
    EXPECT_FALSE(second->get_Value());
    EXPECT_TRUE(sprites->get_Value()) << "sprites are batched by default";
    second->Accept(true);
    sprites->Accept(false);
    EXPECT_TRUE(StaticsOf<AtlasSpriteGenerator>().BuildMeshLayers);
    EXPECT_FALSE(StaticsOf<AtlasSpriteGenerator>().BatchAtlasSprites);
    StaticsOf<AtlasSpriteGenerator>() = {};
    AtlasSpriteGenerator::Statics::cctor(StaticsOf<AtlasSpriteGenerator>());
}

TEST_F(DevOverlayTest, TheResourcesButtonAsksForTheTypedTagsWithoutKeepingARequest)
{
    OnDemandResourcesReset();
    overlay.Get()->resourceTagOption->Accept(Str("forest;cave"));
    Ref<ButtonOption> ask = ResourcesButton("request the resources");
    ASSERT_TRUE(ask);
    LogCapture log;
    ask->action->Invoke(ask);
    OnDemandResourcesStep();
    EXPECT_EQ(overlay.Get()->resourceRequests->get_Count(), 0);
    EXPECT_TRUE(log.HasMessage("other errors: The requested application data does not exist.")) << "the plug-in's single request ran (no pack has the tags)";
}

TEST(DelegateProbeTest, EachChosenFormHearsEveryNotificationAndNoneLogsTheEmptyText)
{
    GameTests::ResetScene();
    Ref<DelegateProbe> probe = New<RederEngine::GameObject>(Str("Probe"))->AddComponent<DelegateProbe>();
    GameTests::TakeLogEntries();
    probe->Start();
    const std::string none = std::string("3|") + DelegateProbe::kNoHandlers;
    EXPECT_EQ(GameTests::TakeLogEntries(), (std::vector<std::string>{none, none}));

    probe->useInstance = true;
    probe->useValueRecord = true;
    probe->Start();
    EXPECT_EQ(GameTests::TakeLogEntries(), (std::vector<std::string>{"3|instance 0", "3|value record 0", "3|instance 4", "3|value record 4",
                                                                      "3|instance 4", "3|value record 4"}))
        << "the plain notification, the one with 4, then the table";
    probe->useStatic = true;
    probe->useClosure = true;
    probe->Start();
    EXPECT_EQ(GameTests::TakeLogEntries().size(), 12u) << "rebuilt, not added to";
    GameTests::ResetScene();
}
// The general page's rows that act on the running level and its director.
class DevOverlayLevelTest : public DirectorTests::DirectorTest
{
protected:
    void SetUp() override
    {
        GameTests::ContentDouble::Install(); // the real-time clock
        DirectorTest::SetUp();
        StartQuietly();
        level = Enter(DirectorTests::At(0, 0, 0), 7);
        Ref<DevOverlay> made = New<RederEngine::GameObject>(Str("Overlay"))->AddComponent<DevOverlay>();
        made->BuildOptions();
        overlay = made;
        GameTests::TakeEngineCalls();
    }
    template<class T>
    Ref<T> Row(const char* caption)
    {
        Ref<System::Collections::Generic::List<DevOption>> options = overlay->options;
        for (int32_t i = 0; i < options->get_Count(); ++i)
        {
            Ref<DevOption> option = options->get_Item(i);
            Ref<System::String> text;
            if (Ref<ButtonOption> button = As<ButtonOption>(option))
                text = button->caption;
            else if (Ref<ToggleOption> toggle = As<ToggleOption>(option))
                text = toggle->caption;
            if (text && text->ToUtf8() == caption)
                return Cast<T>(option);
        }
        ADD_FAILURE() << "no row " << caption;
        return nullptr;
    }

    Ref<LevelRuntime> level;
    Ref<DevOverlay> overlay;
};

TEST_F(DevOverlayLevelTest, FastTransitionsShortenTheTransitionAndTheRestartLoopWaitsOutEveryTransition)
{
    Ref<ScreenTransition> transition = ScreenTransition::get_Instance();
    ASSERT_TRUE(RederEngine::Object::OperatorBool(transition));
    Ref<ButtonOption> fast = Row<ButtonOption>("fast transitions");
    fast->action->Invoke(fast);
    EXPECT_FLOAT_EQ(transition->totalTime, 0.2f);
    EXPECT_FLOAT_EQ(transition->coverTime, 0.1f);

    Row<ToggleOption>("restart loop")->Accept(true);
    Ref<FrameCallback> loop = overlay->restartLoop;
    ASSERT_TRUE(RederEngine::Object::OperatorBool(loop));
    EXPECT_EQ(loop->get_gameObject().Get(), director->get_gameObject().Get());
    overlay->RestartTick(0.2f);
    EXPECT_FALSE(director->get_IsTransitioning()) << "not yet 0.3 s into the run";
    overlay->RestartTick(0.31f);
    EXPECT_TRUE(director->get_IsTransitioning()) << "the level restarts";
    for (int32_t frame = 0; frame < 40 && (director->get_IsTransitioning() || transition->get_IsBusy()); ++frame)
    {
        GameTests::Scene().unscaledTime += 0.05f;
        RunFrames(1);
    }
    ASSERT_FALSE(director->get_IsTransitioning());
    ASSERT_FALSE(transition->get_IsBusy());

    ASSERT_TRUE(transition->Begin(System::Action::FromLambda([] {})));
    overlay->RestartTick(5.0f);
    overlay->RestartTick(5.2f);
    EXPECT_FALSE(director->get_IsTransitioning()) << "never while a transition runs";
    for (int32_t frame = 0; frame < 200 && transition->get_IsBusy(); ++frame)
    {
        GameTests::Scene().unscaledTime += 0.05f;
        transition->Update();
    }
    ASSERT_FALSE(transition->get_IsBusy());
    overlay->RestartTick(5.25f);
    EXPECT_FALSE(director->get_IsTransitioning()) << "0.3 s after the last busy frame";
    overlay->RestartTick(5.6f);
    EXPECT_TRUE(director->get_IsTransitioning());

    Row<ToggleOption>("restart loop")->Accept(false);
    EXPECT_EQ(overlay->restartLoop.Get(), nullptr);
    RunFrames(1);
    EXPECT_FALSE(RederEngine::Object::OperatorBool(loop)) << "destroyed";
}

TEST_F(DevOverlayLevelTest, TheGeometryToggleHidesAndShowsTheLevelsRoot)
{
    Ref<RederEngine::GameObject> root = level->get_Root()->get_gameObject();
    Row<ToggleOption>("level geometry")->Accept(false);
    EXPECT_FALSE(root->get_activeSelf());
    Row<ToggleOption>("level geometry")->Accept(true);
    EXPECT_TRUE(root->get_activeSelf());
}
} // namespace
