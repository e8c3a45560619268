#include "engine/ui/imgui/GUIManager.h"

#include <algorithm>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/input/InputManager.h"
#include "engine/objects/GUIEventManager.h"
#include "engine/objects/TimeManager.h"
#include "engine/textures/ScreenManager.h"

namespace
{
GUIBehaviourCalls s_BehaviourCalls;
GUIScriptCalls s_ScriptCalls;
GUIManager* s_Manager = nullptr;

constexpr float kLockedCursorPosition = -10000.0f;

void LinkAtEnd(BehaviourListNode& head, BehaviourListNode& node)
{
    BaseBehaviourManager::Delist(node);
    node.previous = head.previous;
    node.next = &head;
    head.previous->next = &node;
    head.previous = &node;
}

bool IsInputTimingEvent(int64_t type)
{
    return type == kGUIEventMouseDown || type == kGUIEventMouseUp || type == kGUIEventKeyDown;
}

bool IsValidDisplay(int32_t display)
{
    return display >= 0 && display < kGUIDisplayCount;
}

// Moves the display's saved focus and names into its state for one event, and back afterwards,
// also when an exception passes.
class DisplayScope
{
public:
    DisplayScope(GUIState& state, DisplayGUIState& saved, int32_t display) : m_State(state), m_Saved(saved), m_Pushed(PushGUIDisplay(display))
    {
        m_State.SetKeyboardControl(m_Saved.keyboardControl);
        m_State.GetNamedControls().swap(m_Saved.namedControls);
    }
    ~DisplayScope()
    {
        m_Saved.keyboardControl = m_State.GetKeyboardControl();
        m_Saved.namedControls.swap(m_State.GetNamedControls());
        if (m_Pushed)
            PopGUIDisplay();
    }
    DisplayScope(const DisplayScope&) = delete;
    DisplayScope& operator=(const DisplayScope&) = delete;

private:
    GUIState& m_State;
    DisplayGUIState& m_Saved;
    bool m_Pushed;
};
} // namespace

void SetGUIBehaviourCalls(const GUIBehaviourCalls& calls)
{
    s_BehaviourCalls = calls;
}

void SetGUIScriptCalls(const GUIScriptCalls& calls)
{
    s_ScriptCalls = calls;
}

const GUIScriptCalls& GetGUIScriptCalls()
{
    return s_ScriptCalls;
}

GUIManager::GUIManager()
{
    m_Behaviours.previous = m_Behaviours.next = &m_Behaviours;
    for (int32_t d = 0; d < kGUIDisplayCount; ++d)
        m_LastEvent[d] = GUIEvent(d);
}

GUIManager::~GUIManager()
{
    while (m_Behaviours.next != &m_Behaviours)
        BaseBehaviourManager::Delist(*m_Behaviours.next);
}

void GUIManager::RegisterBehaviour(BehaviourListNode& node)
{
    LinkAtEnd(m_Behaviours, node);
}

void GUIManager::SendQueuedEvents()
{
    GUIEventManager& queue = GetGUIEventManager();
    for (int32_t d = 0; d < kGUIDisplayCount; ++d)
        if (GUIEventRecord* newest = queue.FindLastEventForDisplay(d))
            m_LastEvent[d] = *newest;

    dynamic_array<size_t> used(kMemDefault);
    for (size_t i = 0; i < queue.GetEventCount(); ++i)
    {
        GUIEvent event = queue.GetEvent(i);
        if (event.type == kGUIEventMouseMove)
            continue;
        if (!IsValidDisplay(event.displayIndex))
        {
            // A host event for a display the GUI does not have: dropped, once.
            ErrorString(FormatString("GUI event for display %d dropped: displays are 0 to 7", int(event.displayIndex)).c_str());
            used.push_back(i);
            continue;
        }
        if (IsInputTimingEvent(event.type))
            if (TimeManager* time = FindTimeManager())
                m_LastInputTime[event.displayIndex] = float(time->GetRealtimeSinceStartup());
        DoGUIEvent(event, true);
        if (event.type == kGUIEventUsed)
            used.push_back(i);
    }
    for (size_t k = used.size(); k-- > 0;)
        if (used[k] < queue.GetEventCount())
            queue.RemoveEvent(used[k]);
}

void GUIManager::RepaintDisplay(int32_t display)
{
    if (!IsValidDisplay(display))
        return;
    if (InputManager* input = GetInputManager())
        input->SetTextFieldInput(false);
    GUIEvent event = m_LastEvent[display];
    event.type = kGUIEventRepaint;
    event.displayIndex = display;
    DoGUIEvent(event, false);
}

bool GUIManager::IsLive(const GUIDispatchEntry& entry) const
{
    return entry.instanceID == 0 || s_BehaviourCalls.isLive == nullptr || s_BehaviourCalls.isLive(entry.instanceID);
}

void GUIManager::CollectAndRunUnlaid(int32_t display, bool& used, dynamic_array<GUIDispatchEntry>& candidates)
{
    // Walk a snapshot: each node goes back into the list just before its visit, so behaviours
    // registered or removed meanwhile do not disturb the walk.
    BehaviourListNode snapshot;
    if (m_Behaviours.next == &m_Behaviours)
        return;
    snapshot.next = m_Behaviours.next;
    snapshot.previous = m_Behaviours.previous;
    snapshot.next->previous = &snapshot;
    snapshot.previous->next = &snapshot;
    m_Behaviours.next = m_Behaviours.previous = &m_Behaviours;
    while (snapshot.next != &snapshot)
    {
        BehaviourListNode& node = *snapshot.next;
        LinkAtEnd(m_Behaviours, node);
        if ((s_BehaviourCalls.displayMask(node) & (1 << display)) == 0)
            continue;
        // The instance ID is taken now: a later OnGUI may destroy the behaviour and its node.
        if (s_BehaviourCalls.usesGUILayout(node))
            candidates.push_back(GUIDispatchEntry{0, &node, s_BehaviourCalls.instanceID(node)});
        else if (!used)
            used = s_BehaviourCalls.doGUI(node, 0, 0, display);
    }
}

void GUIManager::RunLayoutPass(GUIState& state, int32_t display, const dynamic_array<GUIDispatchEntry>& candidates)
{
    GUIEvent& event = state.GetEvent();
    const int64_t type = event.type;
    event.type = kGUIEventLayout;
    for (const GUIDispatchEntry& candidate : candidates)
    {
        if (IsLive(candidate))
            s_BehaviourCalls.doGUI(*candidate.node, 1, 0, display);
        m_Dispatch.push_back(GUIDispatchEntry{state.m_Depth, candidate.node, candidate.instanceID});
    }
    std::stable_sort(m_Dispatch.begin(), m_Dispatch.end(), [](const GUIDispatchEntry& a, const GUIDispatchEntry& b) { return a.depth < b.depth; });
    event.type = type;
}

void GUIManager::NavigateTab(GUIState& state, int32_t direction)
{
    // A behaviour destroyed since the Layout pass took its list along.
    dynamic_array<ControlIDList*> lists(kMemDefault);
    for (const GUIDispatchEntry& entry : m_Dispatch)
        if (IsLive(entry))
            lists.push_back(&s_BehaviourCalls.getControlIDList(*entry.node));
    int32_t next = NextKeyboardControl(lists.data(), lists.size(), direction);
    if (next == -1)
        next = 0;
    if (next != state.GetKeyboardControl())
        state.SetKeyboardControl(next);
}

void GUIManager::DoGUIEvent(GUIEvent& e, bool frontToBack)
{
    const int32_t d = e.displayIndex;
    if (!IsValidDisplay(d) || !GUIStatesExist())
        return;
    GUIState& state = GetGUIState(d);
    state.m_PixelsPerPoint = 1.0f;
    if (s_ScriptCalls.makeMasterEventCurrent != nullptr)
        s_ScriptCalls.makeMasterEventCurrent(d);
    state.GetEvent() = e;

    DisplayScope scope(state, m_Saved[d], d);
    if (m_Behaviours.next == &m_Behaviours)
    {
        m_MouseUsed = false;
        return;
    }
    GUIEvent& current = state.GetEvent();
    if (ScreenManager* screen = GetScreenManagerPtr(); screen != nullptr && screen->GetCursorLockMode() == 1)
        current.mousePosition = Vector2f(kLockedCursorPosition, kLockedCursorPosition);
    int32_t tab = 0;
    if (current.type == kGUIEventKeyDown && (current.character == 9 || current.character == 25))
        tab = (current.modifiers & kGUIModifierShift) != 0 ? -1 : 1;

    bool used = false;
    dynamic_array<GUIDispatchEntry> candidates(kMemDefault);
    CollectAndRunUnlaid(d, used, candidates);
    m_Dispatch.clear();
    if (!candidates.empty())
        RunLayoutPass(state, d, candidates);

    const int64_t type = current.type;
    if (frontToBack)
    {
        state.m_CanvasGUIState.m_IsMouseUsed = m_MouseUsed ? 1 : 0;
        if (!used)
            for (const GUIDispatchEntry& entry : m_Dispatch)
                if (IsLive(entry) && s_BehaviourCalls.doGUI(*entry.node, 1, 0, d))
                {
                    used = true;
                    break;
                }
        if (type == kGUIEventMouseDown && !used)
            state.SetKeyboardControl(0);
        if (type == kGUIEventMouseDown || type == kGUIEventMouseUp)
            state.m_CanvasGUIState.m_IsMouseUsed = state.m_CanvasGUIState.m_IsMouseUsed != 0 || used ? 1 : 0;
    }
    else
    {
        m_MouseUsed = false;
        state.m_CanvasGUIState.m_IsMouseUsed = 0;
        for (size_t i = m_Dispatch.size(); i-- > 0;)
            if (IsLive(m_Dispatch[i]))
                s_BehaviourCalls.doGUI(*m_Dispatch[i].node, 1, 0, d);
    }
    if (tab != 0 && !used && !m_Dispatch.empty())
        NavigateTab(state, tab);
    m_MouseUsed = state.m_CanvasGUIState.m_IsMouseUsed != 0;
    if (m_MouseUsed && s_ScriptCalls.setMouseMoved != nullptr)
        s_ScriptCalls.setMouseMoved();
    e.type = current.type;
}

bool RunOnGUI(int32_t display, ControlIDList& list, int32_t useGUILayout, int32_t skinMode, int32_t instanceID,
              System::Object* (*invoke)(void* context), void* context)
{
    if (GetGlobalGUIState().suspended || !IsValidDisplay(display))
        return false;
    GUIState& state = GetGUIState(display);
    GUIClipState& clip = state.GetClipState();
    clip.BeginOnGUI(state.GetEvent());
    state.BeginOnGUI(list);
    if (s_ScriptCalls.beginGUI != nullptr)
        s_ScriptCalls.beginGUI(skinMode, instanceID, useGUILayout);
    System::Object* exception = invoke(context);
    if (exception != nullptr)
    {
        const bool claimed = s_ScriptCalls.endGUIFromException != nullptr && s_ScriptCalls.endGUIFromException(exception);
        clip.DiscardStack();
        state.EndOnGUI();
        if (!claimed)
        {
            if (s_ScriptCalls.logException != nullptr)
                s_ScriptCalls.logException(exception, instanceID);
            return false;
        }
    }
    else
    {
        if (s_ScriptCalls.endGUI != nullptr)
            s_ScriptCalls.endGUI(useGUILayout);
        state.EndOnGUI();
        clip.EndOnGUI(state.GetEvent());
    }
    return state.GetEvent().type == kGUIEventUsed;
}

GUIManager* GetGUIManagerPtr()
{
    return s_Manager;
}

void CreateGUIManager()
{
    if (s_Manager == nullptr)
        s_Manager = new GUIManager();
}

void DestroyGUIManager()
{
    delete s_Manager;
    s_Manager = nullptr;
}
