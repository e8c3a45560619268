// Event dispatch over engine objects: which listeners an event reaches, how far up a chain it
// travels, what a failing listener or a wrong record costs, the pointer record's press history and event triggers.
#include <string>
#include <vector>
#include "api/core/GameObject.h"
#include "engine/core/logging/LogCapture.h"
#include "packages/ui-toolkit/events/EventDispatch.h"
#include "packages/ui-toolkit/events/EventTrigger.h"
#include "packages/ui-toolkit/events/PointerEventRecord.h"
#include "packages/ui-toolkit/tests/ToolkitScene.h"

REDER_CLASS_BEGIN(UIToolkitTests::EventNoter, "UIToolkitTests", "EventNoter")
    REDER_IMPLEMENTS(RederEngine::UI::IPointerClickListener);
    REDER_IMPLEMENTS(RederEngine::UI::IMoveListener);
    REDER_FIELD(throws);
    REDER_FIELD(nestedRoot);
    REDER_METHOD(HandlePointerClick);
    REDER_METHOD(HandleMove);
REDER_CLASS_END()

namespace UIToolkitTests
{
namespace
{
using namespace RederEngine::UI;

class EventDispatchTest : public ToolkitSceneTest
{
protected:
    void SetUp() override
    {
        ToolkitSceneTest::SetUp();
        EventNoter::seen.clear();
        m_Pointer = New<PointerEventRecord>(Ref<EventSystem>());
    }
    Ref<RE::GameObject> Object(const char* name, const Ref<RE::GameObject>& parent = nullptr)
    {
        ::GameObject* native = CreateGameObject(name, {"Transform"});
        if (parent.Get() != nullptr)
            native->GetTransform()->SetParent(static_cast<::GameObject*>(parent->GetNativePointer())->GetTransform(), false);
        return static_cast<RE::GameObject*>(GetOrCreateManagedObject(native));
    }
    Ref<PointerEventRecord> m_Pointer;
};

TEST_F(EventDispatchTest, OnlyEnabledListenersRunAndAThrowingOneIsLoggedYetCounts)
{
    Ref<RE::GameObject> button = Object("Button");
    button->AddComponent<EventNoter>()->set_enabled(false);
    button->AddComponent<EventNoter>();
    EXPECT_TRUE(EventDispatch::Send(button, m_Pointer, EventTriggerKind::PointerClick));
    EXPECT_EQ((std::vector<std::string>{"Button"}), EventNoter::seen);

    Ref<RE::GameObject> failing = Object("Failing");
    failing->AddComponent<EventNoter>()->throws = true;
    failing->AddComponent<EventNoter>();
    LogCapture log;
    EXPECT_TRUE(EventDispatch::Send(failing, m_Pointer, EventTriggerKind::PointerClick));
    EXPECT_NE(std::string::npos, log.ConsoleText().find("listener failed"));
    EXPECT_EQ((std::vector<std::string>{"Button", "Failing", "Failing"}), EventNoter::seen) << "the next listener still runs";

    LogCapture quiet;
    EXPECT_FALSE(EventDispatch::Send(nullptr, m_Pointer, EventTriggerKind::PointerClick));
    EXPECT_FALSE(EventDispatch::Send(button, m_Pointer, EventTriggerKind::Drag));
    EXPECT_EQ(0u, quiet.Count());
}

TEST_F(EventDispatchTest, AnUpwardSendStopsAtTheFirstTakerAndInactiveObjectsTakeNothing)
{
    Ref<RE::GameObject> grandparent = Object("Grandparent");
    Ref<RE::GameObject> parent = Object("Parent", grandparent);
    Ref<RE::GameObject> child = Object("Child", parent);
    grandparent->AddComponent<EventNoter>();
    parent->AddComponent<EventNoter>();
    EXPECT_EQ(parent.Get(), EventDispatch::SendUpward(child, m_Pointer, EventTriggerKind::PointerClick).Get());
    EXPECT_EQ((std::vector<std::string>{"Parent"}), EventNoter::seen);
    EXPECT_EQ(nullptr, EventDispatch::SendUpward(nullptr, m_Pointer, EventTriggerKind::PointerClick).Get());
    EXPECT_EQ(parent.Get(), EventDispatch::FindReceiver(child, EventTriggerKind::PointerClick).Get());

    parent->SetActive(false);
    EXPECT_EQ(grandparent.Get(), EventDispatch::FindReceiver(child, EventTriggerKind::PointerClick).Get()) << "the inactive parent is passed over";
    grandparent->SetActive(false);
    EXPECT_EQ(nullptr, EventDispatch::FindReceiver(child, EventTriggerKind::PointerClick).Get());
}

TEST_F(EventDispatchTest, AnUpwardSendInsideAListenerLeavesTheOuterChainIntact)
{
    // The outer walk is three deep, the inner one from a separate two-deep chain.
    Ref<RE::GameObject> top = Object("Top");
    Ref<RE::GameObject> taker = Object("Taker", top);
    Ref<RE::GameObject> leaf = Object("Leaf", taker);
    Ref<RE::GameObject> otherTop = Object("OtherTop");
    Ref<RE::GameObject> otherLeaf = Object("OtherLeaf", otherTop);
    otherTop->AddComponent<EventNoter>();
    taker->AddComponent<EventNoter>()->nestedRoot = otherLeaf;
    EXPECT_EQ(taker.Get(), EventDispatch::SendUpward(leaf, m_Pointer, EventTriggerKind::PointerClick).Get());
    EXPECT_EQ((std::vector<std::string>{"Taker", "OtherTop"}), EventNoter::seen);
}

TEST_F(EventDispatchTest, AMoveWithAPointerRecordLogsAnArgumentErrorPerListener)
{
    Ref<RE::GameObject> target = Object("Target");
    target->AddComponent<EventNoter>();
    target->AddComponent<EventNoter>();
    LogCapture log;
    EXPECT_TRUE(EventDispatch::Send(target, m_Pointer, EventTriggerKind::Move));
    EXPECT_TRUE(EventNoter::seen.empty());
    size_t errors = 0;
    const std::string text = log.ConsoleText();
    for (size_t at = text.find("ArgumentException"); at != std::string::npos; at = text.find("ArgumentException", at + 1))
        ++errors;
    EXPECT_EQ(2u, errors) << text;

    EXPECT_TRUE(EventDispatch::Send(target, New<AxisEventRecord>(Ref<EventSystem>()), EventTriggerKind::Move));
    EXPECT_EQ((std::vector<std::string>{"move", "move"}), EventNoter::seen);
}

TEST_F(EventDispatchTest, ANewPointerRecordAndItsPressHistory)
{
    EXPECT_EQ(-1, m_Pointer->pointerId);
    EXPECT_TRUE(m_Pointer->useDragThreshold);
    EXPECT_EQ(PointerButton::Left, m_Pointer->button);
    EXPECT_EQ(0, m_Pointer->hoveredObjects->get_Count());
    m_Pointer->dragging = true;
    EXPECT_FALSE(m_Pointer->IsMoving());

    Ref<RE::GameObject> a = Object("A");
    m_Pointer->SetPressTarget(a);
    m_Pointer->SetPressTarget(a);
    EXPECT_EQ(nullptr, m_Pointer->GetPreviousPressTarget().Get()) << "the same target keeps the history";
    m_Pointer->SetPressTarget(nullptr);
    EXPECT_EQ(a.Get(), m_Pointer->GetPreviousPressTarget().Get());
}
} // namespace
} // namespace UIToolkitTests

namespace UIToolkitTests
{
namespace
{
using EventTriggerTest = EventDispatchTest;

TEST_F(EventTriggerTest, EntriesOfTheKindFireInListOrderAndANewEntryHandlesClicks)
{
    Ref<RE::GameObject> object = Object("Trigger");
    Ref<EventTrigger> trigger = object->AddComponent<EventTrigger>();
    EXPECT_EQ(0, trigger->get_triggers()->get_Count()) << "a missing list is made empty";
    std::vector<std::string> fired;
    for (const char* name : {"first", "second"})
    {
        Ref<EventTriggerEntry> entry = New<EventTriggerEntry>();
        EXPECT_EQ(4, int32_t(entry->eventKind));
        entry->callback->AddCallback(RE::Events::RederAction1<Ref<SystemEventRecord>>::FromLambda([&fired, name](Ref<SystemEventRecord>) { fired.push_back(name); }));
        trigger->get_triggers()->Add(entry);
    }
    Ref<EventTriggerEntry> other = New<EventTriggerEntry>();
    other->eventKind = EventTriggerKind::Submit;
    other->callback = nullptr;
    trigger->get_triggers()->Add(other);

    EXPECT_TRUE(EventDispatch::Send(object, m_Pointer, EventTriggerKind::PointerClick));
    EXPECT_EQ((std::vector<std::string>{"first", "second"}), fired);
    EXPECT_TRUE(EventDispatch::Send(object, m_Pointer, EventTriggerKind::Submit)) << "an entry without a callback is skipped";
    EXPECT_EQ(object.Get(), EventDispatch::FindReceiver(object, EventTriggerKind::Drop).Get()) << "it listens to every kind";
}
} // namespace
} // namespace UIToolkitTests
