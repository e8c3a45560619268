// Action elements and the arc move on the engine's objects: gravity arcs by transform and by body,
// texts, full-screen movies and the character watch.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "api/core/GameObject.h"
#include "api/physics2d/Physics2D.h"
#include "api/physics3d/Physics.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/scripting/bindings/TouchScreenKeyboardABI.h"
#include "engine/scripting/runtime/InternalCall.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/characters/core/tests/CharacterWorld.h"
#include "game/world/elements/DiagnosticsProbe.h"
#include "game/framework/timing/ActionManager.h"
#include "game/world/level/LevelRuntime.h"
#include "game/world/elements/ArcLaunchElement.h"
#include "game/world/actions/ArcMoveAction.h"
#include "game/world/elements/CharacterWatchElement.h"
#include "game/world/elements/PresentationElements.h"
#include "game/session/wiring/tests/WireProbe.h"
#include "game/characters/body/HealthMeter.h"

namespace CharacterTests
{
using RederEngine::GameObject;
using RederEngine::Vector3;

namespace
{
struct MovieCall
{
    std::string path;
    float color[4];
    int32_t controlMode;
    int32_t scalingMode;
    int32_t count;
};
MovieCall s_Movie;

bool RecordMovie(ManagedStringRef path, const icall::MovieColorABI* color, int32_t controlMode, int32_t scalingMode)
{
    s_Movie.path = (path.string ? Ref<System::String>(path.string)->ToUtf8() : std::string());
    s_Movie.color[0] = color->r;
    s_Movie.color[1] = color->g;
    s_Movie.color[2] = color->b;
    s_Movie.color[3] = color->a;
    s_Movie.controlMode = controlMode;
    s_Movie.scalingMode = scalingMode;
    ++s_Movie.count;
    return true;
}
} // namespace

class ActionElementTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        Ref<GameObject> owner = New<GameObject>(Str("level"));
        owner->SetActive(false);
        runtime = owner->AddComponent<LevelRuntime>();
        owner->SetActive(true);
        probe = New<GameObject>(Str("probe"))->AddComponent<GameTests::WireProbe>();
        probe->label = Str("p");
        probe->log = New<System::Collections::Generic::List<System::String>>();
        probe->values = New<System::Collections::Generic::List<System::Object>>();
    }
    template<class T>
    Ref<T> Make(std::initializer_list<int32_t> outputs)
    {
        Ref<T> element = New<GameObject>(Str("element"))->AddComponent<T>();
        for (int32_t output : outputs)
            element->Connect(output, probe, output);
        return element;
    }
    std::string TakeLog()
    {
        std::string text;
        for (int32_t i = 0; i < probe->log->get_Count(); ++i)
            text += (text.empty() ? "" : " ") + (*probe->log)[i]->ToUtf8();
        probe->log->Clear();
        return text;
    }
    // The scale that makes the world's 2D gravity (0, -10).
    static float TenDown() { return -10.0f / RederEngine::Physics2D::get_gravity().y; }

    Ref<LevelRuntime> runtime;
    Ref<GameTests::WireProbe> probe;
};

TEST_F(ActionElementTest, ATransformLaunchRisesOnTwiceTheGravityArcEndsOnTheTargetAndFiresIt)
{
    Ref<ArcLaunchElement> launcher = Make<ArcLaunchElement>({0});
    launcher->gravityScale = TenDown();
    launcher->StartInLevel(runtime);
    Ref<RederEngine::Transform> moved = New<GameObject>(Str("moved"))->get_transform();
    launcher->OnInput(0, moved);
    launcher->OnInput(1, Box(Vector3{4.0f, 0.0f, 0.0f}));
    runtime->frameTimers->Update(0.5f);
    EXPECT_NEAR(moved->get_position().x, 2.0f, 1e-4f);
    EXPECT_NEAR(moved->get_position().y, 2.5f, 1e-4f);
    EXPECT_EQ(TakeLog(), "");
    runtime->frameTimers->Update(0.5f);
    EXPECT_EQ(moved->get_position().x, 4.0f);
    EXPECT_EQ(moved->get_position().y, 0.0f);
    EXPECT_EQ(TakeLog(), "p:0");
    EXPECT_EQ(Unbox<Vector3>((*probe->values)[0]).x, 4.0f);

    EXPECT_THROW(launcher->OnInput(0, New<GameObject>(Str("x"))), ThrownException) << "only a transform";
    launcher->OnInput(4, Box(0.0f));
    EXPECT_FALSE(launcher->Launch({1.0f, 0.0f, 0.0f})) << "no flight time, no launch";
    launcher->OnInput(2, Box(Vector3{7.0f, 1.0f, 0.0f}));
    EXPECT_EQ(moved->get_position().x, 7.0f) << "placed at once";
}

TEST_F(ActionElementTest, ABodyLaunchFliesByVelocityAndStopsDeadOnArrival)
{
    Ref<ArcLaunchElement> launcher = Make<ArcLaunchElement>({0});
    launcher->gravityScale = TenDown();
    launcher->StartInLevel(runtime);
    Ref<RederEngine::Rigidbody2D> body = New<GameObject>(Str("body"))->AddComponent<RederEngine::Rigidbody2D>();
    body->set_gravityScale(0.0f);
    launcher->OnInput(5, body);
    EXPECT_THROW(launcher->OnInput(5, body->get_transform()), ThrownException);
    launcher->OnInput(1, Box(Vector3{4.0f, 0.0f, 3.0f}));
    float highest = 0.0f;
    for (int32_t step = 0; step < 70 && probe->values->get_Count() == 0; ++step)
    {
        runtime->FixedUpdate();
        Frame();
        highest = std::max(highest, body->get_position().y);
    }
    EXPECT_EQ(TakeLog(), "p:0");
    EXPECT_NEAR(highest, 2.5f, 0.1f);
    EXPECT_NEAR(body->get_position().x, 4.0f, 0.1f);
    EXPECT_NEAR(body->get_position().y, 0.0f, 0.1f);
    EXPECT_EQ(body->get_velocity().x, 0.0f);
    EXPECT_EQ(body->get_velocity().y, 0.0f);
    EXPECT_EQ(Unbox<Vector3>((*probe->values)[0]).z, 3.0f) << "output 0 reports the whole target";
}

TEST_F(ActionElementTest, StoppingTrackedLaunchesEndsThemWithoutCompletion)
{
    Ref<ArcLaunchElement> launcher = Make<ArcLaunchElement>({0});
    launcher->trackLaunches = true;
    launcher->StartInLevel(runtime);
    Ref<RederEngine::Transform> moved = New<GameObject>(Str("moved"))->get_transform();
    launcher->OnInput(0, moved);
    launcher->OnInput(1, Box(Vector3{4.0f, 0.0f, 0.0f}));
    launcher->OnInput(1, Box(Vector3{-4.0f, 0.0f, 0.0f}));
    EXPECT_EQ(launcher->launches->get_Count(), 2);
    runtime->frameTimers->Update(0.25f);
    launcher->OnInput(3, nullptr);
    EXPECT_EQ(launcher->launches->get_Count(), 0);
    const Vector3 stoppedAt = moved->get_position();
    runtime->frameTimers->Update(1.0f);
    EXPECT_EQ(TakeLog(), "");
    EXPECT_EQ(moved->get_position().x, stoppedAt.x);
    EXPECT_EQ(runtime->frameTimers->get_Count(), 0);

    launcher->OnInput(1, Box(Vector3{1.0f, 0.0f, 0.0f}));
    runtime->frameTimers->Update(1.0f);
    EXPECT_EQ(TakeLog(), "p:0");
    EXPECT_EQ(launcher->launches->get_Count(), 0) << "a completed launch leaves the set";
}

TEST_F(ActionElementTest, TheDiagnosticsProbeMovesItsObjectHomeAndLogsTheNumbersItReadsBack)
{
    Ref<DiagnosticsProbe> probe = New<GameObject>(Str("probe"))->AddComponent<DiagnosticsProbe>();
    probe->get_transform()->set_position({4.0f, 2.0f, 0.0f});
    probe->pose = New<PoseKey>();
    probe->pose->position = {1.0f, -2.0f, 0.5f};
    probe->pose->scale = {2.0f, 1.0f};
    probe->pose->rotation = 90.0f;
    LogCapture log;
    probe->Start();
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"5", "10"}));
    const RederEngine::Matrix4x4 expected = probe->pose->ToMatrix();
    EXPECT_FLOAT_EQ(probe->poseMatrix.e03, 1.0f) << "the key's offset";
    EXPECT_FLOAT_EQ(probe->poseMatrix.e13, -2.0f);
    EXPECT_FLOAT_EQ(probe->poseMatrix.e01, expected.e01) << "its angle and scales";
    EXPECT_NE(probe->poseMatrix.e01, 0.0f);
    for (int32_t frame = 0; frame < 130; ++frame)
    {
        Frame();
        ActionManager::get_Instance()->Update();
    }
    EXPECT_NEAR(probe->get_transform()->get_position().x, 0.0f, 1e-4f) << "two seconds of arc to the origin";
}

TEST_F(ActionElementTest, AnArcMoveFollowsItsCurveOrALineAndEndsWhenItsObjectIsGone)
{
    Ref<RederEngine::Transform> moved = New<GameObject>(Str("moved"))->get_transform();
    Ref<ArcMoveAction> arc = New<ArcMoveAction>(moved, 1.0f, Vector3{4.0f, 0.0f, 0.0f}, Vector3{0.0f, -9.81f, 0.0f});
    arc->Start();
    arc->Update(0.5f);
    EXPECT_NEAR(moved->get_position().x, 2.0f, 1e-5f);
    EXPECT_NEAR(moved->get_position().y, 2.4525f, 1e-5f);
    arc->Update(0.5f);
    EXPECT_EQ(moved->get_position().x, 4.0f);
    EXPECT_TRUE(arc->get_IsDone());

    moved->set_position({0.0f, 0.0f, 0.0f});
    Ref<ArcMoveAction> line = New<ArcMoveAction>(moved, 2.0f, Vector3{4.0f, 2.0f, 0.0f}, Vector3{0.0f, 0.0f, 0.0f});
    line->Start();
    for (int32_t quarter = 1; quarter <= 3; ++quarter)
    {
        line->Update(0.5f);
        EXPECT_NEAR(moved->get_position().x, static_cast<float>(quarter), 1e-5f);
        EXPECT_NEAR(moved->get_position().y, 0.5f * static_cast<float>(quarter), 1e-5f);
    }

    Ref<RederEngine::Rigidbody2D> body = New<GameObject>(Str("body"))->AddComponent<RederEngine::Rigidbody2D>();
    Ref<ArcMoveAction> thrown = New<ArcMoveAction>(body, 1.0f, Vector3{2.0f, 0.0f, 0.0f}, Vector3{});
    thrown->Start();
    thrown->Update(0.5f);
    EXPECT_NEAR(body->get_position().x, 1.0f, 1e-5f) << "the body variant places the body";
    RederEngine::Object::DestroyImmediate(body->get_gameObject());
    thrown->Update(0.1f);
    EXPECT_TRUE(thrown->get_IsDone()) << "nothing left to move";

    Ref<ArcMoveAction> gravity = New<ArcMoveAction>(moved, 1.0f, Vector3{});
    EXPECT_EQ(gravity->acceleration.y, RederEngine::Physics::get_gravity().y);
}

TEST_F(ActionElementTest, TextsUseTheValuesOwnTextOrTheFormatAndAWrongFormatKeepsTheOldText)
{
    Ref<TextDisplayElement> text = Make<TextDisplayElement>({});
    EXPECT_EQ(text->TextOf(Box(2.5f))->ToUtf8(), "2.5");
    EXPECT_EQ(text->TextOf(nullptr)->ToUtf8(), "");
    text->format = Str("score {0}!");
    EXPECT_EQ(text->TextOf(Box(3))->ToUtf8(), "score 3!");
    text->format = Str("{1}");
    LogCapture log;
    EXPECT_FALSE(text->TextOf(Box(3))) << "the caller keeps its text";
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_NE(log.Messages()[0].find("\"{1}\""), std::string::npos) << log.Messages()[0];
    EXPECT_NO_THROW(text->OnInput(0, Box(3))) << "no display made: nothing to show";
}

TEST_F(ActionElementTest, AFullScreenVideoPlaysOnAnyInputAndRefusesAPathThatClimbsOutOfTheBundle)
{
    EnterInternalCall<icall::Handheld_PlayFullScreenMovie_Bindings_Injected::Function>(icall::Handheld_PlayFullScreenMovie_Bindings_Injected::kName, &RecordMovie);
    s_Movie = {};
    Ref<FullScreenVideoElement> video = Make<FullScreenVideoElement>({});
    video->moviePath = Str("movies/intro.mp4");
    video->OnInput(0, nullptr);
    video->OnInput(17, Box(1.0f));
    EXPECT_EQ(s_Movie.count, 2);
    EXPECT_EQ(s_Movie.path, "movies/intro.mp4");
    EXPECT_EQ(s_Movie.color[0], 0.0f);
    EXPECT_EQ(s_Movie.color[3], 1.0f);
    EXPECT_EQ(s_Movie.controlMode, 3);
    EXPECT_EQ(s_Movie.scalingMode, 1);

    // The host keeps "/..." inside the bundle and opens a URL as it is.
    int32_t played = s_Movie.count;
    for (const char* accepted : {"/Movies/a.mp4", "https://example.org/a.mp4", "movies/a..b.mp4"})
    {
        video->moviePath = Str(accepted);
        video->OnInput(0, nullptr);
        EXPECT_EQ(s_Movie.count, ++played) << accepted;
        EXPECT_EQ(s_Movie.path, accepted);
    }

    LogCapture log;
    for (const char* refused : {"", "../save.dat", "movies/../../x.mp4", "movies\\..\\x.mp4", "file:///bundle/../x.mp4"})
    {
        video->moviePath = Str(refused);
        video->OnInput(0, nullptr);
        EXPECT_EQ(s_Movie.count, played) << refused;
    }
    EXPECT_EQ(log.Count(), 5u) << "each refusal is logged";
}

TEST_F(ActionElementTest, AWatchReportsACharacterThatMetTheConditionAndLaterLeft)
{
    Walker walker = MakeWalker("walker", 0.0f, 0.0f);
    Ref<CharacterWatchElement> watch = Make<CharacterWatchElement>({0, 1});
    watch->requirements = CharacterWatchElement::kMustHold;
    watch->Start();

    watch->OnInput(0, walker.rigidbody);
    EXPECT_TRUE(watch->get_enabled());
    watch->Update();
    watch->OnInput(1, walker.rigidbody);
    watch->Update();
    EXPECT_EQ(TakeLog(), "") << "left before the condition";
    EXPECT_FALSE(watch->get_enabled());

    watch->OnInput(0, walker.rigidbody);
    walker.character->health->set_value(0.0f);
    watch->Update();
    EXPECT_FALSE(watch->get_enabled());
    Walker other = MakeWalker("other", 3.0f, 0.0f);
    watch->OnInput(1, other.rigidbody);
    EXPECT_EQ(TakeLog(), "p:0") << "another body's leave does nothing";
    watch->OnInput(1, walker.rigidbody);
    EXPECT_EQ(TakeLog(), "p:1");
    ASSERT_EQ(probe->values->get_Count(), 2);
    EXPECT_EQ((*probe->values)[0].Get(), walker.rigidbody.Get());
    EXPECT_EQ((*probe->values)[1].Get(), walker.rigidbody.Get());

    watch->requirements = CharacterWatchElement::kMustHold | CharacterWatchElement::kMustNotHold;
    watch->OnInput(0, walker.rigidbody);
    watch->Update();
    EXPECT_TRUE(watch->get_enabled()) << "both bits: never met";
    EXPECT_THROW(watch->OnInput(0, walker.character), ThrownException);
    EXPECT_FALSE(watch->OnInput(7, Box(1.0f))) << "an unlisted id ignores its value";
}
} // namespace CharacterTests
