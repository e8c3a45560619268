// The eight GUI states made fresh for each test, a behaviour list of plain C++ "scripts" that
// the manager dispatches to, and helpers to build events.
#pragma once
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <gtest/gtest.h>
#include <vector>
#include "engine/objects/GUIEventManager.h"
#include "engine/textures/ScreenManager.h"
#include "engine/ui/imgui/GUIManager.h"
#include "engine/ui/imgui/GUIState.h"

namespace gui_test
{
class GUITestScreen : public ScreenManager
{
public:
    int32_t GetWidth() const override { return 400; }
    int32_t GetHeight() const override { return 300; }
};

inline GUIEvent MakeEvent(int64_t type, float x = 0, float y = 0, int32_t display = 0)
{
    GUIEvent e(display);
    e.type = type;
    e.mousePosition = Vector2f(x, y);
    return e;
}

// One behaviour: its OnGUI runs through RunOnGUI like a script's would.
struct FakeBehaviour
{
    BehaviourListNode node;
    ControlIDList ids;
    bool layout = true;
    int32_t mask = 1;
    int32_t instanceID = 0;
    std::function<void(GUIState&)> onGUI;
    std::vector<int64_t> seen; // event types as the script read them
    bool throws = false;
};

class GUITest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetScreenManagerFactory([]() -> ScreenManager* { return new GUITestScreen(); });
        CreateScreenManager();
        CreateGUIStates();
        CreateGUIManager();
        GetGUIEventManager().Clear();
        s_Current = this;
        GUIBehaviourCalls calls;
        calls.doGUI = [](BehaviourListNode& node, int32_t layout, int32_t skin, int32_t display) {
            FakeBehaviour& b = s_Current->Find(node);
            return RunOnGUI(display, b.ids, layout, skin, b.instanceID, &GUITest::Invoke, &b);
        };
        calls.getControlIDList = [](BehaviourListNode& node) -> ControlIDList& { return s_Current->Find(node).ids; };
        calls.usesGUILayout = [](BehaviourListNode& node) { return s_Current->Find(node).layout; };
        calls.displayMask = [](BehaviourListNode& node) { return s_Current->Find(node).mask; };
        calls.instanceID = [](BehaviourListNode& node) { return s_Current->Find(node).instanceID; };
        calls.isLive = [](int32_t id) { return s_Current->m_Destroyed.count(id) == 0; };
        SetGUIBehaviourCalls(calls);
        SetGUIScriptCalls(GUIScriptCalls());
    }
    void TearDown() override
    {
        DestroyGUIManager();
        DestroyGUIStates();
        GetGUIEventManager().Clear();
        SetGUIBehaviourCalls(GUIBehaviourCalls());
        SetGUIStateCallbacks(GUIStateCallbacks());
        DestroyScreenManager();
        SetScreenManagerFactory(nullptr);
        s_Current = nullptr;
    }

    FakeBehaviour& AddBehaviour(std::function<void(GUIState&)> onGUI, bool layout = true)
    {
        m_Behaviours.push_back(std::make_unique<FakeBehaviour>());
        FakeBehaviour& b = *m_Behaviours.back();
        b.onGUI = std::move(onGUI);
        b.layout = layout;
        GetGUIManagerPtr()->RegisterBehaviour(b.node);
        return b;
    }
    // Any call reaching a destroyed behaviour is counted: in the engine its memory is gone.
    FakeBehaviour& Find(BehaviourListNode& node)
    {
        for (auto& b : m_Behaviours)
            if (&b->node == &node)
            {
                if (m_Destroyed.count(b->instanceID) != 0)
                    ++m_UsesAfterDestroy;
                return *b;
            }
        throw std::logic_error("unknown node");
    }
    // As destroying the script does: the ID stops resolving and the node leaves its list.
    void Destroy(int32_t instanceID)
    {
        m_Destroyed.insert(instanceID);
        for (auto& b : m_Behaviours)
            if (b->instanceID == instanceID && b->node.IsLinked())
            {
                b->node.previous->next = b->node.next;
                b->node.next->previous = b->node.previous;
                b->node.previous = b->node.next = nullptr;
            }
    }

    // A non-null marker stands for the managed exception.
    static System::Object* Invoke(void* context)
    {
        FakeBehaviour& b = *static_cast<FakeBehaviour*>(context);
        GUIState& state = GetGUIState();
        b.seen.push_back(state.GetEventType(state.GetEvent()));
        if (b.onGUI)
            b.onGUI(state);
        return b.throws ? reinterpret_cast<System::Object*>(&b) : nullptr;
    }

    std::vector<std::unique_ptr<FakeBehaviour>> m_Behaviours;
    std::set<int32_t> m_Destroyed;
    int m_UsesAfterDestroy = 0;
    static inline GUITest* s_Current = nullptr;
};
} // namespace gui_test
