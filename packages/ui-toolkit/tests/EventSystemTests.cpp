// The event system over engine objects: which system is current, how the selection changes,
// how hits of several raycasters rank, and when a module that became current first runs.
#include <string>
#include <tuple>
#include <vector>
#include "api/core/GameObject.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/render/camera/Camera.h"
#include "packages/ui-toolkit/events/EventSystem.h"
#include "packages/ui-toolkit/events/EventTrigger.h"
#include "packages/ui-toolkit/tests/ToolkitScene.h"

REDER_CLASS_BEGIN(UIToolkitTests::SelectNoter, "UIToolkitTests", "SelectNoter")
    REDER_IMPLEMENTS(RederEngine::UI::ISelectListener);
    REDER_IMPLEMENTS(RederEngine::UI::IDeselectListener);
    REDER_FIELD(system);
    REDER_FIELD(selectInstead);
    REDER_METHOD(HandleSelect);
    REDER_METHOD(HandleDeselect);
REDER_CLASS_END()
REDER_CLASS_BEGIN(UIToolkitTests::CountingModule, "UIToolkitTests", "CountingModule")
    REDER_FIELD(frames);
REDER_CLASS_END()
REDER_CLASS_BEGIN(UIToolkitTests::FixedRaycaster, "UIToolkitTests", "FixedRaycaster")
    REDER_FIELD(camera);
    REDER_FIELD(priority);
    REDER_FIELD(prepared);
REDER_CLASS_END()

namespace UIToolkitTests
{
namespace
{
using namespace RederEngine::UI;

class EventSystemTest : public ToolkitSceneTest
{
protected:
    void SetUp() override
    {
        ToolkitSceneTest::SetUp();
        SelectNoter::seen.clear();
        SelectNoter::records.clear();
    }
    Ref<RE::GameObject> Object(const char* name, std::initializer_list<const char*> components = {"Transform"})
    {
        return static_cast<RE::GameObject*>(GetOrCreateManagedObject(CreateGameObject(name, components)));
    }
    Ref<SelectNoter> Selectable(const char* name, const Ref<EventSystem>& system)
    {
        Ref<SelectNoter> noter = Object(name)->AddComponent<SelectNoter>();
        noter->system = system;
        return noter;
    }
    Ref<FixedRaycaster> Raycaster(const char* name, float cameraDepth, int32_t priority, float distance)
    {
        Ref<RE::GameObject> object = Object(name, {"Transform", "Camera"});
        Ref<FixedRaycaster> raycaster = object->AddComponent<FixedRaycaster>();
        if (cameraDepth >= 0)
        {
            static_cast<::Camera*>(object->GetComponent<RE::Camera>()->GetNativePointer())->SetDepth(cameraDepth);
            raycaster->camera = object->GetComponent<RE::Camera>();
        }
        raycaster->priority = priority;
        raycaster->prepared.SetGameObject(object);
        raycaster->prepared.distance = distance;
        return raycaster;
    }
    static std::vector<std::string> Ranked(const Ref<EventSystem>& system)
    {
        Ref<System::Collections::Generic::List<RaycastResult>> results = New<System::Collections::Generic::List<RaycastResult>>();
        system->RaycastAll(New<PointerEventRecord>(system), results);
        std::vector<std::string> names;
        for (int32_t i = 0; i < results->get_Count(); ++i)
            names.push_back(results->get_Item(i).GameObject()->get_name()->ToUtf8());
        return names;
    }
};

TEST_F(EventSystemTest, TheFirstEnabledSystemIsCurrentUntilAnotherIsMadeCurrent)
{
    EXPECT_EQ(nullptr, EventSystem::get_current().Get());
    Ref<EventSystem> first = Object("First")->AddComponent<EventSystem>();
    Ref<EventSystem> second = Object("Second")->AddComponent<EventSystem>();
    EXPECT_EQ(first.Get(), EventSystem::get_current().Get());
    EventSystem::MakeCurrent(second);
    EXPECT_EQ(second.Get(), EventSystem::get_current().Get());
    first->set_enabled(false);
    EventSystem::MakeCurrent(first);
    EXPECT_EQ(second.Get(), EventSystem::get_current().Get()) << "a disabled system is not listed";
}

TEST_F(EventSystemTest, ANewSelectionDeselectsTheOldOneFirstWithOneRecordAndNestedChangesAreRefused)
{
    Ref<EventSystem> system = Object("Events")->AddComponent<EventSystem>();
    Ref<SelectNoter> a = Selectable("A", system), b = Selectable("B", system), c = Selectable("C", system);
    system->SetSelected(b->get_gameObject());
    SelectNoter::seen.clear();
    SelectNoter::records.clear();
    system->SetSelected(a->get_gameObject());
    EXPECT_EQ((std::vector<std::string>{"deselect B", "select A"}), SelectNoter::seen);
    ASSERT_EQ(2u, SelectNoter::records.size());
    EXPECT_EQ(SelectNoter::records[0], SelectNoter::records[1]);
    system->SetSelected(a->get_gameObject());
    EXPECT_EQ(2u, SelectNoter::seen.size()) << "selecting the selection sends nothing";

    b->selectInstead = c->get_gameObject();
    LogCapture log;
    system->SetSelected(b->get_gameObject());
    EXPECT_EQ(b->get_gameObject().Get(), system->SelectedObject().Get());
    EXPECT_NE(std::string::npos, log.ConsoleText().find("Attempting to select C while already selecting an object.")) << log.ConsoleText();
    EXPECT_FALSE(system->IsSelecting());

    system->SystemRecord()->SetSelectedObject(c->get_gameObject());
    EXPECT_EQ(c->get_gameObject().Get(), system->SystemRecord()->SelectedObject().Get()) << "a record selects through its system";
}

TEST_F(EventSystemTest, ADeeperCameraOutranksPrioritiesAndEqualKeysKeepAppendOrder)
{
    Ref<EventSystem> system = Object("Events")->AddComponent<EventSystem>();
    Raycaster("Shallow", 0, 100, 1);
    Raycaster("Deep", 1, -100, 5);
    EXPECT_EQ((std::vector<std::string>{"Deep", "Shallow"}), Ranked(system));

    Raycaster("NoCamera", -1, 200, 9);
    EXPECT_EQ((std::vector<std::string>{"NoCamera", "Deep", "Shallow"}), Ranked(system)) << "without a camera the priorities decide";

    RaycastResult early{}, late{};
    late.index = 1;
    EXPECT_EQ(-1, EventSystem::RaycastComparer(early, late));
    EXPECT_EQ(1, EventSystem::RaycastComparer(late, early));
    EXPECT_EQ(0, EventSystem::RaycastComparer(early, early));
}

TEST_F(EventSystemTest, AModuleThatBecomesCurrentRunsFromTheNextFrame)
{
    Ref<RE::GameObject> object = Object("Events");
    Ref<EventSystem> system = object->AddComponent<EventSystem>();
    Ref<CountingModule> module = object->AddComponent<CountingModule>();
    EXPECT_EQ(std::string::npos, system->ToString()->ToUtf8().find("CountingModule"));
    system->Update();
    const std::string text = system->ToString()->ToUtf8();
    EXPECT_EQ(0u, text.find("<b>Selected:</b>null\n\n\n")) << text;
    EXPECT_NE(std::string::npos, text.find(module->ToString()->ToUtf8())) << "then the current module's text: " << text;
    EXPECT_EQ(module.Get(), system->CurrentModule().Get());
    EXPECT_EQ(0, module->frames);
    system->Update();
    EXPECT_EQ(1, module->frames);

    Ref<EventSystem> other = Object("Other")->AddComponent<EventSystem>();
    Ref<CountingModule> idle = other->get_gameObject()->AddComponent<CountingModule>();
    other->Update();
    other->Update();
    EXPECT_EQ(0, idle->frames) << "only the current system runs";
}

TEST_F(EventSystemTest, MovesInsideTheDeadZoneGoNowhereAndTiesGoVertical)
{
    const std::vector<std::tuple<float, float, NavDirection>> cases = {
        {0.5f, 0.5f, NavDirection::Up}, {0.4f, 0.4f, NavDirection::None}, {-0.7f, 0.2f, NavDirection::Left},
        {0.7f, -0.2f, NavDirection::Right}, {0, -0.6f, NavDirection::Down}};
    for (const auto& [x, y, direction] : cases)
        EXPECT_EQ(direction, InputModuleBase::DirectionOf(x, y)) << x << ", " << y;

    Ref<RE::GameObject> object = Object("Events");
    object->AddComponent<EventSystem>();
    Ref<CountingModule> module = object->AddComponent<CountingModule>();
    Ref<AxisEventRecord> first = module->AxisRecord(1, 0, 0.6f);
    first->Use();
    Ref<AxisEventRecord> again = module->AxisRecord(0, -1, 0.6f);
    EXPECT_EQ(first.Get(), again.Get());
    EXPECT_FALSE(again->IsUsed());
    EXPECT_EQ(NavDirection::Down, again->moveDirection);
}

TEST_F(EventSystemTest, MovingFromAChildToItsSiblingExitsOnlyTheChildAndEntersOnlyTheSibling)
{
    Ref<RE::GameObject> object = Object("Events");
    Ref<EventSystem> system = object->AddComponent<EventSystem>();
    Ref<CountingModule> module = object->AddComponent<CountingModule>();
    Ref<RE::GameObject> parent = Object("Parent"), child = Object("Child"), sibling = Object("Sibling");
    for (const Ref<RE::GameObject>& kid : {child, sibling})
        static_cast<::GameObject*>(kid->GetNativePointer())->GetTransform()->SetParent(static_cast<::GameObject*>(parent->GetNativePointer())->GetTransform(), false);
    std::vector<std::string> seen, notes;
    notes.reserve(6);
    for (const Ref<RE::GameObject>& target : {parent, child, sibling})
    {
        Ref<EventTrigger> trigger = target->AddComponent<EventTrigger>();
        for (EventTriggerKind kind : {EventTriggerKind::PointerEnter, EventTriggerKind::PointerExit})
        {
            Ref<EventTriggerEntry> entry = New<EventTriggerEntry>();
            entry->eventKind = kind;
            notes.push_back(std::string(kind == EventTriggerKind::PointerEnter ? "enter " : "exit ") + target->get_name()->ToUtf8());
            const std::string* note = &notes.back();
            entry->callback->AddCallback(RE::Events::RederAction1<Ref<SystemEventRecord>>::FromLambda([&seen, note](Ref<SystemEventRecord>) { seen.push_back(*note); }));
            trigger->get_triggers()->Add(entry);
        }
    }
    Ref<PointerEventRecord> pointer = New<PointerEventRecord>(system);
    module->UpdateHover(pointer, child);
    EXPECT_EQ((std::vector<std::string>{"enter Child", "enter Parent"}), seen);
    seen.clear();
    module->UpdateHover(pointer, sibling);
    EXPECT_EQ((std::vector<std::string>{"exit Child", "enter Sibling"}), seen);
    EXPECT_EQ(2, pointer->hoveredObjects->get_Count());
    seen.clear();
    module->UpdateHover(pointer, nullptr);
    EXPECT_EQ((std::vector<std::string>{"exit Parent", "exit Sibling"}), seen) << "everything hovered is left, in the order entered";
    EXPECT_EQ(nullptr, pointer->enterTarget.Get());
}
} // namespace
} // namespace UIToolkitTests
