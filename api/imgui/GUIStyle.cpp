#include "api/imgui/GUIStyle.h"

#include <bit>
#include <cmath>
#include "api/core/Texture.h"
#include "api/core/Time.h"
#include "api/imgui/Event.h"
#include "api/imgui/GUI.h"
#include "api/imgui/GUIUtility.h"
#include "api/text/Font.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/ui/imgui/bindings/IMGUIABI.h"

namespace RederEngine
{
namespace
{
const icall::RectABI* ABI(const Rect& r) { return reinterpret_cast<const icall::RectABI*>(&r); }
const icall::Vector2ABI* ABI(const Vector2& v) { return reinterpret_cast<const icall::Vector2ABI*>(&v); }
} // namespace

void GUIStyleState::ctor()
{
    nativePtr = InternalCall<icall::GUIStyleState_Init>()();
}

Ref<GUIStyleState> GUIStyleState::WrapNative(Ref<GUIStyle> style, void* nativeState)
{
    Ref<GUIStyleState> state = NewUninitialized<GUIStyleState>();
    state->m_SourceStyle = style;
    state->nativePtr = nativeState;
    return state;
}

void GUIStyleState::set_textColor(Color color)
{
    InternalCall<icall::GUIStyleState_set_textColor_Injected>()(this, reinterpret_cast<const icall::ColorABI*>(&color));
}

void GUIStyleState::set_background(Ref<Texture2D> background)
{
    InternalCall<icall::GUIStyleState_set_background>()(this, background.Get());
}

void GUIStyleState::Finalize()
{
    // A style's state stays with the style.
    if (m_SourceStyle.Get() != nullptr || nativePtr == nullptr)
        return;
    InternalCall<icall::GUIStyleState_Cleanup>()(this);
    nativePtr = nullptr;
}

void GUIStyle::ctor()
{
    nativePtr = InternalCall<icall::GUIStyle_Internal_Create>()(this);
}

void GUIStyle::Finalize()
{
    if (nativePtr == nullptr)
        return;
    void* native = nativePtr;
    nativePtr = nullptr;
    InternalCall<icall::GUIStyle_Internal_Destroy>()(native);
}

Ref<System::String> GUIStyle::get_name() { return Ref<System::String>(static_cast<System::String*>(InternalCall<icall::GUIStyle_get_name>()(this))); }
void GUIStyle::set_name(Ref<System::String> name) { InternalCall<icall::GUIStyle_set_name>()(this, ManagedStringRef{name.Get()}); }

Ref<Font> GUIStyle::get_font()
{
    System::Object* font = InternalCall<icall::GUIStyle_get_font>()(this);
    if (font == nullptr || !ManagedClassIsSubclassOf(font->GetManagedClass(), Font::ClassOf()))
        return Ref<Font>();
    return Ref<Font>(static_cast<Font*>(font));
}

Ref<GUIStyleState> GUIStyle::get_normal()
{
    if (m_Normal.Get() == nullptr)
        m_Normal = GUIStyleState::WrapNative(Ref<GUIStyle>(this), InternalCall<icall::GUIStyle_GetStyleStatePtr>()(this, 0));
    return m_Normal;
}

Ref<RectOffset> GUIStyle::get_margin()
{
    if (m_Margin.Get() == nullptr)
        m_Margin = New<RectOffset>(Ref<System::Object>(this), InternalCall<icall::GUIStyle_GetRectOffsetPtr>()(this, 1));
    return m_Margin;
}

Ref<RectOffset> GUIStyle::get_padding()
{
    if (m_Padding.Get() == nullptr)
        m_Padding = New<RectOffset>(Ref<System::Object>(this), InternalCall<icall::GUIStyle_GetRectOffsetPtr>()(this, 2));
    return m_Padding;
}

int32_t GUIStyle::get_imagePosition() { return InternalCall<icall::GUIStyle_get_imagePosition>()(this); }
int32_t GUIStyle::get_alignment() { return InternalCall<icall::GUIStyle_get_alignment>()(this); }
void GUIStyle::set_alignment(int32_t alignment) { InternalCall<icall::GUIStyle_set_alignment>()(this, alignment); }
bool GUIStyle::get_wordWrap() { return InternalCall<icall::GUIStyle_get_wordWrap>()(this); }
Vector2 GUIStyle::get_contentOffset()
{
    icall::Vector2ABI out{};
    InternalCall<icall::GUIStyle_get_contentOffset_Injected>()(this, &out);
    return std::bit_cast<Vector2>(out);
}
void GUIStyle::set_contentOffset(Vector2 offset) { InternalCall<icall::GUIStyle_set_contentOffset_Injected>()(this, ABI(offset)); }
void GUIStyle::set_Internal_clipOffset(Vector2 offset) { InternalCall<icall::GUIStyle_set_Internal_clipOffset_Injected>()(this, ABI(offset)); }
float GUIStyle::get_fixedWidth() { return InternalCall<icall::GUIStyle_get_fixedWidth>()(this); }
float GUIStyle::get_fixedHeight() { return InternalCall<icall::GUIStyle_get_fixedHeight>()(this); }
bool GUIStyle::get_stretchWidth() { return InternalCall<icall::GUIStyle_get_stretchWidth>()(this); }
bool GUIStyle::get_stretchHeight() { return InternalCall<icall::GUIStyle_get_stretchHeight>()(this); }
void GUIStyle::set_stretchHeight(bool stretch) { InternalCall<icall::GUIStyle_set_stretchHeight>()(this, stretch); }
float GUIStyle::get_lineHeight() { return std::nearbyint(InternalCall<icall::GUIStyle_Internal_GetLineHeight>()(nativePtr)); }
bool GUIStyle::get_heightDependsOnWidth() { return get_fixedHeight() == 0 && get_wordWrap() && get_imagePosition() != 2; }

void GUIStyle::Draw(Rect position, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
{
    Draw(position, GUIContent::get_none(), isHover, isActive, on, hasKeyboardFocus);
}

void GUIStyle::Draw(Rect position, Ref<GUIContent> content, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
{
    Internal_Draw(position, content, isHover, isActive, on, hasKeyboardFocus);
}

void GUIStyle::Internal_Draw(Rect position, Ref<GUIContent> content, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
{
    InternalCall<icall::GUIStyle_Internal_Draw_Injected>()(this, ABI(position), content.Get(), isHover, isActive, on, hasKeyboardFocus);
}

void GUIStyle::Draw(Rect position, Ref<GUIContent> content, int32_t controlID)
{
    Draw(position, content, controlID, false);
}

void GUIStyle::Draw(Rect position, Ref<GUIContent> content, int32_t controlID, bool on)
{
    if (controlID == -1)
        Internal_Draw(position, content, false, false, on, false);
    else
        Internal_Draw2(position, content, controlID, on);
}

void GUIStyle::Internal_Draw2(Rect position, Ref<GUIContent> content, int32_t controlID, bool on)
{
    InternalCall<icall::GUIStyle_Internal_Draw2_Injected>()(this, ABI(position), content.Get(), controlID, on);
}

Color GUIStyle::CursorColor()
{
    Ref<GUISettings> settings = GUI::get_skin()->get_settings();
    const float period = settings->get_cursorFlashSpeed();
    const float elapsed = Time::get_realtimeSinceStartup() - InternalCall<icall::GUIStyle_Internal_GetCursorFlashOffset>()();
    if (period == 0 || std::fmod(elapsed, period) / period < 0.5f)
        return settings->cursorColor;
    return Color{0, 0, 0, 0};
}

void GUIStyle::DrawCursor(Rect position, Ref<GUIContent> content, int32_t characterIndex)
{
    if (Event::get_current()->get_type() != EventType::Repaint)
        return;
    Internal_DrawCursor(position, content, characterIndex, CursorColor());
}

void GUIStyle::Internal_DrawCursor(Rect position, Ref<GUIContent> content, int32_t characterIndex, Color cursorColor)
{
    InternalCall<icall::GUIStyle_Internal_DrawCursor_Injected>()(this, ABI(position), content.Get(), characterIndex,
                                                               reinterpret_cast<const icall::ColorABI*>(&cursorColor));
}

void GUIStyle::DrawWithTextSelection(Rect position, Ref<GUIContent> content, int32_t controlID, int32_t firstSelectedCharacter,
                                     int32_t lastSelectedCharacter)
{
    DrawWithTextSelection(position, content, controlID, firstSelectedCharacter, lastSelectedCharacter, false);
}

void GUIStyle::DrawWithTextSelection(Rect position, Ref<GUIContent> content, int32_t controlID, int32_t firstSelectedCharacter,
                                     int32_t lastSelectedCharacter, bool drawSelectionAsComposition)
{
    const bool isActive = controlID == GUIUtility::get_hotControl();
    const bool hasKeyboardFocus = controlID == GUIUtility::get_keyboardControl() && StaticsOf<GUIStyle>().drawKeyboardFocus;
    const Color selection = GUI::get_skin()->get_settings()->selectionColor;
    const Color cursor = CursorColor();
    const bool isHover = position.Contains(Event::get_current()->get_mousePosition());
    Internal_DrawWithTextSelection(position, content, isHover, isActive, false, hasKeyboardFocus, drawSelectionAsComposition, firstSelectedCharacter,
                                   lastSelectedCharacter, cursor, selection);
}

void GUIStyle::Internal_DrawWithTextSelection(Rect position, Ref<GUIContent> content, bool isHover, bool isActive, bool on, bool hasKeyboardFocus,
                                              bool drawSelectionAsComposition, int32_t firstSelectedCharacter, int32_t lastSelectedCharacter,
                                              Color cursorColor, Color selectionColor)
{
    InternalCall<icall::GUIStyle_Internal_DrawWithTextSelection_Injected>()(
        this, ABI(position), content.Get(), isHover, isActive, on, hasKeyboardFocus, drawSelectionAsComposition, firstSelectedCharacter,
        lastSelectedCharacter, reinterpret_cast<const icall::ColorABI*>(&cursorColor), reinterpret_cast<const icall::ColorABI*>(&selectionColor));
}

Vector2 GUIStyle::CalcSize(Ref<GUIContent> content)
{
    icall::Vector2ABI out{};
    InternalCall<icall::GUIStyle_Internal_CalcSize_Injected>()(this, content.Get(), &out);
    return std::bit_cast<Vector2>(out);
}

Vector2 GUIStyle::CalcSizeWithConstraints(Ref<GUIContent> content, Vector2 constraints)
{
    icall::Vector2ABI out{};
    InternalCall<icall::GUIStyle_Internal_CalcSizeWithConstraints_Injected>()(this, content.Get(), ABI(constraints), &out);
    return std::bit_cast<Vector2>(out);
}

float GUIStyle::CalcHeight(Ref<GUIContent> content, float width) { return InternalCall<icall::GUIStyle_Internal_CalcHeight>()(this, content.Get(), width); }

void GUIStyle::CalcMinMaxWidth(Ref<GUIContent> content, float& minWidth, float& maxWidth)
{
    icall::Vector2ABI out{};
    InternalCall<icall::GUIStyle_Internal_CalcMinMaxWidth_Injected>()(this, content.Get(), &out);
    minWidth = out.x;
    maxWidth = out.y;
}

Vector2 GUIStyle::GetCursorPixelPosition(Rect position, Ref<GUIContent> content, int32_t cursorStringIndex)
{
    icall::Vector2ABI out{};
    InternalCall<icall::GUIStyle_Internal_GetCursorPixelPosition_Injected>()(this, ABI(position), content.Get(), cursorStringIndex, &out);
    return std::bit_cast<Vector2>(out);
}

int32_t GUIStyle::GetCursorStringIndex(Rect position, Ref<GUIContent> content, Vector2 cursorPixelPosition)
{
    return InternalCall<icall::GUIStyle_Internal_GetCursorStringIndex_Injected>()(this, ABI(position), content.Get(), ABI(cursorPixelPosition));
}

void GUIStyle::SetMouseTooltip(Ref<System::String> tooltip, Rect screenRect)
{
    InternalCall<icall::GUIStyle_SetMouseTooltip_Injected>()(ManagedStringRef{tooltip.Get()}, reinterpret_cast<const icall::RectABI*>(&screenRect));
}

void GUIStyle::SetDefaultFont(Ref<System::Object> font) { InternalCall<icall::GUIStyle_SetDefaultFont>()(font.Get()); }

Ref<GUIStyle> GUIStyle::get_emptyStyle()
{
    Statics& statics = StaticsOf<GUIStyle>();
    if (statics.emptyStyle.Get() == nullptr)
        statics.emptyStyle = New<GUIStyle>();
    return statics.emptyStyle;
}

Ref<System::String> GUIStyle::ToString()
{
    return System::String::Concat(Str("GUIStyle '"), get_name(), Str("'"));
}

REDER_CLASS_BEGIN(GUIStyleState, "RederEngine", "GUIStyleState")
    REDER_FIELD_ACCESS(nativePtr, kFieldAssembly);
    REDER_FIELD_ACCESS(m_SourceStyle, kFieldAssembly);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(WrapNative);
    REDER_METHOD(set_textColor);
    REDER_METHOD(set_background);
    REDER_INTERNAL_CALL_SITE(icall::GUIStyleState_Init);
    REDER_INTERNAL_CALL_SITE(icall::GUIStyleState_Cleanup);
    REDER_INTERNAL_CALL_SITE(icall::GUIStyleState_set_textColor_Injected);
    REDER_INTERNAL_CALL_SITE(icall::GUIStyleState_set_background);
REDER_CLASS_END()

REDER_CLASS_BEGIN(GUIStyle, "RederEngine", "GUIStyle")
    REDER_STATICS();
    REDER_STATIC_FIELD(drawKeyboardFocus);
    REDER_STATIC_FIELD(emptyStyle);
    REDER_FIELD_ACCESS(nativePtr, kFieldAssembly);
    REDER_FIELD_ACCESS(m_Normal, kFieldAssembly);
    REDER_FIELD_ACCESS(m_Margin, kFieldAssembly);
    REDER_FIELD_ACCESS(m_Padding, kFieldAssembly);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_name);
    REDER_METHOD(get_font);
    REDER_METHOD(set_name);
    REDER_METHOD(get_normal);
    REDER_METHOD(get_margin);
    REDER_METHOD(get_padding);
    REDER_METHOD(get_imagePosition);
    REDER_METHOD(get_alignment);
    REDER_METHOD(set_alignment);
    REDER_METHOD(get_wordWrap);
    REDER_METHOD(get_contentOffset);
    REDER_METHOD(set_contentOffset);
    REDER_METHOD(set_Internal_clipOffset);
    REDER_METHOD(get_fixedWidth);
    REDER_METHOD(get_fixedHeight);
    REDER_METHOD(get_stretchWidth);
    REDER_METHOD(get_stretchHeight);
    REDER_METHOD(set_stretchHeight);
    REDER_METHOD(get_lineHeight);
    REDER_METHOD(get_heightDependsOnWidth);
    REDER_METHOD_SIGNATURE(Draw, void(Rect, bool, bool, bool, bool));
    REDER_METHOD_SIGNATURE(Draw, void(Rect, Ref<GUIContent>, bool, bool, bool, bool));
    REDER_METHOD_SIGNATURE(Draw, void(Rect, Ref<GUIContent>, int32_t));
    REDER_METHOD_SIGNATURE(Draw, void(Rect, Ref<GUIContent>, int32_t, bool));
    REDER_METHOD(DrawCursor);
    REDER_METHOD(CursorColor);
    REDER_METHOD_SIGNATURE(DrawWithTextSelection, void(Rect, Ref<GUIContent>, int32_t, int32_t, int32_t));
    REDER_METHOD_SIGNATURE(DrawWithTextSelection, void(Rect, Ref<GUIContent>, int32_t, int32_t, int32_t, bool));
    REDER_METHOD(CalcSize);
    REDER_METHOD(CalcSizeWithConstraints);
    REDER_METHOD(CalcHeight);
    REDER_METHOD(CalcMinMaxWidth);
    REDER_METHOD(GetCursorPixelPosition);
    REDER_METHOD(GetCursorStringIndex);
    REDER_METHOD(SetMouseTooltip);
    REDER_METHOD(SetDefaultFont);
    REDER_METHOD(get_emptyStyle);
    REDER_METHOD(ToString);
    REDER_INTERNAL_CALL_SITE(icall::GUIStyle_Internal_Create);
    REDER_INTERNAL_CALL_SITE(icall::GUIStyle_Internal_Destroy);
    REDER_INTERNAL_CALL_SITE(icall::GUIStyle_GetStyleStatePtr);
    REDER_INTERNAL_CALL_SITE(icall::GUIStyle_GetRectOffsetPtr);
    REDER_INTERNAL_CALL_SITE(icall::GUIStyle_get_name);
    REDER_INTERNAL_CALL_SITE(icall::GUIStyle_get_font);
    REDER_INTERNAL_CALL_SITE(icall::GUIStyle_set_name);
    REDER_INTERNAL_CALL_SITE(icall::GUIStyle_get_imagePosition);
    REDER_INTERNAL_CALL_SITE(icall::GUIStyle_get_alignment);
    REDER_INTERNAL_CALL_SITE(icall::GUIStyle_set_alignment);
    REDER_INTERNAL_CALL_SITE(icall::GUIStyle_get_wordWrap);
    REDER_INTERNAL_CALL_SITE(icall::GUIStyle_get_contentOffset_Injected);
    REDER_INTERNAL_CALL_SITE(icall::GUIStyle_set_contentOffset_Injected);
    REDER_INTERNAL_CALL_SITE(icall::GUIStyle_set_Internal_clipOffset_Injected);
    REDER_INTERNAL_CALL_SITE(icall::GUIStyle_get_fixedWidth);
    REDER_INTERNAL_CALL_SITE(icall::GUIStyle_get_fixedHeight);
    REDER_INTERNAL_CALL_SITE(icall::GUIStyle_get_stretchWidth);
    REDER_INTERNAL_CALL_SITE(icall::GUIStyle_get_stretchHeight);
    REDER_INTERNAL_CALL_SITE(icall::GUIStyle_set_stretchHeight);
    REDER_INTERNAL_CALL_SITE(icall::GUIStyle_Internal_GetLineHeight);
    REDER_INTERNAL_CALL_SITE(icall::GUIStyle_Internal_Draw_Injected);
    REDER_INTERNAL_CALL_SITE(icall::GUIStyle_Internal_Draw2_Injected);
    REDER_INTERNAL_CALL_SITE(icall::GUIStyle_Internal_CalcSize_Injected);
    REDER_INTERNAL_CALL_SITE(icall::GUIStyle_Internal_CalcSizeWithConstraints_Injected);
    REDER_INTERNAL_CALL_SITE(icall::GUIStyle_Internal_CalcHeight);
    REDER_INTERNAL_CALL_SITE(icall::GUIStyle_Internal_CalcMinMaxWidth_Injected);
    REDER_INTERNAL_CALL_SITE(icall::GUIStyle_Internal_GetCursorPixelPosition_Injected);
    REDER_INTERNAL_CALL_SITE(icall::GUIStyle_Internal_GetCursorStringIndex_Injected);
    REDER_INTERNAL_CALL_SITE(icall::GUIStyle_SetDefaultFont);
    REDER_INTERNAL_CALL_SITE(icall::GUIStyle_Internal_DrawCursor_Injected);
    REDER_INTERNAL_CALL_SITE(icall::GUIStyle_Internal_DrawWithTextSelection_Injected);
    REDER_INTERNAL_CALL_SITE(icall::GUIStyle_Internal_GetCursorFlashOffset);
REDER_CLASS_END()
} // namespace RederEngine
