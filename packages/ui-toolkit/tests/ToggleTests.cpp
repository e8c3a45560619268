// Toggles and toggle groups: who goes off when one goes on and in which order listeners hear it,
// the last toggle on, switching all off, clicks, moves between groups, the check mark's fade.
#include <string>
#include <vector>
#include "api/core/GameObject.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/DelayedCallManager.h"
#include "engine/objects/TimeManager.h"
#include "packages/ui-toolkit/core/Toggle.h"
#include "packages/ui-toolkit/tests/ToolkitScene.h"

namespace UIToolkitTests
{
namespace
{
using namespace RederEngine::UI;
using Heard = std::vector<std::string>;

class ToggleTest : public ToolkitSceneTest
{
protected:
    void SetUp() override
    {
        ToolkitSceneTest::SetUp();
        s_Heard.clear();
        m_System = Object("Events")->AddComponent<EventSystem>();
    }
    Ref<RE::GameObject> Object(const char* name)
    {
        return static_cast<RE::GameObject*>(GetOrCreateManagedObject(CreateGameObject(name, {"RectTransform", "CanvasRenderer"})));
    }
    Ref<Toggle> MakeToggle(const char* name, const Ref<ToggleGroup>& group, bool on)
    {
        Ref<Toggle> toggle = Object(name)->AddComponent<Toggle>();
        toggle->Set(on, false);
        toggle->set_group(group);
        toggle->get_onValueChanged()->AddCallback(
            RE::Events::RederAction1<bool>::FromLambda([name](bool value) { s_Heard.push_back(std::string(name) + (value ? " on" : " off")); }));
        return toggle;
    }
    Ref<ToggleGroup> Group(const char* name, bool allowSwitchOff = false)
    {
        Ref<ToggleGroup> group = Object(name)->AddComponent<ToggleGroup>();
        group->set_allowSwitchOff(allowSwitchOff);
        return group;
    }
    void Click(const Ref<Toggle>& toggle, PointerButton button = PointerButton::Left)
    {
        Ref<PointerEventRecord> pointer = New<PointerEventRecord>(m_System);
        pointer->button = button;
        EventDispatch::Send(toggle->get_gameObject(), pointer, EventTriggerKind::PointerClick);
    }
    static inline Heard s_Heard;
    Ref<EventSystem> m_System;
};

TEST_F(ToggleTest, TurningOneOnTurnsTheOtherOffFirstAndTheLastOneOnStaysOnUnlessSwitchOffIsAllowed)
{
    Ref<ToggleGroup> group = Group("Group");
    Ref<Toggle> a = MakeToggle("A", group, true), b = MakeToggle("B", group, false);
    b->set_isOn(true);
    EXPECT_EQ((Heard{"A off", "B on"}), s_Heard);
    EXPECT_FALSE(a->get_isOn());

    s_Heard.clear();
    Click(b, PointerButton::Right);
    EXPECT_TRUE(s_Heard.empty()) << "a right click does nothing";
    Click(b);
    EXPECT_TRUE(b->get_isOn());
    EXPECT_EQ((Heard{"B on"}), s_Heard) << "the last one on stays on and says so";
    b->set_isOn(true);
    EXPECT_EQ(1u, s_Heard.size()) << "setting the state it has does nothing";

    group->set_allowSwitchOff(true);
    Click(b);
    EXPECT_FALSE(b->get_isOn());
    EXPECT_EQ((Heard{"B on", "B off"}), s_Heard);
}

TEST_F(ToggleTest, SwitchAllOffTurnsEveryToggleOffAndKeepsTheGroupsSetting)
{
    Ref<ToggleGroup> group = Group("Group");
    Ref<Toggle> a = MakeToggle("A", group, true), b = MakeToggle("B", group, false);
    Ref<System::Collections::IEnumerator> active = group->ActiveToggles();
    group->SwitchAllOff();
    EXPECT_FALSE(a->get_isOn() || b->get_isOn());
    EXPECT_FALSE(group->get_allowSwitchOff());
    EXPECT_FALSE(active->MoveNext()) << "the active toggles are those on when iterated";
}

TEST_F(ToggleTest, AToggleMovedOnIntoAnotherGroupSwitchesItsOthersOffAndStrangersAreRefused)
{
    Ref<ToggleGroup> x = Group("X"), y = Group("Y");
    Ref<Toggle> moved = MakeToggle("Moved", x, true), resident = MakeToggle("Resident", y, true);
    s_Heard.clear();
    moved->set_group(y);
    EXPECT_EQ((Heard{"Resident off"}), s_Heard);
    EXPECT_FALSE(x->AnyOn());
    EXPECT_FALSE(resident->get_isOn());
    EXPECT_TRUE(y->AnyOn());

    Ref<Toggle> stranger = MakeToggle("Stranger", nullptr, false);
    EXPECT_THROW(y->NotifyOn(stranger), ThrownException);
}

TEST_F(ToggleTest, TheCheckMarkShowsAtOnceWithoutTransitionAndFadesInATenthOfASecondWithOne)
{
    TimeManager* time = NewObject<TimeManager>();
    time->ResetToDefaults();
    SetGameManagerByIndex(kManagerTimeManager, time);
    DelayedCallManager* delayed = NewObject<DelayedCallManager>();
    SetGameManagerByIndex(kManagerDelayedCallManager, delayed);
    Ref<RE::GameObject> mark = Object("Mark");
    Ref<QuadGraphic> check = mark->AddComponent<QuadGraphic>();
    Ref<Toggle> toggle = MakeToggle("Toggle", nullptr, false);
    toggle->checkGraphic = check;
    toggle->PlayEffect(true);
    auto alpha = [&] { return check->GetCanvasRenderer()->GetColor().a; };
    EXPECT_EQ(0.0f, alpha());

    toggle->transitionMode = ToggleTransition::None;
    toggle->set_isOn(true);
    EXPECT_EQ(1.0f, alpha());
    toggle->transitionMode = ToggleTransition::Fade;
    toggle->set_isOn(false);
    EXPECT_GT(alpha(), 0.5f) << "the fade has only begun";
    for (int32_t frame = 0; frame < 3; ++frame)
    {
        ToolkitTesting::s_UnscaledDeltaTime = 0.05f;
        time->Update();
        delayed->RunDueCalls(kRunDynamicFrameRate);
    }
    EXPECT_EQ(0.0f, alpha());
}

TEST_F(ToggleTest, ADestroyedCheckMarkLeavesTheStateChangesUnshownAndEverythingElseAsBefore)
{
    Ref<QuadGraphic> check = Object("Mark")->AddComponent<QuadGraphic>();
    Ref<Toggle> toggle = MakeToggle("Toggle", nullptr, false);
    toggle->checkGraphic = check;
    RE::Object::DestroyImmediate(check->get_gameObject());
    toggle->set_isOn(true);
    toggle->set_enabled(false);
    toggle->set_enabled(true);
    toggle->OnDidApplyAnimationProperties();
    EXPECT_TRUE(toggle->get_isOn());
    EXPECT_EQ(Heard{"Toggle on"}, s_Heard);
}
} // namespace
} // namespace UIToolkitTests
