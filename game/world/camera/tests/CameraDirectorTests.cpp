// The camera director: which zone is in force, what it hands the camera, the lapse back to the
// defaults, and the shakes with their triangle wave and controller rumble.
#include <cmath>
#include "api/core/Time.h"
#include "game/world/camera/CameraDirector.h"
#include "game/world/camera/tests/CameraWorld.h"

namespace CameraTests
{
using RederEngine::Vector3;

class CameraDirectorTest : public CameraWorldTest
{
protected:
    void SetUp() override
    {
        CameraWorldTest::SetUp();
        level = New<RederEngine::GameObject>(Str("level"))->get_transform();
        director = CameraDirector::Create(level, 12.0f);
        director->Start();
    }
    static Ref<CameraZone> Zone(int32_t priority, Vector3 position = {0.0f, 0.0f, -6.0f})
    {
        Ref<CameraZone> zone = New<CameraZone>();
        zone->priority = priority;
        zone->position = position;
        return zone;
    }

    Ref<RederEngine::Transform> level;
    Ref<CameraDirector> director;
};

TEST_F(CameraDirectorTest, TheFirstOfTwoEqualZonesStaysInForce)
{
    Ref<CameraZone> first = Zone(2);
    Ref<CameraZone> second = Zone(2);
    for (int32_t frame = 0; frame < 20; ++frame)
    {
        director->RequestZone(first);
        director->RequestZone(second);
        director->Tick();
    }
    EXPECT_EQ(first.Get(), director->get_CurrentZone().Get());
    director->RequestZone(nullptr);
    EXPECT_EQ(first.Get(), director->get_CurrentZone().Get());
    director->RequestZone(Zone(3));
    EXPECT_NE(first.Get(), director->get_CurrentZone().Get());
}

TEST_F(CameraDirectorTest, AZoneRequestedOnceLapsesOnTheFifthTickAndTheDefaultsReturn)
{
    Ref<CameraZone> zone = Zone(0, {1.0f, 2.0f, -6.0f});
    zone->offset = {0.5f, 0.25f, 0.0f};
    zone->followWeight = {0.5f, 0.0f};
    zone->leadFactor = 3.0f;
    zone->smoothing = {0.5f, NAN, NAN};
    director->RequestZone(zone);
    EXPECT_FLOAT_EQ(3.0f, m_Service->leadFactor);
    EXPECT_FLOAT_EQ(0.5f, m_Service->smoothing.x);
    EXPECT_FLOAT_EQ(-6.0f, m_Service->followDistance);
    ExpectNear({1.5f, 2.25f, -6.0f}, m_Service->storedPosition);
    EXPECT_FLOAT_EQ(0.5f, m_Service->followOffset.x);
    for (int32_t tick = 1; tick <= 4; ++tick)
    {
        director->Tick();
        EXPECT_EQ(zone.Get(), director->get_CurrentZone().Get()) << tick;
    }
    director->Tick();
    EXPECT_EQ(nullptr, director->get_CurrentZone().Get());
    EXPECT_FLOAT_EQ(-12.0f, m_Service->followDistance);
    EXPECT_FLOAT_EQ(1.0f, m_Service->leadFactor);
    ExpectNear({0.027f, 0.027f, 0.02f}, m_Service->smoothing, 0.0f);
    EXPECT_FLOAT_EQ(0.0f, m_Service->followOffset.x);
    EXPECT_FLOAT_EQ(1.0f, m_Service->followWeight.x);
    EXPECT_FLOAT_EQ(1.0f, m_Service->followWeight.y);
    EXPECT_NE(nullptr, m_Service->get_Modifier().Get());
}

TEST_F(CameraDirectorTest, OnlyTheFirstZoneSnapsWithoutItsFlag)
{
    director->RequestZone(Zone(1, {4.0f, 0.0f, -6.0f}));
    EXPECT_NEAR(4.0f, m_Service->get_LocalPosition().x, 1e-4f);
    director->RequestZone(Zone(2, {9.0f, 0.0f, -6.0f}));
    EXPECT_NEAR(4.0f, m_Service->get_LocalPosition().x, 1e-4f);
    Ref<CameraZone> snapping = Zone(3, {9.0f, 0.0f, -6.0f});
    snapping->snap = true;
    director->RequestZone(snapping);
    EXPECT_NEAR(9.0f, m_Service->get_LocalPosition().x, 1e-4f);
}

TEST_F(CameraDirectorTest, AFixedZoneOnAMovingFrameKeepsTheStoredPositionOnTheFrame)
{
    Ref<RederEngine::Transform> frame = New<RederEngine::GameObject>(Str("frame"))->get_transform();
    Ref<CameraZone> zone = Zone(1, {1.0f, 1.0f, -5.0f});
    zone->mode = CameraZone::kFixed;
    zone->frame = frame;
    director->RequestZone(zone);
    EXPECT_EQ(1, m_Service->fixedPosition);
    for (float x : {3.0f, 7.0f})
    {
        frame->set_position({x, 0.0f, 0.0f});
        director->RequestZone(zone);
        director->Tick();
        ExpectNear({x + 1.0f, 1.0f, -5.0f}, m_Service->storedPosition);
    }
}

TEST_F(CameraDirectorTest, TheShakeWaveRisesFromZeroToTheAmplitudeAQuarterPeriodIn)
{
    const struct
    {
        float elapsed;
        float offset;
    } cases[] = {{0.0f, 0.0f}, {0.025f, 1.0f}, {0.05f, 0.0f}, {0.075f, -1.0f}, {0.1f, 0.0f}};
    Tick(1.0f / 60.0f);
    for (const auto& c : cases)
    {
        Ref<PositionShake> shake = New<PositionShake>();
        shake->Set(1.0f, {2.0f, 0.0f, 0.0f}, 10.0f, nullptr);
        shake->elapsed = c.elapsed;
        Ref<CameraState> state = New<CameraState>();
        EXPECT_NEAR(2.0f * c.offset, shake->Apply(state).x, 1e-4f) << c.elapsed;
    }
}

TEST_F(CameraDirectorTest, ARotationShakeEndsAsTheIdentityAndIsRemovedTheFrameAfter)
{
    director->ShakeRotation(0.5f, 3.0f, 10.0f);
    Ref<CameraState> state = New<CameraState>();
    int32_t frames = 0;
    for (; frames < 100 && director->rotationShake->elapsed < 0.5f; ++frames)
    {
        Tick(0.125f);
        director->ApplyEffects(state);
        const bool turned = !RederEngine::Quaternion::OperatorEquals(RederEngine::Quaternion::get_identity(), state->rotation);
        EXPECT_EQ(frames > 0 && director->rotationShake->elapsed < 0.5f, turned) << frames; // the wave starts at 0
    }
    EXPECT_EQ(4, frames);
    EXPECT_TRUE(RederEngine::Quaternion::OperatorEquals(RederEngine::Quaternion::get_identity(), state->rotation));
    EXPECT_EQ(1, director->effects->get_Count());
    Tick(0.125f);
    director->ApplyEffects(state);
    EXPECT_EQ(0, director->effects->get_Count());
}

TEST_F(CameraDirectorTest, AShakeAskedForAgainRestartsInPlace)
{
    director->ShakePosition(1.0f, 10.0f, {1.0f, 0.0f, 0.0f});
    Tick(0.1f);
    director->ApplyEffects(New<CameraState>());
    director->ShakePosition(1.0f, 10.0f, {2.0f, 0.0f, 0.0f});
    EXPECT_EQ(1, director->effects->get_Count());
    EXPECT_FLOAT_EQ(0.0f, director->elementShake->elapsed);
    EXPECT_FLOAT_EQ(2.0f, director->elementShake->amplitude.x);
}

TEST_F(CameraDirectorTest, APositionShakeRumblesTheControllerWhileItRuns)
{
    Ref<RumbleProbe> controller = New<RumbleProbe>();
    controller->calls = New<System::Collections::Generic::List<System::String>>();
    RumbleControllers::set_Active(controller);
    director->ShakeLevel(0.25f, 10.0f, {0.0f, 1.0f, 0.0f});
    for (int32_t frame = 0; frame < 3; ++frame)
    {
        Tick(0.1f);
        director->Update();
    }
    ASSERT_EQ(4, controller->calls->get_Count());
    EXPECT_EQ("rumble 0.5 0.5", (*controller->calls)[0]->ToUtf8());
    EXPECT_EQ("rumble 0.5 0.5", (*controller->calls)[2]->ToUtf8());
    EXPECT_EQ("stop", (*controller->calls)[3]->ToUtf8());
}

TEST_F(CameraDirectorTest, ADestroyedDirectorStopsItsRumble)
{
    Ref<RumbleProbe> controller = New<RumbleProbe>();
    controller->calls = New<System::Collections::Generic::List<System::String>>();
    RumbleControllers::set_Active(controller);
    director->ShakePosition(5.0f, 10.0f, {1.0f, 0.0f, 0.0f});
    director->OnDestroy();
    ASSERT_EQ(1, controller->calls->get_Count());
    EXPECT_EQ("stop", (*controller->calls)[0]->ToUtf8());
}
} // namespace CameraTests
