// Floating texts on real text meshes in the toolkit's engine world: stacked rows by free slot,
// the grow-and-fade curve, and the one-instance rule.
#include <gtest/gtest.h>
#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "api/text/TextMesh.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/assembly/GameAssembly.h"
#include "game/framework/timing/TimerService.h"
#include "game/world/camera/CameraService.h"
#include "game/world/contraptions/FloatingMessage.h"
#include "game/session/interfaces/FloatingTextService.h"
#include "packages/ui-toolkit/testing/ToolkitWorld.h"

namespace
{
namespace RE = RederEngine;

class FloatingTextTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ToolkitTesting::StartToolkitRuntime(kGameAssembly);
        m_World.Open(kGameAssembly.fileName);
        StaticsOf<FloatingTextService>() = {};
        StaticsOf<CameraService>() = {};
        Ref<RE::TextMesh> prefab = New<RE::GameObject>(Str("text"))->AddComponent<RE::TextMesh>();
        prefab->get_gameObject()->SetActive(false);
        service = New<RE::GameObject>(Str("texts"))->AddComponent<FloatingTextService>();
        service->textPrefab = prefab;
    }
    void TearDown() override
    {
        StaticsOf<FloatingTextService>() = {};
        StaticsOf<CameraService>() = {};
        m_World.Close();
    }
    Ref<RE::TextMesh> Shown(int32_t slot) { return service->slots->get_Item(slot); }

    ToolkitTesting::ToolkitWorld m_World;
    Ref<FloatingTextService> service;
};

TEST_F(FloatingTextTest, TextsStackByFreeSlotAndAFreedSlotIsTakenAgain)
{
    ASSERT_EQ(FloatingTextService::get_Instance().Get(), service.Get());
    EXPECT_FALSE(service->get_enabled()) << "idle until a text shows";
    CameraService::get_Instance()->set_LocalPosition({1.0f, 1.0f, -10.0f});
    for (const char* text : {"+10", "+20", "+30"})
        FloatingTextService::Show(Str(text));
    EXPECT_TRUE(service->get_enabled());
    service->timers->Update(1.0f);
    const float expected[] = {1.0f, -1.0f, 3.0f}; // rows 0, -1, 1 two units apart, from the camera
    for (int32_t slot = 0; slot < 3; ++slot)
    {
        EXPECT_FLOAT_EQ(Shown(slot)->get_transform()->get_position().y, expected[slot]) << slot;
        EXPECT_FLOAT_EQ(Shown(slot)->get_transform()->get_position().z, -8.0f) << slot;
    }
    EXPECT_EQ(Shown(1)->get_text()->ToUtf8(), "+20");

    service->timers->Update(2.0f); // all three expire
    EXPECT_EQ(service->timers->get_Count(), 0);
    FloatingTextService::Show(Str("+40"));
    service->timers->Update(0.5f);
    EXPECT_EQ(Shown(0)->get_text()->ToUtf8(), "+40");
    EXPECT_FLOAT_EQ(Shown(0)->get_transform()->get_position().y, 1.0f) << "row 0 again";
}

TEST_F(FloatingTextTest, ATextGrowsInAndOutWhileItFades)
{
    FloatingTextService::Show(Str("hi"));
    Ref<RE::TextMesh> text = Shown(0);
    struct Case
    {
        float seconds; // since the last step
        float scale, alpha;
    };
    // At 0, 0.15, 0.3, 2.7 and 2.85 s; colours are kept in 8 bits.
    const Case cases[] = {{0.0f, 0.13f, 0.0f}, {0.15f, 0.115f, 0.5f}, {0.15f, 0.1f, 1.0f}, {2.4f, 0.1f, 1.0f}, {0.15f, 0.115f, 0.5f}};
    for (const Case& c : cases)
    {
        service->timers->Update(c.seconds);
        EXPECT_NEAR(text->get_transform()->get_localScale().x, c.scale, 1e-4f) << c.seconds;
        EXPECT_NEAR(text->get_color().a, c.alpha, 1.0f / 255.0f) << c.seconds;
    }
    float scale = 0.0f;
    float alpha = 1.0f;
    FloatingMessage::Fade(1.0f, 0.3f, 3.0f, scale, alpha);
    EXPECT_NEAR(scale, 1.3f, 1e-5f) << "at 3 s";
    EXPECT_NEAR(alpha, 0.0f, 1e-5f);
    service->timers->Update(0.15f);
    EXPECT_EQ(service->timers->get_Count(), 0) << "ended at 3 s";
    EXPECT_EQ(service->slots->get_Item(0).Get(), nullptr) << "its slot freed";
}

TEST_F(FloatingTextTest, ASecondServiceFailsItsStart)
{
    Ref<RE::GameObject> other = New<RE::GameObject>(Str("other"));
    other->SetActive(false);
    Ref<FloatingTextService> second = other->AddComponent<FloatingTextService>();
    EXPECT_THROW(second->Awake(), ThrownException);
    EXPECT_EQ(FloatingTextService::get_Instance().Get(), service.Get());
}
} // namespace
