#include "engine/ui/imgui/GUIState.h"

#include <memory>
#include "engine/core/logging/LogAssert.h"

namespace
{
GUIStateCallbacks s_Callbacks;
GlobalGUIState* s_Global = nullptr;
GUIState* s_States[kGUIDisplayCount] = {};
int32_t s_DisplayStack[kGUIDisplayStackDepth];
int32_t s_DisplayTop = -1;

bool IsMouseOrKeyTypeInsideRange(int64_t type, int64_t first, int64_t last)
{
    return type >= first && type <= last;
}
} // namespace

int32_t GlobalGUIState::TakeControlID()
{
    // Wrapping would hand out 0 (no control) or -1 (the used-event answer).
    while (nextControlID == 0u || nextControlID == 0xFFFFFFFFu)
        ++nextControlID;
    return int32_t(nextControlID++);
}

GlobalGUIState& GetGlobalGUIState()
{
    if (s_Global == nullptr)
        s_Global = new GlobalGUIState();
    return *s_Global;
}

void ControlIDList::BeginPass()
{
    position = 0;
    firstFocusable = lastFocusable = focusableBefore = focusableAfter = -1;
    holdsKeyboardControl = false;
    tabState = kLookingForKeyboardControl;
}

void SetGUIStateCallbacks(const GUIStateCallbacks& callbacks)
{
    s_Callbacks = callbacks;
}

GUIState::GUIState(int32_t display) : m_Global(&GetGlobalGUIState()), m_CurrentEvent(new GUIEvent(display)), m_DisplayIndex(display)
{
}

GUIState::~GUIState()
{
    if (m_OwnsCurrentEvent)
        delete m_CurrentEvent;
}

void GUIState::BeginOnGUI(ControlIDList& list)
{
    m_CurrentIDList = &list;
    m_Color = m_BackgroundColor = m_ContentColor = ColorRGBAf(1, 1, 1, 1);
    m_Enabled = 1;
    m_Changed = 0;
    m_Depth = 1;
    list.BeginPass();
    ++m_OnGUIDepth;
}

void GUIState::EndOnGUI()
{
    m_NameOfNextControl.clear();
    m_HasNameOfNextControl = false;
    m_MouseTooltip.AssignExternal(nullptr, 0);
    m_KeyboardTooltip.AssignExternal(nullptr, 0);
    m_CurrentIDList = nullptr;
    --m_OnGUIDepth;
}

int32_t GUIState::GetControlID(int32_t hint, int32_t focusType, const Rectf* rect)
{
    if (m_CurrentIDList == nullptr)
        return m_Global->TakeControlID();
    ControlIDList& list = *m_CurrentIDList;
    const bool focusable = focusType == 1 || focusType > 2;
    const int64_t type = m_CurrentEvent->type;
    int32_t id = -1;
    if (type != kGUIEventUsed)
    {
        size_t index = list.position;
        while (index < list.entries.size() && list.entries[index].hint != hint)
            ++index;
        if (index < list.entries.size())
        {
            list.position = uint32_t(index + 1);
            id = list.entries[index].controlID;
        }
        else
        {
            id = m_Global->TakeControlID();
            // Placed before the entries not yet met in this pass, so that they still match the
            // calls that follow.
            index = list.position;
            list.entries.insert(list.entries.begin() + index, ControlIDEntry{hint, id, focusable, Rectf(-1, -1, -1, -1)});
            list.position = uint32_t(index + 1);
        }
        if (type == kGUIEventKeyDown && m_Enabled == 1)
            RecordTab(list, id, focusable);
        if (rect != nullptr && focusable && type != kGUIEventLayout)
            list.entries[index].rect = *rect;
    }
    if (m_HasNameOfNextControl)
        NameControl(id);
    return id;
}

void GUIState::RecordTab(ControlIDList& list, int32_t id, bool focusable)
{
    if (!focusable)
    {
        if (id == m_KeyboardControl)
        {
            list.tabState = ControlIDList::kMetKeyboardControl;
            list.holdsKeyboardControl = true;
        }
        return;
    }
    if (list.tabState == ControlIDList::kMetKeyboardControl)
    {
        list.focusableAfter = id;
        list.tabState = ControlIDList::kFoundNextControl;
    }
    else if (list.tabState == ControlIDList::kLookingForKeyboardControl)
    {
        if (list.firstFocusable == -1)
            list.firstFocusable = id;
        if (id == m_KeyboardControl)
        {
            list.tabState = ControlIDList::kMetKeyboardControl;
            list.holdsKeyboardControl = true;
        }
        else
            list.focusableBefore = id;
    }
    list.lastFocusable = id;
}

void GUIState::NameControl(int32_t id)
{
    for (auto it = m_NamedControls.begin(); it != m_NamedControls.end();)
        it = it->second.controlID == id ? m_NamedControls.erase(it) : std::next(it);
    m_NamedControls[m_NameOfNextControl] = NamedControl{id, -1};
    m_NameOfNextControl.clear();
    m_HasNameOfNextControl = false;
}

void GUIState::SetHotControl(int32_t id)
{
    void (*notify)() = id != 0 ? s_Callbacks.takeCapture : s_Callbacks.removeCapture;
    if (notify != nullptr)
        notify();
    m_Global->hotControl = id;
}

void GUIState::SetChanged(bool changed)
{
    const int32_t value = changed ? 1 : 0;
    const bool differs = value != m_Changed;
    m_Changed = value;
    if (differs && s_Callbacks.markChanged != nullptr)
        s_Callbacks.markChanged();
}

void GUIState::SetEvent(GUIEvent* event)
{
    if (event == m_CurrentEvent)
        return;
    if (m_OwnsCurrentEvent)
        delete m_CurrentEvent;
    m_OwnsCurrentEvent = false;
    m_CurrentEvent = event;
}

int64_t GUIState::GetEventType(const GUIEvent& event) const
{
    const int64_t type = event.type;
    if (m_Enabled == 0)
        return type == kGUIEventRepaint || type == kGUIEventLayout || type == kGUIEventUsed ? type : kGUIEventIgnore;
    if (m_CanvasGUIState.m_GUIClipState.IsMouseInsideClip())
        return type;
    switch (type)
    {
    case kGUIEventMouseDown:
    case kGUIEventMouseUp:
    case kGUIEventDragUpdated:
    case kGUIEventDragPerform:
    case kGUIEventContextClick:
        return kGUIEventIgnore;
    default:
        return type;
    }
}

int64_t GUIState::GetEventTypeForControl(const GUIEvent& event, int32_t controlID) const
{
    const int64_t type = event.type;
    if (m_Global->hotControl == 0)
        return GetEventType(event);
    const bool mouseKind = IsMouseOrKeyTypeInsideRange(type, kGUIEventMouseDown, kGUIEventMouseDrag) || type == kGUIEventMouseEnterWindow ||
                           type == kGUIEventMouseLeaveWindow;
    const bool keyKind = IsMouseOrKeyTypeInsideRange(type, kGUIEventKeyDown, kGUIEventScrollWheel);
    if (!mouseKind && !keyKind)
        return type;
    if (m_Enabled == 0)
        return kGUIEventIgnore;
    if (m_CanvasGUIState.m_GUIClipState.IsMouseInsideClip())
        return type;
    if (controlID == m_Global->hotControl || (keyKind && controlID == m_KeyboardControl))
        return type;
    return kGUIEventIgnore;
}

void CreateGUIStates()
{
    for (int32_t d = 0; d < kGUIDisplayCount; ++d)
        if (s_States[d] == nullptr)
            s_States[d] = new GUIState(d);
    s_DisplayTop = -1;
}

void DestroyGUIStates()
{
    for (GUIState*& state : s_States)
    {
        delete state;
        state = nullptr;
    }
    delete s_Global;
    s_Global = nullptr;
    s_DisplayTop = -1;
}

bool GUIStatesExist()
{
    return s_States[0] != nullptr;
}

GUIState& GetGUIState(int32_t display)
{
    return *s_States[display];
}

int32_t GetCurrentGUIDisplay()
{
    return s_DisplayTop >= 0 ? s_DisplayStack[s_DisplayTop] : 0;
}

GUIState& GetGUIState()
{
    return *s_States[GetCurrentGUIDisplay()];
}

bool PushGUIDisplay(int32_t display)
{
    if (s_DisplayTop + 1 >= kGUIDisplayStackDepth)
    {
        ErrorString("GUI display stack overflow: dispatches nest deeper than 128");
        return false;
    }
    s_DisplayStack[++s_DisplayTop] = display;
    return true;
}

void PopGUIDisplay()
{
    if (s_DisplayTop >= 0)
        --s_DisplayTop;
}

int32_t NextKeyboardControl(ControlIDList* const* lists, size_t count, int32_t direction)
{
    if (count == 0)
        return 0;
    size_t holder = count;
    for (size_t i = 0; i < count; ++i)
        if (lists[i]->holdsKeyboardControl)
        {
            holder = i;
            break;
        }
    const bool found = holder < count;
    if (direction > 0)
    {
        if (found && lists[holder]->focusableAfter != -1)
            return lists[holder]->focusableAfter;
        const size_t start = found ? (holder + 1) % count : 0;
        size_t i = start;
        do
        {
            if (lists[i]->firstFocusable != -1)
                return lists[i]->firstFocusable;
            i = (i + 1) % count;
        } while (i != start);
        return 0;
    }
    if (found && lists[holder]->focusableBefore != -1)
        return lists[holder]->focusableBefore;
    const size_t start = found ? (holder + count - 1) % count : count - 1;
    size_t i = start;
    do
    {
        if (lists[i]->lastFocusable != -1)
            return lists[i]->lastFocusable;
        i = (i + count - 1) % count;
    } while (i != start);
    return 0;
}
