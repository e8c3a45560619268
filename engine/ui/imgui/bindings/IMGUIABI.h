// Internal calls of the immediate-mode GUI (RederEngine.Event, GUISettings, GUIStyleState,
// GUIStyle, GUI, GUIClip, GUILayoutUtility, GUIUtility). Instance calls on an Event, GUIStyle or
// GUIStyleState whose object or native address is null raise System.ArgumentNullException for
// "_reder_self"; a state index outside 0..7, an offset index outside 0..3 or a display outside
// 0..7 raises System.ArgumentOutOfRangeException. GUIContent arguments pass the managed object.
#pragma once
#include <cstdint>
#include "engine/scripting/bindings/CurveABI.h"
#include "engine/scripting/bindings/InternalCallABI.h"
#include "engine/scripting/bindings/MathABI.h"
#include "engine/scripting/bindings/TransformABI.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace System
{
class Object;
class String;
} // namespace System

namespace icall
{
#define REDER_IMGUI_CALL(Class, Name, Parameters, ...) REDER_INTERNAL_CALL_ABI(Class##_##Name, "RederEngine." #Class "::" #Name, Parameters, __VA_ARGS__)

// ---- RederEngine.Event
REDER_IMGUI_CALL(Event, get_rawType, "()", int32_t(System::Object* self));
REDER_IMGUI_CALL(Event, get_type, "()", int32_t(System::Object* self));
REDER_IMGUI_CALL(Event, set_type, "(RederEngine.EventType)", void(System::Object* self, int32_t type));
REDER_IMGUI_CALL(Event, GetTypeForControl, "(System.Int32)", int32_t(System::Object* self, int32_t controlID));
REDER_IMGUI_CALL(Event, Internal_Use, "()", void(System::Object* self));
REDER_IMGUI_CALL(Event, get_mousePosition_Injected, "(RederEngine.Vector2&)", void(System::Object* self, Vector2ABI* out));
REDER_IMGUI_CALL(Event, get_delta_Injected, "(RederEngine.Vector2&)", void(System::Object* self, Vector2ABI* out));
REDER_IMGUI_CALL(Event, get_modifiers, "()", int32_t(System::Object* self));
REDER_IMGUI_CALL(Event, set_modifiers, "(RederEngine.EventModifiers)", void(System::Object* self, int32_t modifiers));
REDER_IMGUI_CALL(Event, get_clickCount, "()", int32_t(System::Object* self));
REDER_IMGUI_CALL(Event, get_character, "()", char16_t(System::Object* self));
REDER_IMGUI_CALL(Event, set_character, "(System.Char)", void(System::Object* self, char16_t character));
REDER_IMGUI_CALL(Event, get_keyCode, "()", int32_t(System::Object* self));
REDER_IMGUI_CALL(Event, set_keyCode, "(RederEngine.KeyCode)", void(System::Object* self, int32_t keyCode));
REDER_IMGUI_CALL(Event, set_displayIndex, "(System.Int32)", void(System::Object* self, int32_t display));
REDER_IMGUI_CALL(Event, get_commandName, "()", System::Object*(System::Object* self));
REDER_IMGUI_CALL(Event, Internal_Create, "(System.Int32)", void*(int32_t display));
REDER_IMGUI_CALL(Event, Internal_Destroy, "(System.IntPtr)", void(void* event));
REDER_IMGUI_CALL(Event, PopEvent, "(RederEngine.Event)", bool(System::Object* event));
REDER_IMGUI_CALL(Event, Internal_SetNativeEvent, "(System.IntPtr)", void(void* event));

// ---- RederEngine.GUISettings
REDER_IMGUI_CALL(GUISettings, Internal_GetCursorFlashSpeed, "()", float());

// ---- RederEngine.GUIStyleState
REDER_IMGUI_CALL(GUIStyleState, Init, "()", void*());
REDER_IMGUI_CALL(GUIStyleState, Cleanup, "()", void(System::Object* self));
REDER_IMGUI_CALL(GUIStyleState, set_textColor_Injected, "(RederEngine.Color&)", void(System::Object* self, const ColorABI* color));
REDER_IMGUI_CALL(GUIStyleState, set_background, "(RederEngine.Texture2D)", void(System::Object* self, System::Object* background));

// ---- RederEngine.GUIStyle
REDER_IMGUI_CALL(GUIStyle, Internal_Create, "(RederEngine.GUIStyle)", void*(System::Object* style));
REDER_IMGUI_CALL(GUIStyle, Internal_Destroy, "(System.IntPtr)", void(void* style));
REDER_IMGUI_CALL(GUIStyle, GetStyleStatePtr, "(System.Int32)", void*(System::Object* self, int32_t index));
REDER_IMGUI_CALL(GUIStyle, GetRectOffsetPtr, "(System.Int32)", void*(System::Object* self, int32_t index));
REDER_IMGUI_CALL(GUIStyle, get_name, "()", System::Object*(System::Object* self));
REDER_IMGUI_CALL(GUIStyle, set_name, "(System.String)", void(System::Object* self, ManagedStringRef name));
REDER_IMGUI_CALL(GUIStyle, get_font, "()", System::Object*(System::Object* self));
REDER_IMGUI_CALL(GUIStyle, get_imagePosition, "()", int32_t(System::Object* self));
REDER_IMGUI_CALL(GUIStyle, get_alignment, "()", int32_t(System::Object* self));
REDER_IMGUI_CALL(GUIStyle, set_alignment, "(RederEngine.TextAnchor)", void(System::Object* self, int32_t alignment));
REDER_IMGUI_CALL(GUIStyle, get_wordWrap, "()", bool(System::Object* self));
REDER_IMGUI_CALL(GUIStyle, get_contentOffset_Injected, "(RederEngine.Vector2&)", void(System::Object* self, Vector2ABI* out));
REDER_IMGUI_CALL(GUIStyle, set_contentOffset_Injected, "(RederEngine.Vector2&)", void(System::Object* self, const Vector2ABI* value));
REDER_IMGUI_CALL(GUIStyle, set_Internal_clipOffset_Injected, "(RederEngine.Vector2&)", void(System::Object* self, const Vector2ABI* value));
REDER_IMGUI_CALL(GUIStyle, get_fixedWidth, "()", float(System::Object* self));
REDER_IMGUI_CALL(GUIStyle, get_fixedHeight, "()", float(System::Object* self));
REDER_IMGUI_CALL(GUIStyle, get_stretchWidth, "()", bool(System::Object* self));
REDER_IMGUI_CALL(GUIStyle, get_stretchHeight, "()", bool(System::Object* self));
REDER_IMGUI_CALL(GUIStyle, set_stretchHeight, "(System.Boolean)", void(System::Object* self, bool value));
REDER_IMGUI_CALL(GUIStyle, Internal_GetLineHeight, "(System.IntPtr)", float(void* style));
REDER_IMGUI_CALL(GUIStyle, Internal_Draw_Injected,
                 "(RederEngine.Rect&,RederEngine.GUIContent,System.Boolean,System.Boolean,System.Boolean,System.Boolean)",
                 void(System::Object* self, const RectABI* rect, System::Object* content, bool isHover, bool isActive, bool on, bool hasKeyboardFocus));
REDER_IMGUI_CALL(GUIStyle, Internal_Draw2_Injected, "(RederEngine.Rect&,RederEngine.GUIContent,System.Int32,System.Boolean)",
                 void(System::Object* self, const RectABI* rect, System::Object* content, int32_t controlID, bool on));
REDER_IMGUI_CALL(GUIStyle, Internal_DrawCursor_Injected, "(RederEngine.Rect&,RederEngine.GUIContent,System.Int32,RederEngine.Color&)",
                 void(System::Object* self, const RectABI* rect, System::Object* content, int32_t index, const ColorABI* color));
REDER_IMGUI_CALL(GUIStyle, Internal_DrawWithTextSelection_Injected,
                 "(RederEngine.Rect&,RederEngine.GUIContent,System.Boolean,System.Boolean,System.Boolean,System.Boolean,System.Boolean,System.Int32,"
                 "System.Int32,RederEngine.Color&,RederEngine.Color&)",
                 void(System::Object* self, const RectABI* rect, System::Object* content, bool isHover, bool isActive, bool on, bool hasKeyboardFocus,
                      bool composition, int32_t first, int32_t last, const ColorABI* cursorColor, const ColorABI* selectionColor));
REDER_IMGUI_CALL(GUIStyle, Internal_GetCursorPixelPosition_Injected, "(RederEngine.Rect&,RederEngine.GUIContent,System.Int32,RederEngine.Vector2&)",
                 void(System::Object* self, const RectABI* rect, System::Object* content, int32_t index, Vector2ABI* out));
REDER_IMGUI_CALL(GUIStyle, Internal_GetCursorStringIndex_Injected, "(RederEngine.Rect&,RederEngine.GUIContent,RederEngine.Vector2&)",
                 int32_t(System::Object* self, const RectABI* rect, System::Object* content, const Vector2ABI* point));
REDER_IMGUI_CALL(GUIStyle, Internal_CalcSize_Injected, "(RederEngine.GUIContent,RederEngine.Vector2&)",
                 void(System::Object* self, System::Object* content, Vector2ABI* out));
REDER_IMGUI_CALL(GUIStyle, Internal_CalcSizeWithConstraints_Injected, "(RederEngine.GUIContent,RederEngine.Vector2&,RederEngine.Vector2&)",
                 void(System::Object* self, System::Object* content, const Vector2ABI* constraints, Vector2ABI* out));
REDER_IMGUI_CALL(GUIStyle, Internal_CalcHeight, "(RederEngine.GUIContent,System.Single)", float(System::Object* self, System::Object* content, float width));
REDER_IMGUI_CALL(GUIStyle, Internal_CalcMinMaxWidth_Injected, "(RederEngine.GUIContent,RederEngine.Vector2&)",
                 void(System::Object* self, System::Object* content, Vector2ABI* out));
REDER_IMGUI_CALL(GUIStyle, SetMouseTooltip_Injected, "(System.String,RederEngine.Rect&)", void(ManagedStringRef tooltip, const RectABI* rect));
REDER_IMGUI_CALL(GUIStyle, Internal_GetCursorFlashOffset, "()", float());
REDER_IMGUI_CALL(GUIStyle, SetDefaultFont, "(RederEngine.Font)", void(System::Object* font));

// ---- RederEngine.GUI
REDER_IMGUI_CALL(GUI, get_changed, "()", bool());
REDER_IMGUI_CALL(GUI, set_changed, "(System.Boolean)", void(bool value));
REDER_IMGUI_CALL(GUI, get_enabled, "()", bool());
REDER_IMGUI_CALL(GUI, set_enabled, "(System.Boolean)", void(bool value));
REDER_IMGUI_CALL(GUI, get_usePageScrollbars, "()", bool());
REDER_IMGUI_CALL(GUI, GrabMouseControl, "(System.Int32)", void(int32_t id));
REDER_IMGUI_CALL(GUI, HasMouseControl, "(System.Int32)", bool(int32_t id));
REDER_IMGUI_CALL(GUI, ReleaseMouseControl, "()", void());
REDER_IMGUI_CALL(GUI, SetNextControlName, "(System.String)", void(ManagedStringRef name));
REDER_IMGUI_CALL(GUI, InternalRepaintEditorWindow, "()", void());

// ---- RederEngine.GUIClip
REDER_IMGUI_CALL(GUIClip, get_visibleRect_Injected, "(RederEngine.Rect&)", void(RectABI* out));
REDER_IMGUI_CALL(GUIClip, Internal_Push_Injected, "(RederEngine.Rect&,RederEngine.Vector2&,RederEngine.Vector2&,System.Boolean)",
                 void(const RectABI* rect, Vector2ABI* scrollOffset, const Vector2ABI* renderOffset, bool resetOffset));
REDER_IMGUI_CALL(GUIClip, Internal_Pop, "()", void());
REDER_IMGUI_CALL(GUIClip, GetMatrix_Injected, "(RederEngine.Matrix4x4&)", void(Matrix4x4ABI* out));
REDER_IMGUI_CALL(GUIClip, SetMatrix_Injected, "(RederEngine.Matrix4x4&)", void(const Matrix4x4ABI* matrix));

// ---- RederEngine.GUILayoutUtility
REDER_IMGUI_CALL(GUILayoutUtility, Internal_GetWindowRect_Injected, "(System.Int32,RederEngine.Rect&)", void(int32_t windowID, RectABI* out));
REDER_IMGUI_CALL(GUILayoutUtility, Internal_MoveWindow_Injected, "(System.Int32,RederEngine.Rect&)", void(int32_t windowID, const RectABI* rect));

// ---- RederEngine.GUIUtility
REDER_IMGUI_CALL(GUIUtility, get_pixelsPerPoint, "()", float());
REDER_IMGUI_CALL(GUIUtility, get_guiDepth, "()", int32_t());
REDER_IMGUI_CALL(GUIUtility, set_mouseUsed, "(System.Boolean)", void(bool value));
REDER_IMGUI_CALL(GUIUtility, set_textFieldInput, "(System.Boolean)", void(bool value));
REDER_IMGUI_CALL(GUIUtility, get_systemCopyBuffer, "()", System::Object*());
REDER_IMGUI_CALL(GUIUtility, set_systemCopyBuffer, "(System.String)", void(ManagedStringRef text));
REDER_IMGUI_CALL(GUIUtility, GetControlID_Injected, "(System.Int32,RederEngine.FocusType,RederEngine.Rect&)",
                 int32_t(int32_t hint, int32_t focusType, const RectABI* rect));
REDER_IMGUI_CALL(GUIUtility, AlignRectToDevice_Injected, "(RederEngine.Rect&,System.Int32&,System.Int32&,RederEngine.Rect&)",
                 void(const RectABI* rect, int32_t* widthInPixels, int32_t* heightInPixels, RectABI* out));
REDER_IMGUI_CALL(GUIUtility, Internal_GetHotControl, "()", int32_t());
REDER_IMGUI_CALL(GUIUtility, Internal_SetHotControl, "(System.Int32)", void(int32_t id));
REDER_IMGUI_CALL(GUIUtility, Internal_GetKeyboardControl, "()", int32_t());
REDER_IMGUI_CALL(GUIUtility, Internal_SetKeyboardControl, "(System.Int32)", void(int32_t id));
REDER_IMGUI_CALL(GUIUtility, Internal_GetDefaultSkin, "(System.Int32)", System::Object*(int32_t skinMode));
REDER_IMGUI_CALL(GUIUtility, Internal_ExitGUI, "()", void());

#undef REDER_IMGUI_CALL
} // namespace icall
