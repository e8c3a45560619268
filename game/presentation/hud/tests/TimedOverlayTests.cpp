// The timed prompt overlay on the scene and canvas doubles: its envelope, following the camera
// service while it runs, and switching its object off at the end.
#include <gtest/gtest.h>
#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "api/ui/Canvas.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/world/camera/CameraService.h"
#include "game/framework/timing/ActionManager.h"
#include "game/presentation/hud/TimedOverlay.h"
#include "game/tests/SceneDouble.h"
#include "game/presentation/hud/tests/UiDouble.h"

namespace
{
using RederEngine::CanvasGroup;
using RederEngine::GameObject;

class TimedOverlayTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { GameTests::InstallUiDouble(); }
    void SetUp() override
    {
        GameTests::ResetScene();
        GameTests::ResetUiDouble();
        StaticsOf<ActionManager>().instance = nullptr;
        Ref<GameObject> camera = New<GameObject>(Str("camera"));
        camera->get_transform()->set_localPosition({4.0f, 2.0f, -10.0f});
        StaticsOf<CameraService>().instance = camera->AddComponent<CameraService>();
        overlay = New<GameObject>(Str("overlay"))->AddComponent<TimedOverlay>();
        overlay->fadeGroups = System::Array<CanvasGroup>::New(2);
        for (int32_t i = 0; i < 2; ++i)
        {
            (*overlay->fadeGroups)[i] = New<GameObject>(Str("group"))->AddComponent<CanvasGroup>();
            (*overlay->fadeGroups)[i]->set_alpha(0.5f);
        }
        overlay->get_gameObject()->SetActive(false);
    }
    void TearDown() override
    {
        StaticsOf<CameraService>().instance = nullptr;
        GameTests::ResetScene();
    }
    static void Frames(int32_t count)
    {
        GameTests::Scene().deltaTime = 0.1f;
        for (int32_t i = 0; i < count; ++i)
            ActionManager::get_Instance()->Update();
    }
    float Alpha(int32_t group) { return (*overlay->fadeGroups)[group]->get_alpha(); }
    Ref<TimedOverlay> overlay;
};

TEST(TimedOverlayEnvelope, RisesOverTheFirstFifthHoldsAndFallsOverTheLast)
{
    const struct
    {
        float x;
        float value;
    } cases[] = {{0.0f, 0.0f}, {0.1f, 0.5f}, {0.2f, 1.0f}, {0.5f, 1.0f}, {0.8f, 1.0f}, {0.9f, 0.5f}, {1.0f, 0.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(TimedOverlay::Envelope(c.x), c.value, 1e-5f) << "x " << c.x;
}

TEST_F(TimedOverlayTest, FadesOneGroupAtTheCameraAndSwitchesOffAtTheEnd)
{
    overlay->Show(1.0f, 1);
    EXPECT_TRUE(overlay->get_gameObject()->get_activeSelf());
    Frames(1);
    EXPECT_NEAR(Alpha(1), 0.5f, 1e-4f) << "a tenth of the way: half risen";
    const RederEngine::Vector3 at = overlay->get_transform()->get_localPosition();
    EXPECT_EQ(at.x, 4.0f);
    EXPECT_EQ(at.z, -10.0f);
    Frames(4);
    EXPECT_NEAR(Alpha(1), 1.0f, 1e-4f);
    EXPECT_EQ(Alpha(0), 0.5f) << "the other group is left alone";
    Frames(4);
    EXPECT_NEAR(Alpha(1), 0.5f, 1e-3f);
    EXPECT_TRUE(overlay->get_gameObject()->get_activeSelf());
    Frames(1);
    EXPECT_EQ(Alpha(1), 0.0f);
    EXPECT_FALSE(overlay->get_gameObject()->get_activeSelf());
}

TEST_F(TimedOverlayTest, AnOverlayDestroyedWhileShowingEndsQuietly)
{
    overlay->Show(1.0f, 0);
    Frames(2);
    RederEngine::Object::DestroyImmediate(overlay->get_gameObject(), false);
    Frames(10);
    EXPECT_EQ(ActionManager::get_Instance()->get_Count(), 0);
}
} // namespace
