// The settings menu's rectangle and the UI manager's safe-area rectangles on real rect transforms
// in the toolkit's engine world: they keep out of the safe-area insets of the device profile the
// host shows.
#include <gtest/gtest.h>
#include "api/core/GameObject.h"
#include "api/core/RectTransform.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/assembly/GameAssembly.h"
#include "game/presentation/hud/UIManager.h"
#include "game/presentation/settings/SettingsMenu.h"
#include "game/presentation/panels/TutorialPanel.h"
#include "packages/ui-toolkit/testing/ToolkitWorld.h"
#include "platform/linux/view/MainView.h"

namespace
{
namespace RE = RederEngine;

// A notched phone held landscape: 44 points on both long sides and 21 at the bottom.
class SettingsLayoutTest : public testing::Test
{
protected:
    SettingsLayoutTest() : m_View(m_Profile) {}
    void SetUp() override
    {
        ToolkitTesting::StartToolkitRuntime(kGameAssembly);
        m_World.Open(kGameAssembly.fileName);
        m_View.SetInterfaceOrientation(3);
        SetHostMainView(&m_View);
    }
    void TearDown() override
    {
        SetHostMainView(nullptr);
        StaticsOf<UIManager>() = {};
        m_World.Close();
    }
    // The fitted rectangle inside an 812 x 375 screen.
    static void ExpectInsideTheInsets(const Ref<RE::RectTransform>& rect)
    {
        const RE::Rect inner = rect->get_rect();
        EXPECT_NEAR(inner.m_Width, 812.0f - 88.0f, 1e-3f);
        EXPECT_NEAR(inner.m_Height, 375.0f - 21.0f, 1e-3f);
        EXPECT_NEAR(rect->get_anchoredPosition().y, 10.5f, 1e-3f) << "raised by half the bottom inset";
        EXPECT_NEAR(rect->get_anchoredPosition().x, 0.0f, 1e-3f);
    }

    ToolkitTesting::ToolkitWorld m_World;
    // The view keeps the profile it is given.
    DeviceProfile m_Profile{"iPhone10,3", "test", 375, 812, 3, {{44, 0, 34, 0}, {}, {0, 44, 21, 44}, {}}, "iOS", "13.0", 60};
    HostView m_View;
};

TEST_F(SettingsLayoutTest, TheMenuKeepsOutOfTheSafeAreaOfALandscapePhone)
{
    Ref<RE::GameObject> screen = New<RE::GameObject>(Str("screen"));
    Ref<RE::RectTransform> parent = screen->AddComponent<RE::RectTransform>();
    parent->set_sizeDelta({812.0f, 375.0f});
    Ref<RE::GameObject> owner = New<RE::GameObject>(Str("menu"));
    owner->SetActive(false);
    Ref<RE::RectTransform> rect = owner->AddComponent<RE::RectTransform>();
    rect->SetParent(parent, false);
    Ref<SettingsMenu> menu = owner->AddComponent<SettingsMenu>();
    menu->FitToParent();
    ExpectInsideTheInsets(rect);

    // A menu that is its own root canvas has no parent to fit in and keeps its rectangle.
    Ref<RE::GameObject> rootOwner = New<RE::GameObject>(Str("root menu"));
    rootOwner->SetActive(false);
    Ref<RE::RectTransform> rootRect = rootOwner->AddComponent<RE::RectTransform>();
    rootRect->set_sizeDelta({812.0f, 375.0f});
    rootOwner->AddComponent<SettingsMenu>()->FitToParent();
    EXPECT_EQ(rootRect->get_rect().m_Width, 812.0f);
}

// The tutorial panel fits its targets the same way and adds its notch offset where a step asks.
TEST_F(SettingsLayoutTest, TheTutorialPanelsTargetsKeepOutOfTheInsetsAndAddTheNotchOffset)
{
    Ref<RE::GameObject> screen = New<RE::GameObject>(Str("screen"));
    Ref<RE::RectTransform> parent = screen->AddComponent<RE::RectTransform>();
    parent->set_sizeDelta({812.0f, 375.0f});
    Ref<RE::RectTransform> target = New<RE::GameObject>(Str("bubble area"))->AddComponent<RE::RectTransform>();
    target->SetParent(parent, false);
    target->set_anchorMin({0.0f, 0.0f});
    target->set_anchorMax({1.0f, 1.0f});
    Ref<RE::GameObject> owner = New<RE::GameObject>(Str("panel"));
    owner->SetActive(false);
    Ref<TutorialPanel> panel = owner->AddComponent<TutorialPanel>();
    panel->safeAreaTargets = System::Array<RE::RectTransform>::New(1);
    (*panel->safeAreaTargets)[0] = target;
    panel->notchOffset = 30.0f;
    panel->FitSafeArea(false);
    ExpectInsideTheInsets(target);
    // The host's model, iPhone10,3, is an iPhone X: a notch screen.
    panel->FitSafeArea(true);
    EXPECT_NEAR(target->get_rect().m_Height, 375.0f - 21.0f - 30.0f, 1e-3f);
    EXPECT_NEAR(target->get_anchoredPosition().y, (21.0f + 30.0f) * 0.5f, 1e-3f);
}

// The UI manager fits its safe-area rectangles inside the same phone's insets.
TEST_F(SettingsLayoutTest, TheUiManagerFitsItsSafeAreaRectsInsideTheInsets)
{
    Ref<RE::GameObject> owner = New<RE::GameObject>(Str("UI"));
    Ref<RE::RectTransform> rect = owner->AddComponent<RE::RectTransform>();
    rect->set_sizeDelta({812.0f, 375.0f});
    Ref<RE::RectTransform> fitted = New<RE::GameObject>(Str("Safe"))->AddComponent<RE::RectTransform>();
    fitted->SetParent(rect, false);
    fitted->set_anchorMin({0.0f, 0.0f});
    fitted->set_anchorMax({1.0f, 1.0f});
    owner->SetActive(false); // not woken: this world has no animation module for the manager's set-up
    Ref<UIManager> manager = owner->AddComponent<UIManager>();
    manager->safeAreaRects = System::Array<RE::RectTransform>::New(1);
    (*manager->safeAreaRects)[0] = fitted;
    manager->ApplySafeArea();
    ExpectInsideTheInsets(fitted);
}
} // namespace
