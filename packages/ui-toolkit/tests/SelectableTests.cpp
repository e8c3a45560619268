// Selectables and buttons over the event system, with pointer records as the input modules fill
// them: which presses select and click, what each state change shows, interactable switches and
// canvas groups, the submit flash and the navigation search.
#include <cstring>
#include <vector>
#include "api/core/GameObject.h"
#include "api/core/RectTransform.h"
#include "api/ui/Canvas.h"
#include "engine/objects/DelayedCallManager.h"
#include "engine/objects/TimeManager.h"
#include "engine/ui/CanvasGroup.h"
#include "packages/ui-toolkit/core/Image.h"
#include "packages/ui-toolkit/tests/ToolkitScene.h"

REDER_CLASS_BEGIN(UIToolkitTests::NotedButton, "UIToolkitTests", "NotedButton")
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(ShowState);
REDER_CLASS_END()

namespace UIToolkitTests
{
namespace
{
using namespace RederEngine::UI;
using State = SelectionState;

class SelectableTest : public ToolkitSceneTest
{
protected:
    void SetUp() override
    {
        ToolkitSceneTest::SetUp();
        NotedButton::shown.clear();
        m_System = Object("Events")->AddComponent<EventSystem>();
        m_Pointer = New<PointerEventRecord>(m_System);
    }
    Ref<RE::GameObject> Object(const char* name, const Ref<RE::GameObject>& parent = nullptr, bool grouped = false)
    {
        ::GameObject* native = grouped ? CreateGameObject(name, {"RectTransform", "CanvasGroup"}) : CreateGameObject(name, {"RectTransform"});
        Ref<RE::GameObject> object = static_cast<RE::GameObject*>(GetOrCreateManagedObject(native));
        if (parent.Get() != nullptr)
            object->get_transform()->SetParent(parent->get_transform(), false);
        return object;
    }
    Ref<NotedButton> MakeButton(const char* name, const Ref<RE::GameObject>& parent = nullptr)
    {
        Ref<NotedButton> button = Object(name, parent)->AddComponent<NotedButton>();
        button->get_onClick()->AddCallback(RE::Events::RederAction::FromLambda([] { ++s_Clicks; }));
        return button;
    }
    void Send(const Ref<NotedButton>& button, EventTriggerKind kind, PointerButton which = PointerButton::Left)
    {
        m_Pointer->button = which;
        EventDispatch::Send(button->get_gameObject(), m_Pointer, kind);
    }
    // A press as the modules make it: the press target first, then the down event.
    void Press(const Ref<NotedButton>& button)
    {
        m_Pointer->pressTarget = button->get_gameObject();
        Send(button, EventTriggerKind::PointerDown);
    }
    static inline int32_t s_Clicks = 0;
    Ref<EventSystem> m_System;
    Ref<PointerEventRecord> m_Pointer;
};

TEST_F(SelectableTest, OnlyALeftPressOnAnInteractableButtonSelectsShowsAndClicks)
{
    s_Clicks = 0;
    Ref<NotedButton> button = MakeButton("Button");
    EXPECT_EQ(State::Normal, button->LastShown()) << "enabling shows the state at once";
    Send(button, EventTriggerKind::PointerEnter);
    for (PointerButton other : {PointerButton::Right, PointerButton::Middle})
    {
        Send(button, EventTriggerKind::PointerDown, other);
        Send(button, EventTriggerKind::PointerClick, other);
    }
    EXPECT_EQ(nullptr, m_System->SelectedObject().Get());
    EXPECT_EQ(State::Highlighted, button->CurrentState());
    EXPECT_EQ(0, s_Clicks);

    Press(button);
    EXPECT_EQ(button->get_gameObject().Get(), m_System->SelectedObject().Get());
    EXPECT_EQ(State::Pressed, button->LastShown());
    Send(button, EventTriggerKind::PointerClick);
    EXPECT_EQ(1, s_Clicks);

    button->set_interactable(false);
    EXPECT_EQ(nullptr, m_System->SelectedObject().Get()) << "a control turned off leaves the selection";
    EXPECT_EQ(State::Disabled, button->LastShown());
    Send(button, EventTriggerKind::PointerClick);
    EventDispatch::Send(button->get_gameObject(), m_System->SystemRecord(), EventTriggerKind::Submit);
    EXPECT_EQ(1, s_Clicks);
}

TEST_F(SelectableTest, PressDragOffAndReleaseOutsideEndHighlightedOnlyWhenThePressSelected)
{
    for (NavigationMode mode : {NavigationMode::Automatic, NavigationMode::None})
    {
        Ref<NotedButton> button = MakeButton("Button");
        Navigation navigation = button->get_navigation();
        navigation.m_Mode = mode;
        button->set_navigation(navigation);
        Send(button, EventTriggerKind::PointerEnter);
        Press(button);
        EXPECT_EQ(State::Pressed, button->LastShown());
        Send(button, EventTriggerKind::PointerExit);
        EXPECT_EQ(State::Highlighted, button->LastShown());
        Send(button, EventTriggerKind::PointerUp);
        const bool selected = mode != NavigationMode::None;
        EXPECT_EQ(selected ? State::Highlighted : State::Normal, button->LastShown()) << int32_t(mode);
        EXPECT_EQ(selected, m_System->SelectedObject().Get() == button->get_gameObject().Get()) << "mode None is never selected by a press";
        m_System->SetSelected(nullptr);
    }
}

TEST_F(SelectableTest, ANonInteractableCanvasGroupDisablesUnlessAGroupBelowIgnoresItsParents)
{
    Ref<RE::GameObject> outer = Object("Outer", nullptr, true);
    static_cast<::GameObject*>(outer->GetNativePointer())->QueryComponent< ::UI::CanvasGroup>()->SetInteractable(false);
    Ref<RE::GameObject> middle = Object("Middle", outer, true);
    ::UI::CanvasGroup* middleGroup = static_cast<::GameObject*>(middle->GetNativePointer())->QueryComponent< ::UI::CanvasGroup>();
    Ref<NotedButton> button = MakeButton("Button", middle);
    button->OnCanvasGroupChanged();
    EXPECT_EQ(State::Disabled, button->LastShown());

    middleGroup->SetIgnoreParentGroupsForData(true);
    button->OnCanvasGroupChanged();
    EXPECT_EQ(State::Normal, button->LastShown()) << "the group that ignores its parents shields the button";
    middleGroup->SetInteractable(false);
    button->OnCanvasGroupChanged();
    EXPECT_EQ(State::Disabled, button->LastShown()) << "yet a group on the same level still counts";
}

TEST_F(SelectableTest, ASubmitClicksOnceAndFlashesPressedForTheFadeDuration)
{
    TimeManager* time = NewObject<TimeManager>();
    time->ResetToDefaults();
    SetGameManagerByIndex(kManagerTimeManager, time);
    DelayedCallManager* delayed = NewObject<DelayedCallManager>();
    SetGameManagerByIndex(kManagerDelayedCallManager, delayed);
    auto nextFrame = [&] {
        ToolkitTesting::s_UnscaledDeltaTime = 0.05f;
        time->Update();
        delayed->RunDueCalls(kRunDynamicFrameRate);
    };

    s_Clicks = 0;
    Ref<NotedButton> button = MakeButton("Button");
    ToolkitTesting::s_UnscaledDeltaTime = 0.05f; // the submit's own frame counts
    EventDispatch::Send(button->get_gameObject(), m_System->SystemRecord(), EventTriggerKind::Submit);
    EXPECT_EQ(1, s_Clicks);
    EXPECT_EQ(State::Pressed, button->LastShown());
    nextFrame();
    EXPECT_EQ(State::Pressed, button->LastShown()) << "0.05 s of 0.1";
    nextFrame();
    EXPECT_EQ(State::Normal, button->LastShown());

    TransitionColors colors = button->get_colors();
    colors.fadeDuration = 0;
    button->set_colors(colors);
    button->shown.clear();
    EventDispatch::Send(button->get_gameObject(), m_System->SystemRecord(), EventTriggerKind::Submit);
    EXPECT_EQ((std::vector<State>{State::Pressed, State::Normal}), button->shown) << "without a fade the first step restores the state";
}

TEST_F(SelectableTest, ADestroyedTargetGraphicMakesTheTransitionsDoNothingAndAwakeTakesTheNextGraphic)
{
    Ref<NotedButton> button = MakeButton("Button");
    Ref<Image> image = button->get_gameObject()->AddComponent<Image>();
    button->set_transitionGraphic(image);
    RE::Object::DestroyImmediate(image);
    Send(button, EventTriggerKind::PointerEnter);
    Press(button);
    EXPECT_EQ(State::Pressed, button->LastShown()) << "tinting nothing";
    button->set_transition(Transition::SpriteSwap);
    Send(button, EventTriggerKind::PointerUp);
    EXPECT_EQ(State::Highlighted, button->LastShown()) << "swapping nothing";
    button->set_enabled(false);

    Ref<QuadGraphic> next = button->get_gameObject()->AddComponent<QuadGraphic>();
    button->Awake();
    EXPECT_EQ(next.Get(), button->get_transitionGraphic().Get());
}

TEST_F(SelectableTest, TransitionColorsWithinTheColourToleranceAreEqualAlsoAsObjectsAndInLists)
{
    const TransitionColors a = TransitionColors::Default();
    TransitionColors near = a;
    near.pressedColor.g += 1e-7f;
    TransitionColors slower = a;
    slower.fadeDuration += 1e-6f;
    ASSERT_NE(0, std::memcmp(&a, &near, sizeof a)) << "the bytes differ";
    EXPECT_TRUE(TransitionColors::OperatorEquals(a, near));
    EXPECT_TRUE(Box(a)->Equals(Box(near).Get()));
    EXPECT_FALSE(Box(a)->Equals(Box(slower).Get()));
    EXPECT_FALSE(Box(a)->Equals(Box(a.normalColor).Get())) << "another record is never equal";
    Ref<System::Collections::Generic::List<TransitionColors>> list = New<System::Collections::Generic::List<TransitionColors>>();
    list->Add(a);
    EXPECT_TRUE(list->Contains(near));
    EXPECT_FALSE(list->Contains(slower));
}

TEST_F(SelectableTest, TheNavigationSearchTakesTheNearestInTheDirectionAndTheEarlierOfEqualOnes)
{
    Ref<NotedButton> origin = MakeButton("Origin");
    Ref<NotedButton> first = MakeButton("First"), second = MakeButton("Second"), behind = MakeButton("Behind"), far = MakeButton("Far");
    for (const auto& [button, x] : std::vector<std::pair<Ref<NotedButton>, float>>{{first, 200}, {second, 200}, {behind, -150}, {far, 600}})
        button->get_transform()->set_localPosition(RE::Vector3{x, 0, 0});
    EXPECT_EQ(first.Get(), origin->NeighbourRight().Get());
    EXPECT_EQ(behind.Get(), origin->NeighbourLeft().Get());
    EXPECT_EQ(nullptr, origin->NeighbourUp().Get());

    Navigation none = origin->get_navigation();
    none.m_Mode = NavigationMode::None;
    first->set_navigation(none);
    EXPECT_EQ(second.Get(), origin->NeighbourRight().Get()) << "mode None is never a target";
    origin->set_navigation(none);
    EXPECT_EQ(nullptr, origin->NeighbourRight().Get());

    Navigation withGone = Navigation::DefaultNavigation(), withNone = Navigation::DefaultNavigation();
    withGone.m_SelectOnUp = far;
    RE::Object::DestroyImmediate(far->get_gameObject());
    EXPECT_TRUE(withGone.Equals(withNone)) << "a destroyed neighbour equals none";
}
} // namespace
} // namespace UIToolkitTests
