// A collected pickup spot hands its pickup to the heads-up display, in the UI toolkit's engine
// world: the display's icon flies from the pickup's place and the pickup goes when it lands.
#include <gtest/gtest.h>
#include "api/core/GameObject.h"
#include "api/core/RectTransform.h"
#include "api/ui/Canvas.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/assembly/GameAssembly.h"
#include "game/session/levels/LevelRunState.h"
#include "game/world/level/LevelRuntime.h"
#include "game/world/elements/PickupSpotElement.h"
#include "game/presentation/hud/HudOverlay.h"
#include "game/presentation/hud/UIManager.h"
#include "packages/ui-toolkit/core/Image.h"
#include "packages/ui-toolkit/testing/ToolkitWorld.h"

namespace
{
namespace RE = RederEngine;

class PickupHandOverTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ToolkitTesting::StartToolkitRuntime(kGameAssembly);
        world.Open(kGameAssembly.fileName);
        // A live manager that never wakes: the display is all the test needs of it.
        Ref<RE::GameObject> ui = New<RE::GameObject>(Str("UI"));
        ui->SetActive(false);
        manager = ui->AddComponent<UIManager>();
        Ref<RE::GameObject> overlayObject = New<RE::GameObject>(Str("Overlay"));
        Ref<RE::RectTransform> rect = overlayObject->AddComponent<RE::RectTransform>();
        Ref<HudOverlay> overlay = overlayObject->AddComponent<HudOverlay>();
        overlay->canvasGroup = overlayObject->AddComponent<RE::CanvasGroup>();
        overlay->slotIcons = System::Array<RE::UI::Image>::New(1);
        Ref<RE::GameObject> slot = New<RE::GameObject>(Str("Slot"));
        slot->AddComponent<RE::RectTransform>()->SetParent(rect, false);
        (*overlay->slotIcons)[0] = slot->AddComponent<RE::UI::Image>();
        overlay->Start();
        overlay->Attach(manager);
        // Icons from the world fly into the second row; the first only has to be there.
        manager->overlayB = overlay;
        manager->overlayA = New<RE::GameObject>(Str("first row"))->AddComponent<HudOverlay>();
        StaticsOf<UIManager>().instance = manager;

        Ref<RE::GameObject> owner = New<RE::GameObject>(Str("level"));
        owner->SetActive(false);
        runtime = owner->AddComponent<LevelRuntime>();
        runtime->runState = New<LevelRunState>();
        runtime->state = LevelRuntime::kRunning;
        spot = New<RE::GameObject>(Str("spot"))->AddComponent<PickupSpotElement>();
        spot->pickupNumber = 4;
        Ref<RE::GameObject> pickupObject = New<RE::GameObject>(Str("pickup"));
        pickupObject->get_transform()->set_position({3.0f, 2.0f, 0.0f});
        spot->pickup = pickupObject->AddComponent<HomingPickup>();
    }
    void TearDown() override
    {
        StaticsOf<UIManager>().instance = nullptr;
        world.Close();
    }

    ToolkitTesting::ToolkitWorld world;
    Ref<UIManager> manager;
    Ref<LevelRuntime> runtime;
    Ref<PickupSpotElement> spot;
};

TEST_F(PickupHandOverTest, TheDisplaysIconStartsAtThePickupWhichGoesWhenTheFlightIsDone)
{
    Ref<RE::GameObject> pickupObject = spot->get_Pickup()->get_gameObject();
    ASSERT_TRUE(runtime->CollectPickup(spot));
    Ref<RE::Transform> flyer = manager->overlayB->flyer;
    ASSERT_TRUE(RE::Object::OperatorBool(flyer)) << "the display's icon flies";
    EXPECT_EQ(flyer->get_position().x, 3.0f);
    EXPECT_EQ(flyer->get_position().y, 2.0f);
    EXPECT_TRUE(manager->overlayB->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(RE::Object::OperatorBool(pickupObject)) << "the display holds the pickup while its icon flies";
    manager->get_Timers()->Update(10.0f); // past the flight
    EXPECT_FALSE(RE::Object::OperatorBool(pickupObject)) << "and destroys it when done";
    ASSERT_EQ(runtime->get_RunState()->collectedSlots->get_Count(), 1);
    EXPECT_EQ(runtime->get_RunState()->collectedSlots->get_Item(0), 4);
}

TEST_F(PickupHandOverTest, ALevelThatIsNotRunningKeepsThePickup)
{
    runtime->state = LevelRuntime::kRunning + 1;
    EXPECT_FALSE(runtime->CollectPickup(spot));
    EXPECT_FALSE(manager->overlayB->flyer);
    EXPECT_TRUE(RE::Object::OperatorBool(spot->get_Pickup()));
}
} // namespace
