// The per-display state an OnGUI call works against (event, keyboard focus, colours, flags, the
// control IDs of the behaviour being run, the clip stack), the state shared by all displays, and
// the stack of displays being dispatched. Main thread only.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Rect.h"
#include "engine/core/paths/UTF16String.h"
#include "engine/ui/imgui/GUIClip.h"
#include "engine/ui/imgui/GUIEvent.h"

struct GlobalGUIState
{
    uint32_t nextControlID = 1; // counts unsigned; 0 and -1 are never handed out
    int32_t hotControl = 0;
    bool suspended = false;

    int32_t TakeControlID();
};
GlobalGUIState& GetGlobalGUIState();

struct ControlIDEntry
{
    int32_t hint;
    int32_t controlID;
    bool focusable;
    Rectf rect;
};

// A behaviour's GUI record: its control IDs in order of first request and its Tab bookkeeping.
struct ControlIDList
{
    enum TabState : int32_t
    {
        kLookingForKeyboardControl = 1,
        kMetKeyboardControl = 2,
        kFoundNextControl = 3,
    };
    int32_t tabState = kLookingForKeyboardControl;
    int32_t firstFocusable = -1;
    int32_t lastFocusable = -1;
    int32_t focusableBefore = -1;
    int32_t focusableAfter = -1;
    bool holdsKeyboardControl = false;
    dynamic_array<ControlIDEntry> entries{kMemDefault};
    uint32_t position = 0;

    void BeginPass();
};

// What the managed side is told when the state changes; each is optional.
struct GUIStateCallbacks
{
    void (*markChanged)() = nullptr;
    void (*takeCapture)() = nullptr;
    void (*removeCapture)() = nullptr;
};
void SetGUIStateCallbacks(const GUIStateCallbacks& callbacks);

struct NamedControl
{
    int32_t controlID;
    int32_t windowID;
};

struct CanvasGUIState
{
    GUIClipState m_GUIClipState;
    int32_t m_IsMouseUsed = 0;
};

class GUIState
{
public:
    explicit GUIState(int32_t display);
    ~GUIState();
    GUIState(const GUIState&) = delete;
    GUIState& operator=(const GUIState&) = delete;

    void BeginOnGUI(ControlIDList& list);
    void EndOnGUI();

    int32_t GetControlID(int32_t hint, int32_t focusType, const Rectf* rect = nullptr);

    int32_t GetHotControl() const { return m_Global->hotControl; }
    void SetHotControl(int32_t id);
    int32_t GetKeyboardControl() const { return m_KeyboardControl; }
    void SetKeyboardControl(int32_t id) { m_KeyboardControl = id == -1 ? 0 : id; }
    bool GetChanged() const { return m_Changed != 0; }
    void SetChanged(bool changed);
    bool GetEnabled() const { return m_Enabled != 0; }
    void SetEnabled(bool enabled) { m_Enabled = enabled ? 1 : 0; }
    void SetNameOfNextControl(const std::string& name) { m_NameOfNextControl = name; m_HasNameOfNextControl = true; }
    void SetMouseTooltip(const UTF16String& tooltip) { m_MouseTooltip = tooltip; }
    void SetKeyboardTooltip(const UTF16String& tooltip) { m_KeyboardTooltip = tooltip; }
    const UTF16String& GetMouseTooltip() const { return m_MouseTooltip; }
    const UTF16String& GetKeyboardTooltip() const { return m_KeyboardTooltip; }

    // The event the state works on: its own until a managed event is made current.
    GUIEvent& GetEvent() { return *m_CurrentEvent; }
    void SetEvent(GUIEvent* event);
    // The type filtered by enabled and the mouse's place; for a control also by hot and keyboard
    // control.
    int64_t GetEventType(const GUIEvent& event) const;
    int64_t GetEventTypeForControl(const GUIEvent& event, int32_t controlID) const;

    GUIClipState& GetClipState() { return m_CanvasGUIState.m_GUIClipState; }
    ControlIDList* GetCurrentIDList() const { return m_CurrentIDList; }
    std::map<std::string, NamedControl>& GetNamedControls() { return m_NamedControls; }
    int32_t GetDisplayIndex() const { return m_DisplayIndex; }
    GlobalGUIState& GetGlobal() { return *m_Global; }

    ColorRGBAf m_Color{1, 1, 1, 1};
    ColorRGBAf m_BackgroundColor{1, 1, 1, 1};
    ColorRGBAf m_ContentColor{1, 1, 1, 1};
    int32_t m_Depth = 0;
    CanvasGUIState m_CanvasGUIState;
    int32_t m_OnGUIDepth = 0;
    float m_PixelsPerPoint = 1.0f;

private:
    void RecordTab(ControlIDList& list, int32_t id, bool focusable);
    void NameControl(int32_t id);

    int32_t m_KeyboardControl = 0;
    std::map<std::string, NamedControl> m_NamedControls;
    int32_t m_Enabled = 1;
    int32_t m_Changed = 0;
    std::string m_NameOfNextControl;
    bool m_HasNameOfNextControl = false;
    UTF16String m_MouseTooltip;
    UTF16String m_KeyboardTooltip;
    ControlIDList* m_CurrentIDList = nullptr;
    GlobalGUIState* m_Global;
    GUIEvent* m_CurrentEvent;
    bool m_OwnsCurrentEvent = true;
    int32_t m_DisplayIndex;
};

// The eight states live from module load to unload; tests create and destroy them too.
void CreateGUIStates();
void DestroyGUIStates();
bool GUIStatesExist();
GUIState& GetGUIState(int32_t display);
// The state of the display on top of the stack, or of display 0.
GUIState& GetGUIState();
int32_t GetCurrentGUIDisplay();
// False (with an error) when the stack is full; the dispatch then runs on the current top.
bool PushGUIDisplay(int32_t display);
void PopGUIDisplay();

// The next keyboard control for Tab over the behaviours' lists in dispatch order; direction +1 or
// -1. 0 is none; -1 means none too.
int32_t NextKeyboardControl(ControlIDList* const* lists, size_t count, int32_t direction);
