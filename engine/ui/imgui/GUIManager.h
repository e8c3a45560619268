// Delivers GUI events to the behaviours that have OnGUI: the queued input events once a frame
// (front to back, stopping at the first behaviour that uses the event; used events leave the
// queue) and one Repaint per display after its overlay canvases (back to front, to every one).
// Each event gets a Layout pass over the layout behaviours first, which sorts them by depth, and
// Tab moves the keyboard focus between their focusable controls. Main thread only.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/objects/BehaviourManager.h"
#include "engine/ui/imgui/GUIState.h"

namespace System
{
class Object;
}

// How the manager reaches a registered behaviour; the module installs the script behaviours'
// answers, tests their own.
struct GUIBehaviourCalls
{
    bool (*doGUI)(BehaviourListNode& node, int32_t useGUILayout, int32_t skinMode, int32_t display) = nullptr;
    ControlIDList& (*getControlIDList)(BehaviourListNode& node) = nullptr;
    bool (*usesGUILayout)(BehaviourListNode& node) = nullptr;
    int32_t (*displayMask)(BehaviourListNode& node) = nullptr;
    int32_t (*instanceID)(BehaviourListNode& node) = nullptr;
    bool (*isLive)(int32_t instanceID) = nullptr;
};

// The managed entry points around each OnGUI, and the managed side's notifications; unset ones
// are skipped (tests run without managed code).
struct GUIScriptCalls
{
    void (*makeMasterEventCurrent)(int32_t display) = nullptr;
    void (*beginGUI)(int32_t skinMode, int32_t instanceID, int32_t useGUILayout) = nullptr;
    void (*endGUI)(int32_t layoutType) = nullptr;
    // True when the managed side claims the exception (the exit signal).
    bool (*endGUIFromException)(System::Object* exception) = nullptr;
    void (*logException)(System::Object* exception, int32_t instanceID) = nullptr;
    void (*setMouseMoved)() = nullptr;
};

struct DisplayGUIState
{
    int32_t keyboardControl = 0;
    std::map<std::string, NamedControl> namedControls;
};

class GUIManager
{
public:
    GUIManager();
    ~GUIManager();
    GUIManager(const GUIManager&) = delete;
    GUIManager& operator=(const GUIManager&) = delete;

    // Appends the node (leaving any list it was in).
    void RegisterBehaviour(BehaviourListNode& node);
    // The loop step: every queued event except MouseMove, in queue order.
    void SendQueuedEvents();
    void RepaintDisplay(int32_t display);
    void DoGUIEvent(GUIEvent& event, bool frontToBack);

    // Real time of the display's last MouseDown, MouseUp or KeyDown (the cursor flash offset).
    float GetLastInputTime(int32_t display) const { return m_LastInputTime[display]; }

private:
    struct GUIDispatchEntry
    {
        int32_t depth;
        BehaviourListNode* node;
        int32_t instanceID;
    };
    void CollectAndRunUnlaid(int32_t display, bool& used, dynamic_array<GUIDispatchEntry>& candidates);
    void RunLayoutPass(GUIState& state, int32_t display, const dynamic_array<GUIDispatchEntry>& candidates);
    void NavigateTab(GUIState& state, int32_t direction);
    bool IsLive(const GUIDispatchEntry& entry) const;

    BehaviourListNode m_Behaviours;
    bool m_MouseUsed = false;
    dynamic_array<GUIDispatchEntry> m_Dispatch{kMemDefault};
    float m_LastInputTime[kGUIDisplayCount] = {};
    GUIEvent m_LastEvent[kGUIDisplayCount];
    DisplayGUIState m_Saved[kGUIDisplayCount];
};

void SetGUIBehaviourCalls(const GUIBehaviourCalls& calls);
void SetGUIScriptCalls(const GUIScriptCalls& calls);
const GUIScriptCalls& GetGUIScriptCalls();

// Runs one behaviour's OnGUI for the current event of the display: clip and ID bookkeeping, the
// managed BeginGUI, the call (invoke answers the exception it threw, or null), EndGUI or, after a
// throw, EndGUIFromException with the clip stack discarded. True when the event ended up used;
// false at once while the GUI is suspended.
bool RunOnGUI(int32_t display, ControlIDList& list, int32_t useGUILayout, int32_t skinMode, int32_t instanceID,
              System::Object* (*invoke)(void* context), void* context);

GUIManager* GetGUIManagerPtr();
void CreateGUIManager();
void DestroyGUIManager();
