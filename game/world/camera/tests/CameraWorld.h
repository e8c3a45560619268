// The camera on the real engine with a fixed clock: the engine, 2D physics and game assemblies,
// a main camera (60° at (0, 0, -10), the screen 1920 x 1080) carrying the camera service, and a
// hero-like target. Frame advances the clock by 1/60 s and runs the camera's update.
#pragma once
#include <gtest/gtest.h>
#include "api/core/GameObject.h"
#include "game/world/camera/CameraService.h"
#include "game/services/input/ControllerRumble.h"

class Camera;
class DelayedCallManager;
class ManualClock;
class TimeManager;

namespace CameraTests
{
// Records the rumble calls ("rumble 0.5 0.5", "stop").
class RumbleProbe final : public System::Object, public ControllerRumble
{
    REDER_CLASS(RumbleProbe, System::Object);
    void Rumble(float low, float high) override;
    void StopRumble() override;
    Ref<System::Collections::Generic::List<System::String>> calls;
};

class CameraWorldTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Steps the clock by the seconds (in one step) and lets the camera update.
    void Frame(float seconds = 1.0f / 60.0f, int32_t count = 1);
    // Steps the clock only.
    void Tick(float seconds = 1.0f / 60.0f);
    Ref<RederEngine::Transform> MakeTarget(float x, float y);
    Ref<RederEngine::Camera> MainCamera();

    ::Camera* m_Camera = nullptr;
    Ref<CameraService> m_Service;
    ManualClock* m_Clock = nullptr;
    TimeManager* m_Time = nullptr;
};

// Near enough for values computed in float.
inline void ExpectNear(RederEngine::Vector3 expected, RederEngine::Vector3 actual, float tolerance = 1e-4f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}
} // namespace CameraTests

void RegisterCameraTestsAssembly(ManagedAssemblyBuilder& assembly);
