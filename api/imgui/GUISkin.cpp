#include "api/imgui/GUISkin.h"

#include "api/core/Debug.h"
#include "api/core/SerializationAttributes.h"
#include "api/imgui/Event.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/ui/imgui/bindings/IMGUIABI.h"

namespace RederEngine
{
const char* const GUISkin::kStyleKeys[kStyleCount] = {
    "box", "button", "toggle", "label", "textfield", "textarea", "window", "horizontalslider", "horizontalsliderthumb", "verticalslider",
    "verticalsliderthumb", "horizontalscrollbar", "horizontalscrollbarthumb", "horizontalscrollbarleftbutton", "horizontalscrollbarrightbutton",
    "verticalscrollbar", "verticalscrollbarthumb", "verticalscrollbarupbutton", "verticalscrollbardownbutton", "scrollview",
};

namespace
{
// Slots made first when missing, then the rest in field order.
constexpr int32_t kCreationOrder[GUISkin::kStyleCount] = {0, 1, 2, 3, 6, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
// The cache is filled box, button, toggle, label, window, then the rest.
constexpr int32_t kCacheOrder[GUISkin::kStyleCount] = {0, 1, 2, 3, 6, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};

Ref<System::String> KeyOf(const Ref<System::String>& name)
{
    return name.Get() != nullptr ? name->ToLowerInvariant() : Str("");
}
} // namespace

void GUISettings::ctor()
{
    m_DoubleClickSelectsWord = true;
    m_TripleClickSelectsLine = true;
    m_CursorColor = Color{1, 1, 1, 1};
    m_CursorFlashSpeed = -1;
    m_SelectionColor = Color{0.5f, 0.5f, 1, 1};
}

float GUISettings::get_cursorFlashSpeed()
{
    return m_CursorFlashSpeed >= 0 ? m_CursorFlashSpeed : InternalCall<icall::GUISettings_Internal_GetCursorFlashSpeed>()();
}

void GUISkin::ctor()
{
    m_Settings = New<GUISettings>();
    ScriptableObject::ctor();
    m_CustomStyles = System::Array<GUIStyle>::New(1);
}

Ref<GUIStyle>& GUISkin::m_Styles(int32_t slot)
{
    Ref<GUIStyle>* slots[kStyleCount] = {&m_box, &m_button, &m_toggle, &m_label, &m_textField, &m_textArea, &m_window,
                                         &m_horizontalSlider, &m_horizontalSliderThumb, &m_verticalSlider, &m_verticalSliderThumb,
                                         &m_horizontalScrollbar, &m_horizontalScrollbarThumb, &m_horizontalScrollbarLeftButton,
                                         &m_horizontalScrollbarRightButton, &m_verticalScrollbar, &m_verticalScrollbarThumb,
                                         &m_verticalScrollbarUpButton, &m_verticalScrollbarDownButton, &m_ScrollView};
    return *slots[slot];
}

void GUISkin::SetStyleSlot(int32_t slot, Ref<GUIStyle> style)
{
    m_Styles(slot) = style;
    Apply();
}

void GUISkin::set_customStyles(Ref<System::Array<GUIStyle>> styles)
{
    m_CustomStyles = styles;
    Apply();
}

void GUISkin::set_font(Ref<System::Object> font)
{
    m_Font = font;
    if (Object::OperatorEquals(Ref<Object>(this), StaticsOf<GUISkin>().current))
        GUIStyle::SetDefaultFont(font);
    Apply();
}

void GUISkin::Apply()
{
    if (m_CustomStyles.Get() == nullptr)
        Debug::Log(Str("customStyles is null"));
    BuildStyleCache();
}

void GUISkin::BuildStyleCache()
{
    for (int32_t slot : kCreationOrder)
        if (m_Styles(slot).Get() == nullptr)
            m_Styles(slot) = New<GUIStyle>();
    m_Styles_Cache = New<System::Collections::Generic::Dictionary<System::String, GUIStyle>>();
    for (int32_t slot : kCacheOrder)
    {
        m_Styles_Cache->set_Item(Str(kStyleKeys[slot]).Get(), m_Styles(slot).Get());
        m_Styles(slot)->set_name(Str(kStyleKeys[slot]));
    }
    if (m_CustomStyles.Get() != nullptr)
        for (int32_t i = 0; i < m_CustomStyles->get_Length(); ++i)
            if (Ref<GUIStyle> style = (*m_CustomStyles)[i]; style.Get() != nullptr)
                m_Styles_Cache->set_Item(KeyOf(style->get_name()).Get(), style.Get());
    Ref<GUIStyle> error = get_error();
    error->set_stretchHeight(true);
    error->get_normal()->set_textColor(Color{1, 0, 0, 1});
}

Ref<GUIStyle> GUISkin::FindStyle(Ref<System::String> styleName)
{
    if (!Object::OperatorBool(Ref<Object>(this)))
    {
        Debug::LogError(Str("You cannot call GetStyle on a destroyed GUISkin"));
        return Ref<GUIStyle>();
    }
    if (m_Styles_Cache.Get() == nullptr)
        BuildStyleCache();
    Ref<GUIStyle> found;
    m_Styles_Cache->TryGetValue(KeyOf(styleName).Get(), found);
    return found;
}

Ref<GUIStyle> GUISkin::GetStyle(Ref<System::String> styleName)
{
    Ref<GUIStyle> style = FindStyle(styleName);
    if (style.Get() != nullptr)
        return style;
    Ref<Event> current = Event::get_current();
    const std::string eventType = current.Get() != nullptr ? std::to_string(int32_t(current->get_type())) : "no event";
    const std::string name = styleName.Get() != nullptr ? styleName->ToUtf8() : "";
    Debug::LogWarning(Str(("Unable to find style '" + name + "' in skin '" + get_name()->ToUtf8() + "' " + eventType).c_str()));
    return get_error();
}

void GUISkin::MakeCurrent()
{
    StaticsOf<GUISkin>().current = Ref<GUISkin>(this);
    GUIStyle::SetDefaultFont(m_Font);
}

Ref<GUIStyle> GUISkin::get_error()
{
    Statics& statics = StaticsOf<GUISkin>();
    if (statics.ms_Error.Get() == nullptr)
    {
        statics.ms_Error = New<GUIStyle>();
        statics.ms_Error->set_name(Str("StyleNotFoundError"));
    }
    return statics.ms_Error;
}

void GUISkin::CleanupRoots()
{
    Statics& statics = StaticsOf<GUISkin>();
    statics.current = Ref<GUISkin>();
    statics.ms_Error = Ref<GUIStyle>();
}

REDER_CLASS_BEGIN(GUISettings, "RederEngine", "GUISettings")
    REDER_FIELD_ACCESS(m_DoubleClickSelectsWord, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_TripleClickSelectsLine, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_CursorColor, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_CursorFlashSpeed, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_SelectionColor, kFieldPrivate).Attribute<SerializeField>();
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_cursorFlashSpeed);
    REDER_INTERNAL_CALL_SITE(icall::GUISettings_Internal_GetCursorFlashSpeed);
REDER_CLASS_END()

REDER_CLASS_BEGIN(GUISkin, "RederEngine", "GUISkin")
    REDER_STATICS();
    REDER_STATIC_FIELD(current);
    REDER_STATIC_FIELD(ms_Error);
    REDER_FIELD_ACCESS(m_Font, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_box, kFieldPrivate);
    REDER_FIELD_ACCESS(m_button, kFieldPrivate);
    REDER_FIELD_ACCESS(m_toggle, kFieldPrivate);
    REDER_FIELD_ACCESS(m_label, kFieldPrivate);
    REDER_FIELD_ACCESS(m_textField, kFieldPrivate);
    REDER_FIELD_ACCESS(m_textArea, kFieldPrivate);
    REDER_FIELD_ACCESS(m_window, kFieldPrivate);
    REDER_FIELD_ACCESS(m_horizontalSlider, kFieldPrivate);
    REDER_FIELD_ACCESS(m_horizontalSliderThumb, kFieldPrivate);
    REDER_FIELD_ACCESS(m_verticalSlider, kFieldPrivate);
    REDER_FIELD_ACCESS(m_verticalSliderThumb, kFieldPrivate);
    REDER_FIELD_ACCESS(m_horizontalScrollbar, kFieldPrivate);
    REDER_FIELD_ACCESS(m_horizontalScrollbarThumb, kFieldPrivate);
    REDER_FIELD_ACCESS(m_horizontalScrollbarLeftButton, kFieldPrivate);
    REDER_FIELD_ACCESS(m_horizontalScrollbarRightButton, kFieldPrivate);
    REDER_FIELD_ACCESS(m_verticalScrollbar, kFieldPrivate);
    REDER_FIELD_ACCESS(m_verticalScrollbarThumb, kFieldPrivate);
    REDER_FIELD_ACCESS(m_verticalScrollbarUpButton, kFieldPrivate);
    REDER_FIELD_ACCESS(m_verticalScrollbarDownButton, kFieldPrivate);
    REDER_FIELD_ACCESS(m_ScrollView, kFieldPrivate);
    REDER_FIELD_ACCESS(m_CustomStyles, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_Settings, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_Styles_Cache, kFieldPrivate).Attribute<System::NonSerializedAttribute>();
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(OnEnable);
    REDER_METHOD(Apply);
    REDER_METHOD(GetStyleSlot);
    REDER_METHOD(SetStyleSlot);
    REDER_METHOD(get_customStyles);
    REDER_METHOD(set_customStyles);
    REDER_METHOD(get_font);
    REDER_METHOD(set_font);
    REDER_METHOD(get_settings);
    REDER_METHOD(FindStyle);
    REDER_METHOD(GetStyle);
    REDER_METHOD(MakeCurrent);
    REDER_METHOD(get_error);
    REDER_METHOD(CleanupRoots);
REDER_CLASS_END()
} // namespace RederEngine
