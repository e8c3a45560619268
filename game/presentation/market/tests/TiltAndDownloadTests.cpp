// Tilt steering from the accelerometer, and the content download's progress panel.
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include "api/core/GameObject.h"
#include "api/ui/Canvas.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/world/content/ContentLoader.h"
#include "game/session/config/LoadPlan.h"
#include "game/services/assets/tests/ContentDoubles.h"
#include "game/session/config/GameConfig.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/presentation/controls/OrientedTouchControl.h"
#include "game/services/input/TouchEventArgs.h"
#include "game/world/touch/HeroTouchControl.h"
#include "game/presentation/menus/ChoiceDialog.h"
#include "game/presentation/market/DownloadProgressIndicator.h"
#include "game/presentation/market/TiltInput.h"
#include "game/presentation/market/tests/MarketDouble.h"
#include "game/tests/GameTestSupport.h"
#include "game/tests/SceneDouble.h"
#include "game/presentation/hud/tests/UiDouble.h"

namespace
{
namespace RE = RederEngine;
using RE::Vector2;
using RE::Vector3;

// The acceleration of a device tilted sideways so that its tilt value is a (and level front to back).
Vector3 TiltedBy(float a)
{
    const float angle = a * 1.5707964f;
    return {std::sin(angle), 0.0f, -std::cos(angle)};
}

class TiltInputTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { GameTests::InstallMarketDouble(); }
    void SetUp() override
    {
        GameTests::ResetScene();
        GameTests::ResetMarketDouble();
        StaticsOf<GameConfig>().instance = GameConfig::Create();
        GameTests::Scene().deltaTime = 1.0f / 60.0f;
        tilt = New<RE::GameObject>(Str("tilt"))->AddComponent<TiltInput>();
    }
    void TearDown() override
    {
        StaticsOf<GameDirector>().Instance = nullptr;
        StaticsOf<GameConfig>().instance = nullptr;
        GameTests::ResetScene();
    }
    // A director whose mode component is the given one.
    template<class Mode>
    Ref<Mode> DirectorMode()
    {
        Ref<RE::GameObject> directorObject = New<RE::GameObject>(Str("director"));
        directorObject->SetActive(false);
        Ref<GameDirector> director = directorObject->AddComponent<GameDirector>();
        Ref<Mode> mode = New<RE::GameObject>(Str("mode"))->AddComponent<Mode>();
        director->modeComponent = mode;
        StaticsOf<GameDirector>().Instance = director;
        return mode;
    }
    // The director's mode component is the oriented touch control; it reads the screen's
    // orientation unless it has no source.
    Ref<OrientedTouchControl> OrientedMode(bool withSource)
    {
        Ref<OrientedTouchControl> control = DirectorMode<OrientedTouchControl>();
        if (withSource)
            control->orientationSource = control->get_gameObject()->AddComponent<ScreenOrientationSource>();
        return control;
    }
    Vector2 Frames(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
            tilt->Update();
        return tilt->get_MoveAxes();
    }
    Ref<TiltInput> tilt;
};

TEST_F(TiltInputTest, TheTiltValuesAreZeroLyingFlatAndOneTurnedAQuarter)
{
    struct Case
    {
        Vector3 acceleration;
        Vector2 tilt;
    };
    for (const Case c : {Case{{0.0f, 0.0f, -1.0f}, {0.0f, 0.0f}}, Case{{0.0f, 0.0f, -9.81f}, {0.0f, 0.0f}}, Case{{1.0f, 0.0f, 0.0f}, {1.0f, 0.0f}},
                         Case{{-1.0f, 0.0f, 0.0f}, {-1.0f, 0.0f}}, Case{{0.0f, -1.0f, 0.0f}, {0.0f, 1.0f}}, Case{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f}}})
    {
        const Vector2 values = TiltInput::TiltValues(c.acceleration);
        EXPECT_NEAR(values.x, c.tilt.x, 1e-5f) << c.acceleration.x << "," << c.acceleration.y << "," << c.acceleration.z;
        EXPECT_NEAR(values.y, c.tilt.y, 1e-5f) << c.acceleration.x << "," << c.acceleration.y << "," << c.acceleration.z;
    }
    const Vector2 flat = Frames(3);
    EXPECT_EQ(flat.x, 0.0f);
    EXPECT_EQ(flat.y, 0.0f) << "flat in landscape left";
}

TEST_F(TiltInputTest, EachAxisTurnsOnAbove011AndOffOnlyBelow008)
{
    struct Case
    {
        int32_t state;
        float value;
        int32_t next;
        float output;
    };
    for (const Case c : {Case{0, 0.11f, 0, 0.0f}, Case{0, 0.111f, 1, 1.0f}, Case{0, -0.111f, 2, -1.0f}, Case{1, 0.08f, 1, 1.0f},
                         Case{1, 0.079f, 0, 0.0f}, Case{2, -0.08f, 2, -1.0f}, Case{2, -0.079f, 0, 0.0f}, Case{1, -0.5f, 0, 0.0f}})
    {
        float output = 7.0f;
        EXPECT_EQ(TiltInput::Step(c.state, c.value, output), c.next) << c.state << " at " << c.value;
        EXPECT_EQ(output, c.output) << c.state << " at " << c.value;
    }
}

TEST_F(TiltInputTest, ASlowTiltTurnsOnlyPastTheNeutralPointsLimit)
{
    float firstOn = -1.0f;
    for (int32_t step = 1; step <= 400 && firstOn < 0.0f; ++step)
    {
        GameTests::MarketState().acceleration = TiltedBy(step * 0.0005f);
        if (Frames(1).x == 1.0f)
            firstOn = step * 0.0005f;
    }
    EXPECT_NEAR(firstOn, 0.15f, 0.001f) << "the neutral x follows the tilt up to 0.04, then 0.11 more turns it on";
    EXPECT_NEAR(tilt->neutral.x, 0.04f, 1e-6f);

    GameTests::MarketState().acceleration = TiltedBy(0.13f);
    EXPECT_EQ(Frames(600).x, 1.0f) << "on, the neutral x follows the tilt less 0.11, to 0.02";
    EXPECT_NEAR(tilt->neutral.x, 0.02f, 1e-4f);
    GameTests::MarketState().acceleration = TiltedBy(0.09f);
    EXPECT_EQ(Frames(1).x, 0.0f) << "below 0.08 above the neutral x";
}

TEST_F(TiltInputTest, TurningToTheOtherLandscapeSideRetakesOnlyTheNeutralY)
{
    OrientedMode(true);
    const Vector3 tipped{std::sin(0.2f), -std::sin(0.3f), -1.0f};
    GameTests::MarketState().acceleration = tipped;
    Frames(1);
    const float firstY = tilt->neutral.y;
    EXPECT_NEAR(firstY, TiltInput::TiltValues(tipped).y, 1e-6f) << "the first frame takes the neutral y";
    const float neutralX = tilt->neutral.x;

    GameTests::MarketState().acceleration = {0.0f, 0.0f, -1.0f};
    Frames(1);
    EXPECT_EQ(tilt->neutral.y, firstY) << "still landscape left";
    EXPECT_EQ(tilt->get_MoveAxes().y, -1.0f) << "level again, so below the neutral y";
    GameTests::MarketState().orientation = 4;
    Frames(1);
    EXPECT_EQ(tilt->neutral.y, 0.0f);
    EXPECT_EQ(tilt->get_MoveAxes().y, 0.0f);
    EXPECT_LE(std::fabs(tilt->neutral.x), 0.04f);
    EXPECT_NE(tilt->neutral.x, 0.0f) << "neutral x " << neutralX << " is followed, never re-taken";
}

TEST_F(TiltInputTest, WithoutAnOrientationSourceTheControlCountsAsLandscapeLeft)
{
    GameTests::MarketState().orientation = 4;
    EXPECT_EQ(TiltInput::ModeOrientation(), 3) << "no director";
    EXPECT_EQ(OrientedMode(false)->GetOrientation(), 3);
    EXPECT_EQ(TiltInput::ModeOrientation(), 3);
    EXPECT_EQ(OrientedMode(true)->GetOrientation(), 4);
    EXPECT_EQ(TiltInput::ModeOrientation(), 4);
}

TEST_F(TiltInputTest, AnotherModeClassIsAnInvalidCastBeforeAnythingChanges)
{
    DirectorMode<HeroTouchControl>();
    GameTests::MarketState().acceleration = TiltedBy(0.5f);
    tilt->neutral = {0.01f, 0.02f};
    try
    {
        tilt->Update();
        ADD_FAILURE() << "no exception";
    }
    catch (const ThrownException& thrown)
    {
        EXPECT_TRUE(thrown.As<System::InvalidCastException>().Get() != nullptr);
    }
    EXPECT_EQ(tilt->neutral.x, 0.01f);
    EXPECT_EQ(tilt->neutral.y, 0.02f);
    EXPECT_EQ(tilt->get_MoveAxes().x, 0.0f);
}

TEST_F(TiltInputTest, ATapOnTheOrientedControlAsksForTheInteraction)
{
    Ref<OrientedTouchControl> control = OrientedMode(true);
    std::vector<std::pair<int32_t, Vector2>> requests;
    control->walkRequestHandler = WalkRequestHandler::FromLambda([&](WalkArgs request) {
        requests.emplace_back(request.kind, request.point);
        return OrientedTouchControl::kHandled;
    });
    RE::Ray ray;
    ray.m_Origin = {2.0f, 1.0f, -10.0f};
    ray.m_Direction = {0.0f, 0.0f, 1.0f};
    Ref<TouchEventArgs> tap = New<TouchEventArgs>(ray, 0, TouchEventArgs::kDirect, 0.0f, 0.0f);
    EXPECT_TRUE(control->Interact(tap));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].first, 6);
    EXPECT_EQ(requests[0].second.x, 2.0f) << "at the tap's point in the level";
    EXPECT_EQ(requests[0].second.y, 1.0f);
    control->walkRequestHandler = nullptr;
    EXPECT_FALSE(control->Interact(tap)) << "nobody took it";
}

TEST_F(TiltInputTest, TiltOffStopsTheUpdateAndTheAxesAndNoRemoteButtonsExist)
{
    GameTests::MarketState().acceleration = TiltedBy(0.5f);
    EXPECT_EQ(Frames(1).x, 1.0f);
    GameConfig::get_Instance()->tiltOff = true;
    const Vector2 off = Frames(1);
    EXPECT_EQ(off.x, 0.0f);
    EXPECT_EQ(off.y, 0.0f);
    EXPECT_FALSE(tilt->get_IsActive());
    EXPECT_FALSE(TiltInput::UseRemoteInput());
    EXPECT_FALSE(tilt->get_ButtonA() || tilt->get_ButtonB() || tilt->get_ButtonC());
}

class DownloadIndicatorTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { GameTests::InstallUiDouble(); }
    void SetUp() override
    {
        GameTests::ResetScene();
        GameTests::ResetUiDouble();
        // The plan reads the real-time clock through the content doubles' clock.
        GameTests::ContentDouble::Install();
        // A plan whose progress the test sets: it never recomputes it.
        download = Cast<LoadPlan>(RE::ScriptableObject::CreateInstance(RE::TypeOfClass<LoadPlan>()));
        download->refreshInterval = std::numeric_limits<float>::infinity();
        StaticsOf<GameConfig>().instance = GameConfig::Create();
        GameConfig::get_Instance()->contentDownload = download;
        GameTests::Scene().internetReachability = 2;
        indicator = New<RE::GameObject>(Str("download"))->AddComponent<DownloadProgressIndicator>();
        indicator->canvasGroup = indicator->get_gameObject()->AddComponent<RE::CanvasGroup>();
        indicator->textEvent = New<TextEvent>();
        indicator->textEvent->AddCallback(RE::Events::RederAction1<System::String>::FromLambda([this](Ref<System::String> line) {
            lines.push_back(line->ToUtf8());
        }));
    }
    void TearDown() override
    {
        StaticsOf<GameConfig>().instance = nullptr;
        StaticsOf<ContentLoader>().instance = nullptr;
        GameTests::ResetUiDouble();
        GameTests::ResetScene();
    }
    void At(float seconds)
    {
        GameTests::Scene().unscaledTime = seconds;
        indicator->Update();
    }
    std::vector<std::string> TakeLines() { return std::exchange(lines, {}); }

    Ref<LoadPlan> download;
    Ref<DownloadProgressIndicator> indicator;
    std::vector<std::string> lines;
};

using Lines = std::vector<std::string>;

TEST_F(DownloadIndicatorTest, AStuckDownloadRefreshesItsLineEveryThreeSecondsFromTheFirstUpdate)
{
    download->progress = 0.42f;
    At(0.0f);
    EXPECT_EQ(TakeLines(), Lines{"download_running"}) << "the first update refreshes at once";
    GameTests::Scene().internetReachability = 0;
    At(1.0f);
    At(3.0f);
    EXPECT_EQ(TakeLines(), Lines{});
    At(3.01f);
    EXPECT_EQ(TakeLines(), Lines{"download_offline"});
    download->progress = 0.43f;
    At(3.5f);
    EXPECT_EQ(TakeLines(), Lines{"download_offline"}) << "a new percentage refreshes at once";
}

TEST_F(DownloadIndicatorTest, TheLineFollowsTheDownloadsAndTheConnection)
{
    struct Case
    {
        std::vector<int32_t> statuses;
        int32_t reachability;
        const char* line;
    };
    // The content loader's running downloads, made to answer each status.
    Ref<RE::GameObject> loaderObject = New<RE::GameObject>(Str("loader"));
    loaderObject->SetActive(false);
    Ref<ContentLoader> loader = loaderObject->AddComponent<ContentLoader>();
    StaticsOf<ContentLoader>().instance = loader;
    auto withStatus = [](int32_t status) {
        Ref<DownloadOperation> running = New<DownloadOperation>();
        if (status == DownloadProgressIndicator::kDownloadPending)
            return running;
        Ref<GameTests::ScriptedDownload> request = New<GameTests::ScriptedDownload>();
        if (status == DownloadProgressIndicator::kDownloadFailed)
            request->Fail("503 Service Unavailable");
        running->request = request;
        return running;
    };
    for (int32_t status : {0, 1, 3})
        EXPECT_EQ(DownloadProgressIndicator::DownloadStatus(withStatus(status)), status);
    Ref<DownloadOperation> retrying = New<DownloadOperation>();
    retrying->attempt = 1;
    EXPECT_EQ(DownloadProgressIndicator::DownloadStatus(retrying), 1) << "failed and waiting for its retry";

    for (const Case& c : {Case{{}, 1, "download_running"}, Case{{}, 2, "download_running"}, Case{{}, 0, "download_offline"},
                          Case{{3, 0}, 2, "download_offline"}, Case{{0, 3}, 2, "download_running"}, Case{{1, 3}, 2, "download_failed"},
                          Case{{3, 1, 0}, 0, "download_failed"}})
    {
        loader->operations = New<System::Collections::Generic::List<ContentOperation>>();
        loader->operations->Add(New<GameTests::SteppedOperation>()); // not a download: not counted
        for (int32_t status : c.statuses)
            loader->operations->Add(withStatus(status));
        GameTests::Scene().internetReachability = c.reachability;
        indicator->Show();
        EXPECT_EQ(TakeLines().back(), c.line) << "reachability " << c.reachability << ", " << c.statuses.size() << " downloads";
    }
}

TEST_F(DownloadIndicatorTest, ACompleteDownloadHidesAtOnceWhenShownAndFadesAfterItsDelayOtherwise)
{
    download->progress = 1.0f;
    indicator->Show();
    EXPECT_FALSE(indicator->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(indicator->get_IsChecking());

    download->progress = 0.5f;
    indicator->Show();
    EXPECT_TRUE(indicator->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(indicator->get_IsChecking());
    download->progress = 1.0f;
    At(10.0f);
    EXPECT_EQ(TakeLines().back(), "download_complete");
    EXPECT_FALSE(indicator->get_IsChecking());
    At(14.9f);
    EXPECT_EQ(indicator->canvasGroup->get_alpha(), 1.0f);
    At(15.15f);
    EXPECT_NEAR(indicator->canvasGroup->get_alpha(), 0.5f, 1e-3f);
    At(15.31f);
    EXPECT_FALSE(indicator->get_gameObject()->get_activeSelf());
}
} // namespace
