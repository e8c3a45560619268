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
    wordOnDoubleClick = true;
    lineOnTripleClick = true;
    cursorColor = Color{1, 1, 1, 1};
    cursorFlashSpeed = -1;
    selectionColor = Color{0.5f, 0.5f, 1, 1};
}

float GUISettings::get_cursorFlashSpeed()
{
    return cursorFlashSpeed >= 0 ? cursorFlashSpeed : InternalCall<icall::GUISettings_Internal_GetCursorFlashSpeed>()();
}

void GUISkin::ctor()
{
    settings = New<GUISettings>();
    ScriptableObject::ctor();
    customStyles = System::Array<GUIStyle>::New(1);
}

Ref<GUIStyle>& GUISkin::m_Styles(int32_t slot)
{
    Ref<GUIStyle>* slots[kStyleCount] = {&boxStyle, &buttonStyle, &toggleStyle, &labelStyle, &textFieldStyle, &textAreaStyle, &windowStyle,
                                         &hSliderStyle, &hSliderThumbStyle, &vSliderStyle, &vSliderThumbStyle,
                                         &hScrollbarStyle, &hScrollbarThumbStyle, &hScrollbarLeftStyle,
                                         &hScrollbarRightStyle, &vScrollbarStyle, &vScrollbarThumbStyle,
                                         &vScrollbarUpStyle, &vScrollbarDownStyle, &scrollViewStyle};
    return *slots[slot];
}

void GUISkin::SetStyleSlot(int32_t slot, Ref<GUIStyle> style)
{
    m_Styles(slot) = style;
    Apply();
}

void GUISkin::set_customStyles(Ref<System::Array<GUIStyle>> styles)
{
    customStyles = styles;
    Apply();
}

void GUISkin::set_font(Ref<System::Object> value)
{
    font = value;
    if (Object::OperatorEquals(Ref<Object>(this), StaticsOf<GUISkin>().current))
        GUIStyle::SetDefaultFont(font);
    Apply();
}

void GUISkin::Apply()
{
    if (customStyles.Get() == nullptr)
        Debug::Log(Str("customStyles is null"));
    BuildStyleCache();
}

void GUISkin::BuildStyleCache()
{
    for (int32_t slot : kCreationOrder)
        if (m_Styles(slot).Get() == nullptr)
            m_Styles(slot) = New<GUIStyle>();
    styleCache = New<System::Collections::Generic::Dictionary<System::String, GUIStyle>>();
    for (int32_t slot : kCacheOrder)
    {
        styleCache->set_Item(Str(kStyleKeys[slot]).Get(), m_Styles(slot).Get());
        m_Styles(slot)->set_name(Str(kStyleKeys[slot]));
    }
    if (customStyles.Get() != nullptr)
        for (int32_t i = 0; i < customStyles->get_Length(); ++i)
            if (Ref<GUIStyle> style = (*customStyles)[i]; style.Get() != nullptr)
                styleCache->set_Item(KeyOf(style->get_name()).Get(), style.Get());
    Ref<GUIStyle> error = get_errorStyle();
    error->set_stretchHeight(true);
    error->get_normal()->set_textColor(Color{1, 0, 0, 1});
}

Ref<System::Collections::IEnumerator> GUISkin::EnumerateStyles()
{
    if (styleCache.Get() == nullptr)
        BuildStyleCache();
    for (auto entry : *styleCache)
        co_yield entry.value;
}

Ref<GUIStyle> GUISkin::LookupStyle(Ref<System::String> styleName)
{
    if (!Object::OperatorBool(Ref<Object>(this)))
    {
        Debug::LogError(Str("You cannot call StyleOrError on a destroyed GUISkin"));
        return Ref<GUIStyle>();
    }
    if (styleCache.Get() == nullptr)
        BuildStyleCache();
    Ref<GUIStyle> found;
    styleCache->TryGetValue(KeyOf(styleName).Get(), found);
    return found;
}

Ref<GUIStyle> GUISkin::StyleOrError(Ref<System::String> styleName)
{
    Ref<GUIStyle> style = LookupStyle(styleName);
    if (style.Get() != nullptr)
        return style;
    Ref<Event> current = Event::get_current();
    const std::string eventType = current.Get() != nullptr ? EventTypeName(current->get_type()) : "no event";
    const std::string name = styleName.Get() != nullptr ? styleName->ToUtf8() : "";
    Debug::LogWarning(Str(("Unable to find style '" + name + "' in skin '" + get_name()->ToUtf8() + "' " + eventType).c_str()));
    return get_errorStyle();
}

void GUISkin::MakeCurrent()
{
    StaticsOf<GUISkin>().current = Ref<GUISkin>(this);
    GUIStyle::SetDefaultFont(font);
    if (Ref<SkinChangedCallback> changed = StaticsOf<GUISkin>().skinChanged; changed.Get() != nullptr)
        changed->Invoke();
}

Ref<GUIStyle> GUISkin::get_errorStyle()
{
    Statics& statics = StaticsOf<GUISkin>();
    if (statics.errorStyle.Get() == nullptr)
    {
        statics.errorStyle = New<GUIStyle>();
        statics.errorStyle->set_name(Str("StyleNotFoundError"));
    }
    return statics.errorStyle;
}

void GUISkin::ForgetStatics()
{
    Statics& statics = StaticsOf<GUISkin>();
    statics.current = Ref<GUISkin>();
    statics.errorStyle = Ref<GUIStyle>();
}

REDER_CLASS_BEGIN(GUISettings, "RederEngine", "GUISettings")
    REDER_FIELD_ACCESS(wordOnDoubleClick, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(lineOnTripleClick, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(cursorColor, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(cursorFlashSpeed, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(selectionColor, kFieldPrivate).Attribute<SerializeField>();
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_cursorFlashSpeed);
    REDER_INTERNAL_CALL_SITE(icall::GUISettings_Internal_GetCursorFlashSpeed);
REDER_CLASS_END()

REDER_CLASS_BEGIN(GUISkin::SkinChangedCallback, "RederEngine", "SkinChangedCallback")
REDER_CLASS_END()

REDER_CLASS_BEGIN(GUISkin, "RederEngine", "GUISkin")
    REDER_NESTED(SkinChangedCallback);
    REDER_STATICS();
    REDER_STATIC_FIELD(current);
    REDER_STATIC_FIELD(errorStyle);
    REDER_STATIC_FIELD(skinChanged);
    REDER_FIELD_ACCESS(font, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(boxStyle, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(buttonStyle, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(toggleStyle, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(labelStyle, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(textFieldStyle, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(textAreaStyle, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(windowStyle, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(hSliderStyle, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(hSliderThumbStyle, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(vSliderStyle, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(vSliderThumbStyle, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(hScrollbarStyle, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(hScrollbarThumbStyle, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(hScrollbarLeftStyle, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(hScrollbarRightStyle, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(vScrollbarStyle, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(vScrollbarThumbStyle, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(vScrollbarUpStyle, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(vScrollbarDownStyle, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(scrollViewStyle, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(customStyles, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(settings, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(styleCache, kFieldPrivate).Attribute<System::NonSerializedAttribute>();
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(OnEnable);
    REDER_METHOD(EnumerateStyles);
    REDER_METHOD(Apply);
    REDER_METHOD(GetStyleSlot);
    REDER_METHOD(SetStyleSlot);
    REDER_METHOD(get_customStyles);
    REDER_METHOD(set_customStyles);
    REDER_METHOD(get_font);
    REDER_METHOD(set_font);
    REDER_METHOD(get_settings);
    REDER_METHOD(LookupStyle);
    REDER_METHOD(StyleOrError);
    REDER_METHOD(MakeCurrent);
    REDER_METHOD(get_errorStyle);
    REDER_METHOD(ForgetStatics);
REDER_CLASS_END()
} // namespace RederEngine
