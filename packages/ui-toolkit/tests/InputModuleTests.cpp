// The pointer and standalone input modules over scripted input and a raycaster that hits what
// the test says: presses, clicks and double clicks, drags taken over from a press, canceled and
// one-frame touches, touches before the mouse, held navigation and the default input source.
#include <string>
#include <tuple>
#include <vector>
#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "packages/ui-toolkit/events/StandaloneInputModule.h"
#include "packages/ui-toolkit/events/TouchInputModule.h"
#include "packages/ui-toolkit/tests/ToolkitScene.h"

REDER_CLASS_BEGIN(UIToolkitTests::ScriptedInput, "UIToolkitTests", "ScriptedInput")
REDER_CLASS_END()
REDER_CLASS_BEGIN(UIToolkitTests::HoverLogger, "UIToolkitTests", "HoverLogger")
    REDER_IMPLEMENTS(RederEngine::UI::IPointerEnterListener);
    REDER_IMPLEMENTS(RederEngine::UI::IPointerExitListener);
REDER_CLASS_END()
REDER_CLASS_BEGIN(UIToolkitTests::ClickLogger, "UIToolkitTests", "ClickLogger")
    REDER_IMPLEMENTS(RederEngine::UI::IPointerUpListener);
    REDER_IMPLEMENTS(RederEngine::UI::IPointerClickListener);
REDER_CLASS_END()
REDER_CLASS_BEGIN(UIToolkitTests::DragLogger, "UIToolkitTests", "DragLogger")
    REDER_IMPLEMENTS(RederEngine::UI::IPotentialDragListener);
    REDER_IMPLEMENTS(RederEngine::UI::IBeginDragListener);
    REDER_IMPLEMENTS(RederEngine::UI::IDragListener);
    REDER_IMPLEMENTS(RederEngine::UI::IEndDragListener);
REDER_CLASS_END()
REDER_CLASS_BEGIN(UIToolkitTests::MoveLogger, "UIToolkitTests", "MoveLogger")
    REDER_IMPLEMENTS(RederEngine::UI::IMoveListener);
REDER_CLASS_END()

namespace UIToolkitTests
{
namespace
{
using namespace RederEngine::UI;
using Log = std::vector<std::string>;
constexpr int32_t kBegan = 0, kMoved = 1, kStationary = 2, kEnded = 3, kCanceled = 4;

class InputModuleTest : public ToolkitSceneTest
{
protected:
    void SetUp() override
    {
        ToolkitSceneTest::SetUp();
        ScriptedInput::Clear();
        s_PointerLog.clear();
        ClickLogger::clickCounts.clear();
        MoveLogger::times.clear();
        Ref<RE::GameObject> events = Object("Events");
        m_System = events->AddComponent<EventSystem>();
        m_Module = events->AddComponent<StandaloneInputModule>();
        m_Module->set_forceModuleActive(true);
        m_Module->set_inputOverride(events->AddComponent<ScriptedInput>());
        m_Raycaster = Object("Raycaster")->AddComponent<FixedRaycaster>();
        Frame(0); // activates the module; it runs from the next frame
    }
    Ref<RE::GameObject> Object(const char* name, const Ref<RE::GameObject>& parent = nullptr)
    {
        Ref<RE::GameObject> object = static_cast<RE::GameObject*>(GetOrCreateManagedObject(CreateGameObject(name, {"Transform"})));
        if (parent.Get() != nullptr)
            object->get_transform()->SetParent(parent->get_transform(), false);
        return object;
    }
    void Over(const Ref<RE::GameObject>& object) { m_Raycaster->prepared.SetGameObject(object); }
    void Frame(float time)
    {
        ToolkitTesting::s_UnscaledTime = time;
        m_System->Update();
    }
    void TouchFrame(float time, Vector2 position, int32_t phase)
    {
        ScriptedInput::touches = {ScriptedInput::MakeTouch(1, position, phase)};
        Frame(time);
        ScriptedInput::touches.clear();
    }
    void MouseClickFrame(float time)
    {
        ScriptedInput::mousePresent = true;
        ScriptedInput::mouseDown[0] = ScriptedInput::mouseUp[0] = true;
        Frame(time);
        ScriptedInput::mouseDown[0] = ScriptedInput::mouseUp[0] = false;
    }

    Ref<EventSystem> m_System;
    Ref<StandaloneInputModule> m_Module;
    Ref<FixedRaycaster> m_Raycaster;
};

TEST_F(InputModuleTest, ADragStartsAtExactlyTheThresholdOrAtOnceWithoutOne)
{
    const std::vector<std::tuple<Vector2, bool, bool>> cases = {
        {{10, 0}, true, true}, {{6, 8}, true, true}, {{9.9f, 0}, true, false}, {{0.5f, 0}, false, true}};
    for (const auto& [position, useThreshold, starts] : cases)
        EXPECT_EQ(starts, PointerModuleBase::DragStarts({0, 0}, position, 10, useThreshold)) << position.x << ", " << position.y;
}

TEST_F(InputModuleTest, PressesWithinThreeTenthsOfASecondOnOneTargetCountAsADoubleClick)
{
    Ref<RE::GameObject> button = Object("Button");
    button->AddComponent<ClickLogger>();
    Over(button);
    MouseClickFrame(1.0f);
    MouseClickFrame(1.25f);
    MouseClickFrame(1.6f);
    EXPECT_EQ((std::vector<int32_t>{1, 2, 1}), ClickLogger::clickCounts);
}

TEST_F(InputModuleTest, ADragOfTheParentTakesThePressFromAChildThatOnlyClicks)
{
    Ref<RE::GameObject> parent = Object("Parent");
    parent->AddComponent<DragLogger>();
    Ref<RE::GameObject> child = Object("Child", parent);
    child->AddComponent<ClickLogger>();
    Over(child);
    TouchFrame(1.0f, {100, 100}, kBegan);
    EXPECT_EQ((Log{"Parent PotentialDrag"}), s_PointerLog);
    TouchFrame(1.1f, {105, 100}, kMoved);
    EXPECT_EQ(1u, s_PointerLog.size()) << "under the threshold nothing drags";
    TouchFrame(1.2f, {110, 100}, kMoved);
    TouchFrame(1.3f, {110, 100}, kEnded);
    EXPECT_EQ((Log{"Parent PotentialDrag", "Parent BeginDrag", "Child Up", "Parent Drag", "Parent EndDrag"}), s_PointerLog);
    EXPECT_TRUE(ClickLogger::clickCounts.empty());
}

TEST_F(InputModuleTest, ATouchClicksWithinOneFrameAndACanceledOneNeverClicks)
{
    Ref<RE::GameObject> button = Object("Button");
    button->AddComponent<ClickLogger>();
    button->AddComponent<HoverLogger>();
    Over(button);
    TouchFrame(1.0f, {5, 5}, kEnded);
    EXPECT_EQ((Log{"Button Enter", "Button Up", "Button Click", "Button Exit"}), s_PointerLog);
    EXPECT_FALSE(m_Module->IsPointerOverObject(1)) << "a released touch is forgotten";

    s_PointerLog.clear();
    TouchFrame(2.0f, {5, 5}, kBegan);
    TouchFrame(2.1f, {5, 5}, kStationary);
    EXPECT_TRUE(m_Module->IsPointerOverObject(1));
    TouchFrame(2.2f, {5, 5}, kCanceled);
    EXPECT_EQ((Log{"Button Enter", "Button Up", "Button Exit"}), s_PointerLog);
}

TEST_F(InputModuleTest, WhileTouchesArePresentTheMouseIsNotProcessed)
{
    Ref<RE::GameObject> button = Object("Button");
    button->AddComponent<ClickLogger>();
    Over(button);
    ScriptedInput::touches = {ScriptedInput::MakeTouch(7, {300, 300}, kStationary)};
    ScriptedInput::touches[0].Type = 1; // indirect touches are ignored, yet counted
    MouseClickFrame(1.0f);
    EXPECT_TRUE(s_PointerLog.empty());
    ScriptedInput::touches.clear();
    MouseClickFrame(2.0f);
    EXPECT_EQ((Log{"Button Up", "Button Click"}), s_PointerLog);
}

TEST_F(InputModuleTest, AHeldAxisMovesAtOnceAfterTheRepeatDelayThenAtTheActionRate)
{
    Ref<RE::GameObject> selected = Object("Selected");
    selected->AddComponent<MoveLogger>();
    m_System->SetSelected(selected);
    ScriptedInput::axis = {1, 0};
    ScriptedInput::buttonsDown = {"Horizontal"};
    const float step = 1.0f / 32, start = 8.0f;
    Frame(start);
    ScriptedInput::buttonsDown.clear();
    for (int32_t i = 1; i <= 32; ++i)
        Frame(start + step * float(i));
    const std::vector<float>& times = MoveLogger::times;
    ASSERT_GE(times.size(), 4u);
    EXPECT_EQ(start, times[0]);
    EXPECT_GT(times[1] - times[0], 0.5f);
    EXPECT_LE(times[1] - times[0], 0.5f + step);
    for (size_t i = 2; i < times.size(); ++i)
    {
        EXPECT_GT(times[i] - times[i - 1], 0.1f) << i;
        EXPECT_LE(times[i] - times[i - 1], 0.1f + step) << i;
    }

    m_System->SetNavigationEnabled(false);
    const size_t before = times.size();
    ScriptedInput::buttonsDown = {"Horizontal"};
    Frame(start + 2);
    EXPECT_EQ(before, times.size()) << "navigation off sends no moves";
}

TEST_F(InputModuleTest, TheDefaultSourceIsAPlainInputSourceNeverASubclass)
{
    Ref<RE::GameObject> object = Object("Other");
    object->AddComponent<EventSystem>();
    Ref<TouchInputModule> module = object->AddComponent<TouchInputModule>();
    Ref<ScriptedInput> scripted = object->AddComponent<ScriptedInput>();
    Ref<InputSource> input = module->Input();
    EXPECT_EQ(InputSource::ClassOf(), input->GetManagedClass());
    EXPECT_EQ(input.Get(), module->Input().Get()) << "found once";
    module->set_inputOverride(scripted);
    EXPECT_EQ(static_cast<InputSource*>(scripted.Get()), module->Input().Get());
}
} // namespace
} // namespace UIToolkitTests
