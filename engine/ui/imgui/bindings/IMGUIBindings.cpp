#include "engine/ui/imgui/bindings/IMGUIBindings.h"

#include <bit>
#include <cmath>
#include <iterator>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/system/HostServices.h"
#include "engine/input/InputManager.h"
#include "engine/objects/GUIEventManager.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/render/layers/GUITexture.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/bindings/BindingFrame.h"
#include "engine/scripting/lookup/LookupProxy.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "engine/ui/imgui/GUIDrawing.h"
#include "engine/ui/imgui/GUIManager.h"
#include "engine/ui/imgui/GUIState.h"
#include "engine/ui/imgui/GUIStyle.h"
#include "engine/ui/imgui/bindings/IMGUIABI.h"
#include "engine/ui/text/Font.h"

namespace imgui_bindings
{
using namespace icall;

constexpr int kTemporaryContentCount = 4;
GUIContent s_TemporaryContents[kTemporaryContentCount];
int s_NextTemporaryContent = 0;

[[noreturn]] void ThrowOutOfRange(const char* parameter)
{
    ThrowManagedException(NewManagedExceptionByName(GetCorlibImage(), "System", "ArgumentOutOfRangeException", parameter));
}

int32_t CheckedDisplay(int32_t display)
{
    if (display < 0 || display >= kGUIDisplayCount)
        ThrowOutOfRange("displayIndex");
    return display;
}

GUIEvent& SelfEvent(System::Object* self) { return GetWrapperSelf<GUIEvent>(self); }
GUIStyle& SelfStyle(System::Object* self) { return GetWrapperSelf<GUIStyle>(self); }
GUIState& CurrentState() { return GetGUIState(); }
GUIState& StateOfEvent(const GUIEvent& event) { return GetGUIState(CheckedDisplay(event.displayIndex)); }

Rectf ToRect(const RectABI* r) { return Rectf(r->x, r->y, r->width, r->height); }
RectABI ToABI(const Rectf& r) { return RectABI{r.x, r.y, r.width, r.height}; }
Vector2ABI ToABI(const Vector2f& v) { return Vector2ABI{v.x, v.y}; }
ColorRGBAf ToColor(const ColorABI* c) { return ColorRGBAf(c->r, c->g, c->b, c->a); }

// An owning copy of a managed string's characters.
UTF16String ManagedUTF16Text(System::Object* string)
{
    auto* text = static_cast<System::String*>(string);
    UTF16String view;
    if (text != nullptr)
        view.AssignExternal(reinterpret_cast<const uint16_t*>(ManagedStringChars(text)), ManagedStringLength(text));
    return UTF16String(view);
}

System::Object* FieldAt(System::Object* object, int32_t offset)
{
    if (offset < 0)
        return nullptr;
    return *reinterpret_cast<System::Object**>(reinterpret_cast<char*>(object) + offset);
}

// The next of four temporary native contents, so that up to four can be in use at once.
GUIContent& ToNativeContent(System::Object* content)
{
    GUIContent& slot = s_TemporaryContents[s_NextTemporaryContent];
    s_NextTemporaryContent = (s_NextTemporaryContent + 1) % kTemporaryContentCount;
    if (content == nullptr)
    {
        WarningString("GUIContent is null. Use GUIContent.none.");
        slot = GUIContent();
        return slot;
    }
    namespace Fields = Scripting::RederEngine::GUIContentProxy;
    slot.text = ManagedUTF16Text(FieldAt(content, Fields::Text.offset));
    slot.tooltip = ManagedUTF16Text(FieldAt(content, Fields::Tooltip.offset));
    System::Object* image = FieldAt(content, Fields::Image.offset);
    slot.image = image != nullptr ? InstanceIDOfManagedObject(image) : 0;
    return slot;
}

System::Object* NewString(const std::string& utf8) { return NewManagedStringWithLength(utf8.data(), int32_t(utf8.size())); }

// ---- Event
int32_t GetRawType(System::Object* self) { return int32_t(SelfEvent(self).type); }
int32_t GetType(System::Object* self)
{
    GUIEvent& event = SelfEvent(self);
    return int32_t(StateOfEvent(event).GetEventType(event));
}
void SetType(System::Object* self, int32_t type) { SelfEvent(self).type = type; }
int32_t GetTypeForControl(System::Object* self, int32_t controlID)
{
    GUIEvent& event = SelfEvent(self);
    return int32_t(StateOfEvent(event).GetEventTypeForControl(event, controlID));
}
void Use(System::Object* self) { SelfEvent(self).type = kGUIEventUsed; }
void GetMousePosition(System::Object* self, Vector2ABI* out) { *out = ToABI(SelfEvent(self).mousePosition); }
void GetDelta(System::Object* self, Vector2ABI* out) { *out = ToABI(SelfEvent(self).delta); }
int32_t GetModifiers(System::Object* self) { return SelfEvent(self).modifiers; }
void SetModifiers(System::Object* self, int32_t value) { SelfEvent(self).modifiers = value; }
int32_t GetClickCount(System::Object* self) { return SelfEvent(self).clickCount; }
char16_t GetCharacter(System::Object* self) { return char16_t(SelfEvent(self).character); }
void SetCharacter(System::Object* self, char16_t value) { SelfEvent(self).character = uint16_t(value); }
int32_t GetKeyCode(System::Object* self) { return SelfEvent(self).keycode; }
void SetKeyCode(System::Object* self, int32_t value) { SelfEvent(self).keycode = uint16_t(value); }
void SetDisplayIndex(System::Object* self, int32_t display) { SelfEvent(self).displayIndex = CheckedDisplay(display); }
System::Object* GetCommandName(System::Object* self)
{
    const char* name = SelfEvent(self).GetCommandName();
    return NewManagedString(name != nullptr ? name : "");
}
void* CreateEvent(int32_t display) { return new GUIEvent(CheckedDisplay(display)); }
void DestroyEvent(void* event) { delete static_cast<GUIEvent*>(event); }
bool PopEvent(System::Object* event) { return GetGUIEventManager().PopEvent(SelfEvent(event)); }
void SetNativeEvent(void* event)
{
    if (event == nullptr)
        return;
    GUIEvent& native = *static_cast<GUIEvent*>(event);
    StateOfEvent(native).SetEvent(&native);
}

// ---- GUISettings, GUIStyleState
float GetCursorFlashSpeed() { return 2.0f; }
void* CreateStyleState() { return new GUIStyleState(); }
void CleanupStyleState(System::Object* self) { delete &GetWrapperSelf<GUIStyleState>(self); }
void SetTextColor(System::Object* self, const ColorABI* color) { GetWrapperSelf<GUIStyleState>(self).m_TextColor = ToColor(color); }
void SetBackground(System::Object* self, System::Object* background)
{
    GetWrapperSelf<GUIStyleState>(self).m_Background = background != nullptr ? InstanceIDOfManagedObject(background) : 0;
}

// ---- GUIStyle
void* CreateStyle(System::Object*) { return new GUIStyle(); }
void DestroyStyle(void* style) { delete static_cast<GUIStyle*>(style); }
void* GetStyleStatePtr(System::Object* self, int32_t index)
{
    GUIStyleState* state = SelfStyle(self).GetState(index);
    if (state == nullptr)
        ThrowOutOfRange("idx");
    return state;
}
void* GetRectOffsetPtr(System::Object* self, int32_t index)
{
    RectOffset* offset = SelfStyle(self).GetRectOffset(index);
    if (offset == nullptr)
        ThrowOutOfRange("idx");
    return offset;
}
System::Object* GetName(System::Object* self) { return NewString(SelfStyle(self).m_Name); }
void SetName(System::Object* self, ManagedStringRef name)
{
    GUIStyle& style = SelfStyle(self);
    style.m_Name = ManagedStringToCoreString(name.Get()).c_str();
}
System::Object* GetFont(System::Object* self) { return ToManaged(ObjectCast<TextRendering::Font>(ResolveInstanceID(SelfStyle(self).m_Font))); }
int32_t GetImagePosition(System::Object* self) { return SelfStyle(self).m_ImagePosition; }
int32_t GetAlignment(System::Object* self) { return SelfStyle(self).m_Alignment; }
void SetAlignment(System::Object* self, int32_t value) { SelfStyle(self).m_Alignment = value; }
bool GetWordWrap(System::Object* self) { return SelfStyle(self).m_WordWrap; }
void GetContentOffset(System::Object* self, Vector2ABI* out) { *out = ToABI(SelfStyle(self).m_ContentOffset); }
void SetContentOffset(System::Object* self, const Vector2ABI* value) { SelfStyle(self).m_ContentOffset = Vector2f(value->x, value->y); }
void SetClipOffset(System::Object* self, const Vector2ABI* value) { SelfStyle(self).m_ClipOffset = Vector2f(value->x, value->y); }
float GetFixedWidth(System::Object* self) { return SelfStyle(self).m_FixedWidth; }
float GetFixedHeight(System::Object* self) { return SelfStyle(self).m_FixedHeight; }
bool GetStretchWidth(System::Object* self) { return SelfStyle(self).m_StretchWidth; }
bool GetStretchHeight(System::Object* self) { return SelfStyle(self).m_StretchHeight; }
void SetStretchHeight(System::Object* self, bool value) { SelfStyle(self).m_StretchHeight = value; }
float GetLineHeight(void* style)
{
    RequireArgument(style, "_reder_self");
    return static_cast<GUIStyle*>(style)->GetLineHeight();
}
void Draw(System::Object* self, const RectABI* rect, System::Object* content, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
{
    const GUIStyle& style = SelfStyle(self);
    style.Draw(CurrentState(), ToRect(rect), ToNativeContent(content), isHover, isActive, on, hasKeyboardFocus);
}
void DrawForControl(System::Object* self, const RectABI* rect, System::Object* content, int32_t controlID, bool on)
{
    const GUIStyle& style = SelfStyle(self);
    style.DrawForControl(CurrentState(), ToRect(rect), ToNativeContent(content), controlID, on);
}
void DrawCursor(System::Object* self, const RectABI* rect, System::Object* content, int32_t index, const ColorABI* color)
{
    const GUIStyle& style = SelfStyle(self);
    style.DrawCursor(CurrentState(), ToRect(rect), ToNativeContent(content), index, ToColor(color));
}
void DrawWithTextSelection(System::Object* self, const RectABI* rect, System::Object* content, bool isHover, bool isActive, bool on, bool hasKeyboardFocus,
                           bool composition, int32_t first, int32_t last, const ColorABI* cursorColor, const ColorABI* selectionColor)
{
    const GUIStyle& style = SelfStyle(self);
    style.DrawWithTextSelection(CurrentState(), ToRect(rect), ToNativeContent(content), isHover, isActive, on, hasKeyboardFocus, composition, first, last,
                                ToColor(cursorColor), ToColor(selectionColor));
}
void GetCursorPixelPosition(System::Object* self, const RectABI* rect, System::Object* content, int32_t index, Vector2ABI* out)
{
    const GUIStyle& style = SelfStyle(self);
    *out = ToABI(style.GetCursorPixelPosition(CurrentState(), ToRect(rect), ToNativeContent(content), index));
}
int32_t GetCursorStringIndex(System::Object* self, const RectABI* rect, System::Object* content, const Vector2ABI* point)
{
    const GUIStyle& style = SelfStyle(self);
    return style.GetCursorStringIndex(CurrentState(), ToRect(rect), ToNativeContent(content), Vector2f(point->x, point->y));
}
void CalcSize(System::Object* self, System::Object* content, Vector2ABI* out)
{
    const GUIStyle& style = SelfStyle(self);
    *out = ToABI(style.CalcSize(CurrentState(), ToNativeContent(content)));
}
void CalcSizeWithConstraints(System::Object* self, System::Object* content, const Vector2ABI* constraints, Vector2ABI* out)
{
    const GUIStyle& style = SelfStyle(self);
    *out = ToABI(style.CalcSizeWithConstraints(CurrentState(), ToNativeContent(content), Vector2f(constraints->x, constraints->y)));
}
float CalcHeight(System::Object* self, System::Object* content, float width)
{
    const GUIStyle& style = SelfStyle(self);
    return style.CalcHeight(CurrentState(), ToNativeContent(content), width);
}
void CalcMinMaxWidth(System::Object* self, System::Object* content, Vector2ABI* out)
{
    const GUIStyle& style = SelfStyle(self);
    float minWidth = 0, maxWidth = 0;
    style.CalcMinMaxWidth(CurrentState(), ToNativeContent(content), minWidth, maxWidth);
    *out = Vector2ABI{minWidth, maxWidth};
}
void SetMouseTooltip(ManagedStringRef tooltip, const RectABI*) { CurrentState().SetMouseTooltip(ManagedUTF16Text(tooltip.Get())); }
float GetCursorFlashOffset()
{
    GUIManager* manager = GetGUIManagerPtr();
    return manager != nullptr ? manager->GetLastInputTime(GetCurrentGUIDisplay()) : 0.0f;
}
void SetDefaultFont(System::Object* font) { SetGUIDefaultFontOverride(font != nullptr ? InstanceIDOfManagedObject(font) : 0); }

// ---- GUI
bool GetChanged() { return CurrentState().GetChanged(); }
void SetChanged(bool value) { CurrentState().SetChanged(value); }
bool GetEnabled() { return CurrentState().GetEnabled(); }
void SetEnabled(bool value) { CurrentState().SetEnabled(value); }
bool GetUsePageScrollbars() { return true; }
void GrabMouseControl(int32_t id) { CurrentState().SetHotControl(id); }
bool HasMouseControl(int32_t id) { return CurrentState().GetHotControl() == id; }
void ReleaseMouseControl() { CurrentState().SetHotControl(0); }
void SetNextControlName(ManagedStringRef name) { CurrentState().SetNameOfNextControl(ManagedStringToCoreString(name.Get()).c_str()); }
void RepaintEditorWindow() {}

// ---- GUIClip
void GetVisibleRect(RectABI* out) { *out = ToABI(CurrentState().GetClipState().GetVisibleRect()); }
void PushClip(const RectABI* rect, Vector2ABI* scrollOffset, const Vector2ABI* renderOffset, bool resetOffset)
{
    GUIState& state = CurrentState();
    Vector2f scroll(scrollOffset->x, scrollOffset->y);
    state.GetClipState().Push(state.GetEvent(), ToRect(rect), scroll, Vector2f(renderOffset->x, renderOffset->y), resetOffset);
    *scrollOffset = ToABI(scroll);
}
void PopClip()
{
    GUIState& state = CurrentState();
    state.GetClipState().Pop(state.GetEvent());
}
void GetMatrix(Matrix4x4ABI* out) { *out = std::bit_cast<Matrix4x4ABI>(CurrentState().GetClipState().GetUserMatrix()); }
void SetMatrix(const Matrix4x4ABI* matrix)
{
    GUIState& state = CurrentState();
    state.GetClipState().SetMatrix(state.GetEvent(), std::bit_cast<Matrix4x4f>(*matrix));
}

// ---- GUILayoutUtility: no windows exist.
void GetWindowRect(int32_t, RectABI* out) { *out = RectABI{0, 0, 0, 0}; }
void MoveWindow(int32_t, const RectABI*) {}

// ---- GUIUtility
float GetPixelsPerPoint() { return CurrentState().m_PixelsPerPoint; }
int32_t GetGUIDepth() { return CurrentState().m_OnGUIDepth; }
void SetMouseUsed(bool value) { CurrentState().m_CanvasGUIState.m_IsMouseUsed = value ? 1 : 0; }
void SetTextFieldInput(bool value)
{
    if (InputManager* input = GetInputManager())
        input->SetTextFieldInput(value);
}
System::Object* GetSystemCopyBuffer() { return NewString(GetClipboardText()); }
void SetSystemCopyBuffer(ManagedStringRef text) { SetClipboardText(ManagedStringToCoreString(text.Get()).c_str()); }
int32_t GetControlID(int32_t hint, int32_t focusType, const RectABI* rect)
{
    const Rectf r = ToRect(rect);
    return CurrentState().GetControlID(hint, focusType, &r);
}
void AlignRectToDevice(const RectABI* rect, int32_t* widthInPixels, int32_t* heightInPixels, RectABI* out)
{
    Rectf pixels;
    *out = ToABI(SnapGUIRectToPixels(ToRect(rect), &pixels));
    *widthInPixels = int32_t(std::fabs(pixels.width));
    *heightInPixels = int32_t(std::fabs(pixels.height));
}
int32_t GetHotControl() { return CurrentState().GetHotControl(); }
void SetHotControl(int32_t id) { CurrentState().SetHotControl(id); }
int32_t GetKeyboardControl() { return CurrentState().GetKeyboardControl(); }
void SetKeyboardControl(int32_t id) { CurrentState().SetKeyboardControl(id); }
System::Object* GetDefaultSkin(int32_t)
{
    const int32_t id = GetGUIBuiltinSkinInstanceID();
    MonoBehaviour* skin = ObjectCast<MonoBehaviour>(ResolveInstanceID(id));
    return skin != nullptr ? skin->GetInstance() : nullptr;
}
void ExitGUI() {}
} // namespace imgui_bindings

namespace
{
using namespace imgui_bindings;

void RegisterEventInternalCalls()
{
    RegisterInternalCall<icall::Event_get_rawType>(&GetRawType);
    RegisterInternalCall<icall::Event_get_type>(&GetType);
    RegisterInternalCall<icall::Event_set_type>(&SetType);
    RegisterInternalCall<icall::Event_GetTypeForControl>(&GetTypeForControl);
    RegisterInternalCall<icall::Event_Internal_Use>(&Use);
    RegisterInternalCall<icall::Event_get_mousePosition_Injected>(&GetMousePosition);
    RegisterInternalCall<icall::Event_get_delta_Injected>(&GetDelta);
    RegisterInternalCall<icall::Event_get_modifiers>(&GetModifiers);
    RegisterInternalCall<icall::Event_set_modifiers>(&SetModifiers);
    RegisterInternalCall<icall::Event_get_clickCount>(&GetClickCount);
    RegisterInternalCall<icall::Event_get_character>(&GetCharacter);
    RegisterInternalCall<icall::Event_set_character>(&SetCharacter);
    RegisterInternalCall<icall::Event_get_keyCode>(&GetKeyCode);
    RegisterInternalCall<icall::Event_set_keyCode>(&SetKeyCode);
    RegisterInternalCall<icall::Event_set_displayIndex>(&SetDisplayIndex);
    RegisterInternalCall<icall::Event_get_commandName>(&GetCommandName);
    RegisterInternalCall<icall::Event_Internal_Create>(&CreateEvent);
    RegisterInternalCall<icall::Event_Internal_Destroy>(&DestroyEvent);
    RegisterInternalCall<icall::Event_PopEvent>(&PopEvent);
    RegisterInternalCall<icall::Event_Internal_SetNativeEvent>(&SetNativeEvent);
}

void RegisterGUISettingsInternalCalls()
{
    RegisterInternalCall<icall::GUISettings_Internal_GetCursorFlashSpeed>(&GetCursorFlashSpeed);
}

void RegisterGUIStyleStateInternalCalls()
{
    RegisterInternalCall<icall::GUIStyleState_Init>(&CreateStyleState);
    RegisterInternalCall<icall::GUIStyleState_Cleanup>(&CleanupStyleState);
    RegisterInternalCall<icall::GUIStyleState_set_textColor_Injected>(&SetTextColor);
    RegisterInternalCall<icall::GUIStyleState_set_background>(&SetBackground);
}

void RegisterGUIStyleInternalCalls()
{
    RegisterInternalCall<icall::GUIStyle_Internal_Create>(&CreateStyle);
    RegisterInternalCall<icall::GUIStyle_Internal_Destroy>(&DestroyStyle);
    RegisterInternalCall<icall::GUIStyle_GetStyleStatePtr>(&GetStyleStatePtr);
    RegisterInternalCall<icall::GUIStyle_GetRectOffsetPtr>(&GetRectOffsetPtr);
    RegisterInternalCall<icall::GUIStyle_get_name>(&GetName);
    RegisterInternalCall<icall::GUIStyle_set_name>(&SetName);
    RegisterInternalCall<icall::GUIStyle_get_font>(&GetFont);
    RegisterInternalCall<icall::GUIStyle_get_imagePosition>(&GetImagePosition);
    RegisterInternalCall<icall::GUIStyle_get_alignment>(&GetAlignment);
    RegisterInternalCall<icall::GUIStyle_set_alignment>(&SetAlignment);
    RegisterInternalCall<icall::GUIStyle_get_wordWrap>(&GetWordWrap);
    RegisterInternalCall<icall::GUIStyle_get_contentOffset_Injected>(&GetContentOffset);
    RegisterInternalCall<icall::GUIStyle_set_contentOffset_Injected>(&SetContentOffset);
    RegisterInternalCall<icall::GUIStyle_set_Internal_clipOffset_Injected>(&SetClipOffset);
    RegisterInternalCall<icall::GUIStyle_get_fixedWidth>(&GetFixedWidth);
    RegisterInternalCall<icall::GUIStyle_get_fixedHeight>(&GetFixedHeight);
    RegisterInternalCall<icall::GUIStyle_get_stretchWidth>(&GetStretchWidth);
    RegisterInternalCall<icall::GUIStyle_get_stretchHeight>(&GetStretchHeight);
    RegisterInternalCall<icall::GUIStyle_set_stretchHeight>(&SetStretchHeight);
    RegisterInternalCall<icall::GUIStyle_Internal_GetLineHeight>(&GetLineHeight);
    RegisterInternalCall<icall::GUIStyle_Internal_Draw_Injected>(&Draw);
    RegisterInternalCall<icall::GUIStyle_Internal_Draw2_Injected>(&DrawForControl);
    RegisterInternalCall<icall::GUIStyle_Internal_DrawCursor_Injected>(&DrawCursor);
    RegisterInternalCall<icall::GUIStyle_Internal_DrawWithTextSelection_Injected>(&DrawWithTextSelection);
    RegisterInternalCall<icall::GUIStyle_Internal_GetCursorPixelPosition_Injected>(&GetCursorPixelPosition);
    RegisterInternalCall<icall::GUIStyle_Internal_GetCursorStringIndex_Injected>(&GetCursorStringIndex);
    RegisterInternalCall<icall::GUIStyle_Internal_CalcSize_Injected>(&CalcSize);
    RegisterInternalCall<icall::GUIStyle_Internal_CalcSizeWithConstraints_Injected>(&CalcSizeWithConstraints);
    RegisterInternalCall<icall::GUIStyle_Internal_CalcHeight>(&CalcHeight);
    RegisterInternalCall<icall::GUIStyle_Internal_CalcMinMaxWidth_Injected>(&CalcMinMaxWidth);
    RegisterInternalCall<icall::GUIStyle_SetMouseTooltip_Injected>(&SetMouseTooltip);
    RegisterInternalCall<icall::GUIStyle_Internal_GetCursorFlashOffset>(&GetCursorFlashOffset);
    RegisterInternalCall<icall::GUIStyle_SetDefaultFont>(&SetDefaultFont);
}

void RegisterGUIInternalCalls()
{
    RegisterInternalCall<icall::GUI_get_changed>(&GetChanged);
    RegisterInternalCall<icall::GUI_set_changed>(&SetChanged);
    RegisterInternalCall<icall::GUI_get_enabled>(&GetEnabled);
    RegisterInternalCall<icall::GUI_set_enabled>(&SetEnabled);
    RegisterInternalCall<icall::GUI_get_usePageScrollbars>(&GetUsePageScrollbars);
    RegisterInternalCall<icall::GUI_GrabMouseControl>(&GrabMouseControl);
    RegisterInternalCall<icall::GUI_HasMouseControl>(&HasMouseControl);
    RegisterInternalCall<icall::GUI_ReleaseMouseControl>(&ReleaseMouseControl);
    RegisterInternalCall<icall::GUI_SetNextControlName>(&SetNextControlName);
    RegisterInternalCall<icall::GUI_InternalRepaintEditorWindow>(&RepaintEditorWindow);
}

void RegisterGUIClipInternalCalls()
{
    RegisterInternalCall<icall::GUIClip_get_visibleRect_Injected>(&GetVisibleRect);
    RegisterInternalCall<icall::GUIClip_Internal_Push_Injected>(&PushClip);
    RegisterInternalCall<icall::GUIClip_Internal_Pop>(&PopClip);
    RegisterInternalCall<icall::GUIClip_GetMatrix_Injected>(&GetMatrix);
    RegisterInternalCall<icall::GUIClip_SetMatrix_Injected>(&SetMatrix);
}

void RegisterGUILayoutUtilityInternalCalls()
{
    RegisterInternalCall<icall::GUILayoutUtility_Internal_GetWindowRect_Injected>(&GetWindowRect);
    RegisterInternalCall<icall::GUILayoutUtility_Internal_MoveWindow_Injected>(&MoveWindow);
}

void RegisterGUIUtilityInternalCalls()
{
    RegisterInternalCall<icall::GUIUtility_get_pixelsPerPoint>(&GetPixelsPerPoint);
    RegisterInternalCall<icall::GUIUtility_get_guiDepth>(&GetGUIDepth);
    RegisterInternalCall<icall::GUIUtility_set_mouseUsed>(&SetMouseUsed);
    RegisterInternalCall<icall::GUIUtility_set_textFieldInput>(&SetTextFieldInput);
    RegisterInternalCall<icall::GUIUtility_get_systemCopyBuffer>(&GetSystemCopyBuffer);
    RegisterInternalCall<icall::GUIUtility_set_systemCopyBuffer>(&SetSystemCopyBuffer);
    RegisterInternalCall<icall::GUIUtility_GetControlID_Injected>(&GetControlID);
    RegisterInternalCall<icall::GUIUtility_AlignRectToDevice_Injected>(&AlignRectToDevice);
    RegisterInternalCall<icall::GUIUtility_Internal_GetHotControl>(&GetHotControl);
    RegisterInternalCall<icall::GUIUtility_Internal_SetHotControl>(&SetHotControl);
    RegisterInternalCall<icall::GUIUtility_Internal_GetKeyboardControl>(&GetKeyboardControl);
    RegisterInternalCall<icall::GUIUtility_Internal_SetKeyboardControl>(&SetKeyboardControl);
    RegisterInternalCall<icall::GUIUtility_Internal_GetDefaultSkin>(&GetDefaultSkin);
    RegisterInternalCall<icall::GUIUtility_Internal_ExitGUI>(&ExitGUI);
}
} // namespace

const InternalCallClassEntry kIMGUIBindingClasses[] = {
    {"RederEngine.Event", &RegisterEventInternalCalls},
    {"RederEngine.GUISettings", &RegisterGUISettingsInternalCalls},
    {"RederEngine.GUIStyleState", &RegisterGUIStyleStateInternalCalls},
    {"RederEngine.GUIStyle", &RegisterGUIStyleInternalCalls},
    {"RederEngine.GUI", &RegisterGUIInternalCalls},
    {"RederEngine.GUIClip", &RegisterGUIClipInternalCalls},
    {"RederEngine.GUILayoutUtility", &RegisterGUILayoutUtilityInternalCalls},
    {"RederEngine.GUIUtility", &RegisterGUIUtilityInternalCalls},
};
const size_t kIMGUIBindingClassCount = std::size(kIMGUIBindingClasses);
