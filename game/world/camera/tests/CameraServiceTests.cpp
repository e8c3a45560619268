// The camera service on the engine's main camera: depth for narrow screens, damping by frame
// time, smoothing defaults, the clamped look-ahead, the bounds clamp and the target's velocity.
#include <cmath>
#include "api/core/Time.h"
#include "engine/render/camera/Camera.h"
#include "game/world/camera/tests/CameraWorld.h"
#include "engine/input/InputManager.h"
#include "engine/objects/GameManager.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/session/config/GameConfig.h"

namespace CameraTests
{
using RederEngine::Vector2;
using RederEngine::Vector3;

using CameraServiceTest = CameraWorldTest;

TEST_F(CameraServiceTest, ScreensNarrowerThanThreeByTwoPullTheCameraBack)
{
    const struct
    {
        float aspect;
        float depth;
    } cases[] = {{4.0f / 3.0f, -9.5625f}, {1.5f, -8.5f}, {16.0f / 9.0f, -8.5f}};
    for (const auto& c : cases)
    {
        m_Camera->SetAspect(c.aspect);
        EXPECT_NEAR(c.depth, m_Service->AspectCorrectDepth(-8.5f), 1e-4f) << c.aspect;
        EXPECT_NEAR(-8.5f, m_Service->UncorrectDepth(m_Service->AspectCorrectDepth(-8.5f)), 1e-4f) << c.aspect;
    }
}

TEST_F(CameraServiceTest, DampingClosesTheSameShareOfTheGapPerSixtiethOfASecond)
{
    Tick(1.0f / 60.0f);
    EXPECT_NEAR(2.7f, CameraService::Damp(0.0f, 100.0f, 0.027f), 1e-3f);
    Tick(1.0f / 30.0f);
    EXPECT_NEAR(100.0f * (1.0f - 0.973f * 0.973f), CameraService::Damp(0.0f, 100.0f, 0.027f), 1e-3f);
    RederEngine::Time::set_timeScale(0.0f);
    Tick(1.0f / 60.0f);
    EXPECT_EQ(5.0f, CameraService::Damp(5.0f, 100.0f, 0.027f));
}

TEST_F(CameraServiceTest, NanSmoothingComponentsTakeTheDefaults)
{
    m_Service->SetSmoothing(NAN, 0.1f, NAN);
    ExpectNear({0.027f, 0.1f, 0.02f}, m_Service->smoothing, 0.0f);
}

TEST_F(CameraServiceTest, TheLookAheadIsScaledThenClamped)
{
    m_Service->SetTarget(MakeTarget(0.0f, 0.0f));
    m_Service->targetVelocity = {20.0f, 5.0f};
    const Vector3 p = m_Service->ComputeFollowPosition(-10.0f, {0.0f, 0.0f});
    EXPECT_FLOAT_EQ(3.5f, m_Service->leadOffset.x); // 20 x 0.4 = 8, clamped
    EXPECT_FLOAT_EQ(1.0f, m_Service->leadOffset.y);
    ExpectNear({3.5f, 1.0f, -10.0f}, p);
}

TEST_F(CameraServiceTest, FollowWeightsBlendWithTheStoredPosition)
{
    m_Service->SetTarget(MakeTarget(10.0f, 10.0f));
    m_Service->storedPosition = {0.0f, 2.0f, 0.0f};
    m_Service->followWeight = {0.5f, 0.0f};
    ExpectNear({5.0f, 2.0f, -7.0f}, m_Service->ComputeFollowPosition(-7.0f, {0.0f, 0.0f}));
}

TEST_F(CameraServiceTest, BoundsClampTheViewAndANarrowRectangleKeepsItsLeftEdge)
{
    const Vector2 half = m_Service->GetHalfExtents();
    EXPECT_NEAR(5.7735f, half.y, 1e-3f); // tan 30° x 10
    ExpectNear({1e6f, -1e6f, -3.0f}, m_Service->ClampToBounds({1e6f, -1e6f, -3.0f}, half), 0.0f);

    m_Service->SetBounds({-20.0f, -20.0f, 40.0f, 40.0f});
    ExpectNear({20.0f - half.x, -20.0f + half.y, -3.0f}, m_Service->ClampToBounds({100.0f, -100.0f, -3.0f}, half));
    m_Service->SetBounds({0.0f, 0.0f, 2.0f, 2.0f});
    EXPECT_FLOAT_EQ(half.x, m_Service->ClampToBounds({-50.0f, 0.0f, 0.0f}, half).x);
    EXPECT_FLOAT_EQ(half.x, m_Service->ClampToBounds({50.0f, 0.0f, 0.0f}, half).x);
}

TEST_F(CameraServiceTest, ANewTargetOnlyRecordsItsPositionOnItsFirstFrame)
{
    Ref<RederEngine::Transform> first = MakeTarget(0.0f, 0.0f);
    m_Service->SetTarget(first);
    Frame();
    first->set_position({1.0f, 0.0f, 0.0f});
    Frame();
    EXPECT_NEAR(0.2f * 60.0f, m_Service->targetVelocity.x, 1e-2f);
    const Vector2 before = m_Service->targetVelocity;
    m_Service->SetTarget(MakeTarget(500.0f, 0.0f));
    Frame();
    EXPECT_FLOAT_EQ(before.x, m_Service->targetVelocity.x);
}

TEST_F(CameraServiceTest, AFixedPositionClearsVelocityAndLead)
{
    Ref<RederEngine::Transform> target = MakeTarget(0.0f, 0.0f);
    m_Service->SetTarget(target);
    m_Service->targetVelocity = {10.0f, 0.0f};
    m_Service->ComputeFollowPosition(-10.0f, {0.0f, 0.0f});
    m_Service->SetFixedPosition({3.0f, 4.0f, -10.0f});
    EXPECT_FLOAT_EQ(0.0f, m_Service->targetVelocity.x);
    EXPECT_FLOAT_EQ(0.0f, m_Service->leadOffset.x);
    EXPECT_EQ(nullptr, m_Service->previousTarget.Get());
    m_Service->FollowTarget(NAN, NAN, NAN, 1.0f);
    ExpectNear({0.0f, 0.0f, -10.0f}, m_Service->ComputeFollowPosition(-10.0f, {0.0f, 0.0f}));
}

TEST_F(CameraServiceTest, AReplayedPositionIsWhereTheCameraRestsAndSnaps)
{
    m_Service->SetPosition({4.0f, 2.0f, -10.0f}, {3.0f, 1.0f, 0.0f});
    ExpectNear({4.0f, 2.0f, -10.0f}, m_Service->storedPosition);
    EXPECT_FLOAT_EQ(3.0f, m_Service->targetVelocity.x);
    EXPECT_FLOAT_EQ(1.0f, m_Service->targetVelocity.y);
    EXPECT_FLOAT_EQ(2.0f, m_Service->lastTargetPosition.y) << "the replayed move is no new target velocity";
    m_Service->SetLocalPosition(0.0f, 0.0f, -10.0f);
    m_Service->Refresh();
    EXPECT_NEAR(4.0f, m_Service->get_LocalPosition().x, 1e-4f) << "snapped to the resting position";
    EXPECT_NEAR(2.0f, m_Service->get_LocalPosition().y, 1e-4f);
}

TEST_F(CameraServiceTest, TheIntrosBackgroundIsSolidBlackAndFadesByItsAlpha)
{
    const uint32_t flags = m_Camera->GetClearFlags();
    m_Service->SetBackgroundAlpha(0.25f);
    m_Service->SetBackground(-1, true);
    EXPECT_EQ(flags, m_Camera->GetClearFlags()) << "clear flags below 0 are kept";
    EXPECT_FLOAT_EQ(1.0f, m_Camera->GetBackgroundColor().a) << "opaque";
    m_Service->SetBackground(2, true);
    EXPECT_EQ(2u, m_Camera->GetClearFlags()) << "a solid colour";
    m_Service->SetBackgroundAlpha(0.5f);
    EXPECT_FLOAT_EQ(0.0f, m_Camera->GetBackgroundColor().r);
    EXPECT_FLOAT_EQ(0.5f, m_Camera->GetBackgroundColor().a);
}

TEST_F(CameraServiceTest, AShiftedWorldDoesNotShowAsTargetVelocity)
{
    Ref<RederEngine::Transform> target = MakeTarget(0.0f, 0.0f);
    m_Service->SetTarget(target);
    Frame(1.0f / 60.0f, 2);
    target->set_position({1.0f, 0.0f, 0.0f});
    Frame();
    const Vector2 velocity = m_Service->targetVelocity;
    target->set_position({101.0f, 0.0f, 0.0f});
    m_Service->Shift({100.0f, 0.0f, 0.0f});
    Frame();
    EXPECT_NEAR(velocity.x * 0.8f, m_Service->targetVelocity.x, 1e-3f); // decays only: the target stood still
}

TEST_F(CameraServiceTest, StoppedTimeKeepsTheLastVelocity)
{
    Ref<RederEngine::Transform> target = MakeTarget(0.0f, 0.0f);
    m_Service->SetTarget(target);
    Frame(1.0f / 60.0f, 2);
    target->set_position({1.0f, 0.0f, 0.0f});
    Frame();
    const Vector2 velocity = m_Service->targetVelocity;
    RederEngine::Time::set_timeScale(0.0f);
    target->set_position({2.0f, 0.0f, 0.0f});
    Frame();
    EXPECT_FLOAT_EQ(velocity.x, m_Service->targetVelocity.x);
    RederEngine::Time::set_timeScale(1.0f);
    Frame();
    EXPECT_TRUE(std::isfinite(m_Service->targetVelocity.x));
    EXPECT_NEAR(velocity.x * 0.8f, m_Service->targetVelocity.x, 1e-3f);
}

TEST_F(CameraServiceTest, TheUpdateDampsTowardTheTargetAndRunsTheModifierBeforeTheClamp)
{
    m_Service->SetTarget(MakeTarget(10.0f, 0.0f));
    m_Service->followDistance = -10.0f;
    Frame(1.0f / 60.0f, 2);
    const float x = m_Service->get_LocalPosition().x;
    EXPECT_NEAR(10.0f * (1.0f - 0.973f * 0.973f), x, 1e-3f);

    int32_t seen = 0;
    m_Service->set_Modifier(CameraModifier::FromLambda([&seen](Ref<CameraState> state) {
        ++seen;
        state->position.y = 1000.0f;
    }));
    m_Service->SetBounds({-100.0f, -100.0f, 200.0f, 200.0f});
    Frame();
    EXPECT_EQ(1, seen);
    EXPECT_NEAR(100.0f - m_Service->GetHalfExtents().y, m_Service->get_LocalPosition().y, 1e-3f);
}
} // namespace CameraTests

namespace CameraTests
{
TEST_F(CameraServiceTest, ALostTargetRestsTheCameraWhereItIsOnNarrowScreensToo)
{
    m_Camera->SetAspect(0.75f);
    m_Service->SetTarget(MakeTarget(2.0f, 3.0f));
    m_Service->SnapToTarget();
    const RederEngine::Vector3 resting = m_Service->get_LocalPosition();
    EXPECT_NEAR(-20.0f, resting.z, 1e-4f); // -10 x 1.5 / 0.75
    m_Service->SetTarget(nullptr);
    Frame(1.0f / 60.0f, 60);
    ExpectNear(resting, m_Service->get_LocalPosition(), 1e-3f);
}
class DeveloperCameraTest : public CameraWorldTest
{
protected:
    void SetUp() override
    {
        CameraWorldTest::SetUp();
        m_Input = NewObject<InputManager>();
        SetGameManagerByIndex(kManagerInputManager, m_Input);
        Ref<GameConfig> config = RederEngine::ScriptableObject::CreateInstanceGeneric<GameConfig>();
        StaticsOf<GameConfig>().instance = config;
        Frame(1.0f / 60.0f, 900); // settled where it rests
    }
    void TearDown() override
    {
        StaticsOf<GameConfig>().instance = nullptr;
        SetGameManagerByIndex(kManagerInputManager, nullptr);
        CameraWorldTest::TearDown();
    }
    Vector3 Position() { return m_Service->get_LocalPosition(); }
    InputManager* m_Input = nullptr;
};

TEST_F(DeveloperCameraTest, WithTheSwitchOnTheModifiedArrowsAndIAndOMoveTheCameraSixUnitsASecond)
{
    const Vector3 rest = Position();
    m_Input->SetKeyState(275, true); // right arrow
    Frame();
    EXPECT_FLOAT_EQ(Position().x, rest.x) << "the switch is off";

    StaticsOf<GameConfig>().instance->developerCamera = true;
    Frame();
    EXPECT_FLOAT_EQ(Position().x, rest.x) << "the arrows need the right modifier";
    m_Input->SetKeyState(303, true); // right shift
    m_Input->SetKeyState(105, true); // I
    Frame();
    EXPECT_NEAR(Position().x, rest.x + 0.1f, 1e-4f);
    EXPECT_NEAR(Position().z, rest.z + 0.1f, 1e-4f);
    m_Input->SetKeyState(105, false);
    m_Input->SetKeyState(275, false);
    m_Input->SetKeyState(274, true); // down arrow
    const Vector3 before = Position();
    Frame();
    EXPECT_LT(Position().y, before.y);
    m_Input->SetKeyState(114, true); // R, down this frame
    Frame();
    EXPECT_EQ(Position().x, 0.0f);
    EXPECT_EQ(Position().y, 0.0f);
    EXPECT_EQ(Position().z, 0.0f) << "back at the origin; later frames damp back from there";
}

} // namespace CameraTests
