// RederEngine.GUIUtility: the entry points the engine calls around each OnGUI (BeginGUI, EndGUI,
// EndGUIFromException and the notifications), control IDs, the hot and keyboard controls and the
// per-display GUI state; GUIExitException, the early-exit signal; GUIControlStateCache, one state
// object per control ID; and GUITargetAttribute, the displays an OnGUI draws on.
#pragma once
#include <cstdint>
#include "api/core/math/Rect.h"
#include "api/imgui/Event.h"
#include "engine/scripting/runtime/ManagedDictionary.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "engine/scripting/runtime/ManagedObject.h"
#include "engine/scripting/runtime/ManagedType.h"

namespace RederEngine
{
class GUIExitException final : public System::Exception
{
    REDER_CLASS(GUIExitException, System::Exception);
    void ctor() {}
};

class GUIControlStateCache final : public System::Object
{
    REDER_CLASS(GUIControlStateCache, System::Object);
    struct Statics
    {
        Ref<System::Collections::Generic::Dictionary<int32_t, System::Object>> s_StateCache;
        static void cctor(Statics& statics);
    };
};

class GUITargetAttribute : public System::Attribute
{
    REDER_CLASS(GUITargetAttribute, System::Attribute);

    void ctor() { displayMask = -1; }
    void ctor(int32_t mask) { displayMask = mask; }
    // Called by the engine by name: the display mask of the class's instance method of that name
    // (its own attribute or an overridden base method's), -1 without one.
    static int32_t GetGUITargetAttrValue(Ref<System::Type> klass, Ref<System::String> methodName);

    int32_t displayMask;
};

class GUIUtility final : public System::Object
{
    REDER_CLASS(GUIUtility, System::Object);

    struct Statics
    {
        int32_t skinMode;
        int32_t ownerId;
        // Optional, null unless a tool sets them: the notifications below run them.
        Ref<System::Action> takeCaptureHook;
        Ref<System::Action> releaseCaptureHook;
        Ref<System::FuncOf2<int32_t, void*, bool>> processEventHook;
        Ref<System::FuncOf<System::Exception, bool>> containerExceptionHook;
        Ref<System::Action> changedHook;
        static void cctor(Statics&) {}
    };

    static int32_t GetControlID(FocusType focus) { return GetControlID(0, focus); }
    static int32_t GetControlID(int32_t hint, FocusType focus) { return GetControlID(hint, focus, Rect{0, 0, 0, 0}); }
    static int32_t GetControlID(int32_t hint, FocusType focus, Rect position);
    static int32_t GetControlID(FocusType focus, Rect position) { return GetControlID(0, focus, position); }
    static int32_t get_hotControl();
    static void set_hotControl(int32_t id);
    static int32_t get_keyboardControl();
    static void set_keyboardControl(int32_t id);
    static int32_t get_guiDepth();
    static float get_pixelsPerPoint();
    static void set_mouseUsed(bool used);
    static void set_textFieldInput(bool focused);
    static Ref<System::String> get_systemCopyBuffer();
    static void set_systemCopyBuffer(Ref<System::String> text);
    static Rect AlignRectToDevice(Rect rect);
    static Rect AlignRectToDevice(Rect rect, int32_t& widthInPixels, int32_t& heightInPixels);
    // An argument error outside OnGUI.
    static void RequireGUIPass();
    // The state object of the control: the cached one when its exact type is the type, else a
    // new one that replaces it.
    static Ref<System::Object> StateObjectFor(Ref<System::Type> type, int32_t controlID);
    // The engine's built-in skin when it is a GUISkin, else null.
    static Ref<System::Object> GetDefaultSkin();
    // GUI.changed false for the new pass.
    static void ResetPassState();
    // The exception, unwrapped from invocation wrappers, is exactly a GUIExitException.
    static bool IsExitSignal(Ref<System::Exception> exception);
    static bool ShouldRethrow(Ref<System::Exception> exception) { return IsExitSignal(exception); }

    // Called by the engine by name.
    static void BeginGUI(int32_t skinMode, int32_t instanceID, int32_t useGUILayout);
    static void EndGUI(int32_t layoutType);
    static bool EndGUIFromException(Ref<System::Exception> exception);
    // Each runs its hook when one is set; without it the answer is false or nothing happens.
    static bool EndContainerGUIFromException(Ref<System::Exception> exception);
    static bool ProcessEvent(int32_t instanceID, void* nativeEvent);
    static void MarkGUIChanged();
    static void TakeCapture();
    static void RemoveCapture();
};
} // namespace RederEngine
