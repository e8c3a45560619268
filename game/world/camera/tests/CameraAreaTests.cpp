// The camera area element: its packed window extents, the limits it installs as the zone's
// modifier, its numbered inputs, its entry rules and the settings copy.
#include <cmath>
#include "api/core/Debug.h"
#include "api/physics2d/Collider2D.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/world/camera/CameraAreaElement.h"
#include "game/world/camera/CameraDirector.h"
#include "game/world/camera/tests/CameraWorld.h"
#include "game/world/level/LevelRuntime.h"

namespace CameraTests
{
using RederEngine::Vector3;

class CameraAreaTest : public CameraWorldTest
{
protected:
    void SetUp() override
    {
        CameraWorldTest::SetUp();
        runtime = New<RederEngine::GameObject>(Str("level"))->AddComponent<LevelRuntime>();
    }
    // A 4 x 4 area at (x, y) with the given limits, set up in the level.
    Ref<CameraAreaElement> MakeArea(float x, float y, float bottom, float top)
    {
        Ref<CameraAreaElement> area = New<RederEngine::GameObject>(Str("area"))->AddComponent<CameraAreaElement>();
        area->pointX = x;
        area->pointY = y;
        area->bottomMargin = bottom;
        area->topMargin = top;
        area->points = System::Array<RederEngine::Vector2>::New(4);
        (*area->points)[0] = {-2.0f, -2.0f};
        (*area->points)[1] = {-2.0f, 2.0f};
        (*area->points)[2] = {2.0f, 2.0f};
        (*area->points)[3] = {2.0f, -2.0f};
        area->StartInLevel(runtime);
        return area;
    }
    static Ref<CameraState> State(float y, float currentY, bool snapped)
    {
        Ref<CameraState> state = New<CameraState>();
        state->Set({0.0f, y, -10.0f}, {0.0f, currentY, -10.0f}, {0.0f, y, -10.0f}, {4.0f, 3.0f}, snapped, {0.0f, 0.0f});
        return state;
    }

    Ref<LevelRuntime> runtime;
};

TEST_F(CameraAreaTest, WindowExtentsPackIntoOneFloatAndDecodeBack)
{
    Ref<CameraAreaElement> area = MakeArea(0.0f, 0.0f, NAN, NAN);
    area->windowExtents = 0.0f;
    area->set_RightExtent(0.5f);
    area->set_LeftExtent(-16.0f);
    EXPECT_NEAR(-16.0f, area->get_LeftExtent(), 1e-4f);
    EXPECT_NEAR(0.5f, area->get_RightExtent(), 0.02f);
    area->set_RightExtent(0.0f);
    EXPECT_NEAR(0.01f, area->get_RightExtent(), 0.016f);
    EXPECT_FLOAT_EQ(CameraAreaElement::PackExtents(16.0f, 0.01f), area->windowExtents);
    area->set_LeftExtent(3.0f);
    EXPECT_FLOAT_EQ(CameraAreaElement::PackExtents(0.01f, area->get_RightExtent()), area->windowExtents);
}

TEST_F(CameraAreaTest, ARightExtentOf512OrMoreIsCutAndLeavesTheLeftOne)
{
    Ref<CameraAreaElement> area = MakeArea(0.0f, 0.0f, NAN, NAN);
    area->windowExtents = CameraAreaElement::PackExtents(16.0f, 1.0f);
    area->set_RightExtent(600.0f);
    EXPECT_NEAR(-16.0f, area->get_LeftExtent(), 1e-4f);
    EXPECT_NEAR(511.0f, area->get_RightExtent(), 0.02f);
}

TEST_F(CameraAreaTest, OnlyConfiguredLimitsInstallTheModifier)
{
    EXPECT_EQ(nullptr, MakeArea(0.0f, 0.0f, NAN, NAN)->zone->modifier.Get());
    Ref<CameraAreaElement> ceiling = MakeArea(0.0f, 0.0f, NAN, 10.0f);
    ASSERT_NE(nullptr, ceiling->zone->modifier.Get());
    EXPECT_FALSE(ceiling->get_enabled());
    EXPECT_EQ(CameraAreaElement::kTriggerLayer, ceiling->get_TriggerArea()->get_gameObject()->get_layer());
    Ref<CameraState> state = State(20.0f, 5.0f, false);
    ceiling->zone->modifier->Invoke(state);
    EXPECT_FLOAT_EQ(10.0f - 3.0f - 0.001f, state->position.y);
}

TEST_F(CameraAreaTest, TheFloorSnapsJustAboveOrEasesBackUp)
{
    Ref<CameraAreaElement> area = MakeArea(0.0f, 2.0f, 1.0f, NAN);
    const float floor = 2.0f + 1.0f + 3.0f;
    Ref<CameraState> snapped = State(-5.0f, -5.0f, true);
    area->ApplyLimits(snapped);
    EXPECT_FLOAT_EQ(floor + 0.001f, snapped->position.y);

    Ref<CameraState> easing = State(-5.0f, -5.0f, false);
    area->ApplyLimits(easing);
    EXPECT_FLOAT_EQ(-5.0f + (floor + 0.1f + 5.0f) * 0.05f, easing->position.y);
    Ref<CameraState> inside = State(-5.0f, 7.0f, false); // damped below, camera above: hold
    area->ApplyLimits(inside);
    EXPECT_FLOAT_EQ(floor + 0.001f, inside->position.y);
}

TEST_F(CameraAreaTest, TheWindowHoldsTheViewBetweenItsExtents)
{
    Ref<CameraAreaElement> area = MakeArea(10.0f, 0.0f, NAN, NAN);
    area->windowExtents = CameraAreaElement::PackExtents(8.0f, 6.0f);
    Ref<CameraState> state = State(0.0f, 0.0f, true);
    state->position.x = 100.0f;
    area->ApplyLimits(state);
    EXPECT_NEAR(10.0f + 6.0f - 4.0f - 0.001f, state->position.x, 0.02f);
}

TEST_F(CameraAreaTest, ForcingRaisesThePriorityAndReleasingRestoresIt)
{
    Ref<CameraAreaElement> area = MakeArea(0.0f, 0.0f, NAN, NAN);
    area->zone->priority = 3;
    area->OnInput(0, nullptr);
    EXPECT_EQ(10, area->zone->priority);
    EXPECT_TRUE(area->get_enabled());
    EXPECT_FALSE(area->get_TriggerArea()->get_enabled());
    area->OnInput(1, nullptr);
    EXPECT_EQ(3, area->zone->priority);
    EXPECT_FALSE(area->get_enabled());
    EXPECT_TRUE(area->get_TriggerArea()->get_enabled());
    area->OnInput(4, Box(0.5f)); // to even: 0
    EXPECT_FALSE(area->zone->snap);
    area->OnInput(4, Box(1.5f));
    EXPECT_TRUE(area->zone->snap);
    area->OnInput(5, Box(Vector3{0.1f, 0.2f, 0.3f}));
    ExpectNear({0.1f, 0.2f, 0.3f}, area->zone->smoothing, 0.0f);
}

TEST_F(CameraAreaTest, OnlyASolidColliderEntersAndOnlyItLeaves)
{
    Ref<CameraAreaElement> area = MakeArea(0.0f, 0.0f, NAN, NAN);
    Ref<RederEngine::BoxCollider2D> sensor = New<RederEngine::GameObject>(Str("sensor"))->AddComponent<RederEngine::BoxCollider2D>();
    sensor->set_isTrigger(true);
    Ref<RederEngine::BoxCollider2D> hero = New<RederEngine::GameObject>(Str("hero"))->AddComponent<RederEngine::BoxCollider2D>();
    Ref<RederEngine::BoxCollider2D> other = New<RederEngine::GameObject>(Str("other"))->AddComponent<RederEngine::BoxCollider2D>();
    area->OnAreaEnter(sensor);
    EXPECT_FALSE(area->get_enabled());
    area->OnAreaEnter(hero);
    EXPECT_TRUE(area->get_enabled());
    area->OnAreaExit(other);
    EXPECT_TRUE(area->get_enabled());
    area->OnAreaExit(hero);
    EXPECT_FALSE(area->get_enabled());
}

TEST_F(CameraAreaTest, WhileEnabledItRequestsItsZoneFromTheLevelsDirector)
{
    runtime->cameraFollower = CameraDirector::Create(runtime->get_transform(), 10.0f);
    Ref<CameraAreaElement> area = MakeArea(3.0f, 4.0f, NAN, NAN);
    area->Update();
    Ref<CameraDirector> director = Cast<CameraDirector>(runtime->cameraFollower);
    EXPECT_EQ(area->zone.Get(), director->get_CurrentZone().Get());
    ExpectNear({3.0f, 4.0f, 0.0f}, area->zone->GetFramePosition());
}

TEST_F(CameraAreaTest, SettingsRoundTripTheZoneAndTheSixLimits)
{
    Ref<CameraAreaElement> area = MakeArea(0.0f, 0.0f, 1.0f, 2.0f);
    area->windowExtents = 3.0f;
    area->aheadRight = 4.0f;
    area->aheadLeft = 5.0f;
    area->slope = 6.0f;
    area->zone->priority = 7;
    Ref<CameraAreaSettings> settings = area->CaptureSettings()->Clone();
    Ref<CameraAreaElement> other = MakeArea(0.0f, 0.0f, NAN, NAN);
    other->RestoreSettings(settings);
    EXPECT_EQ(7, other->zone->priority);
    EXPECT_NE(settings->zone.Get(), other->zone.Get());
    const float expected[] = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f};
    const float restored[] = {other->bottomMargin, other->topMargin, other->windowExtents, other->aheadRight, other->aheadLeft, other->slope};
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(expected[i], restored[i]) << i;
    other->RestoreSettings(New<CameraAreaSettings>()); // no zone: ignored
    EXPECT_EQ(7, other->zone->priority);

    // The level's state registry captures and restores the area's settings.
    Ref<System::Array<System::Object>> objects = System::Array<System::Object>::New(1);
    (*objects)[0] = Ref<System::Object>(other.Get());
    Ref<LevelStateRegistry> registry = New<LevelStateRegistry>(objects);
    Ref<System::Array<System::Object>> states = registry->GetStates();
    other->zone->priority = 1;
    other->slope = 0.0f;
    registry->SetStates(states);
    EXPECT_EQ(7, other->zone->priority);
    EXPECT_FLOAT_EQ(6.0f, other->slope);
}
} // namespace CameraTests
