#include "api/imgui/GUIContent.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedStatics.h"

namespace RederEngine
{
void GUIContent::Statics::cctor(Statics& statics)
{
    statics.s_Text = New<GUIContent>();
    statics.s_Image = New<GUIContent>();
    statics.s_TextImage = New<GUIContent>();
    statics.none = New<GUIContent>(Str(""));
}

void GUIContent::ctor()
{
    m_Text = Str("");
    m_Tooltip = Str("");
}

void GUIContent::ctor(Ref<System::String> text)
{
    ctor(text, Ref<Texture>(), Str(""));
}

void GUIContent::ctor(Ref<System::String> text, Ref<Texture> image, Ref<System::String> tooltip)
{
    m_Text = text;
    m_Image = image;
    m_Tooltip = tooltip;
}

void GUIContent::ctor(Ref<GUIContent> source)
{
    m_Text = source->m_Text;
    m_Image = source->m_Image;
    m_Tooltip = source->m_Tooltip;
}

Ref<GUIContent> GUIContent::get_none()
{
    return StaticsOf<GUIContent>().none;
}

Ref<GUIContent> GUIContent::UseTemp(Ref<System::String> text)
{
    Ref<GUIContent>& temp = StaticsOf<GUIContent>().s_Text;
    temp->m_Text = text;
    temp->m_Tooltip = Str("");
    return temp;
}

void GUIContent::ClearTemps()
{
    Statics& statics = StaticsOf<GUIContent>();
    statics.s_Text->m_Text = Ref<System::String>();
    statics.s_Text->m_Tooltip = Str("");
    statics.s_Image->m_Image = Ref<Texture>();
    statics.s_Image->m_Tooltip = Str("");
    statics.s_TextImage->m_Text = Ref<System::String>();
    statics.s_TextImage->m_Image = Ref<Texture>();
}

Ref<System::Array<GUIContent>> GUIContent::FromTexts(Ref<System::Array<System::String>> texts)
{
    Ref<System::Array<GUIContent>> contents = System::Array<GUIContent>::New(texts->get_Length());
    for (int32_t i = 0; i < texts->get_Length(); ++i)
        (*contents)[i] = New<GUIContent>((*texts)[i]);
    return contents;
}

REDER_CLASS_BEGIN(GUIContent, "RederEngine", "GUIContent")
    REDER_STATICS();
    REDER_STATIC_FIELD(s_Text);
    REDER_STATIC_FIELD(s_Image);
    REDER_STATIC_FIELD(s_TextImage);
    REDER_STATIC_FIELD(none);
    REDER_FIELD(m_Text);
    REDER_FIELD(m_Image);
    REDER_FIELD(m_Tooltip);
    REDER_CONSTRUCTOR(void());
    REDER_CONSTRUCTOR(void(Ref<System::String>));
    REDER_CONSTRUCTOR(void(Ref<System::String>, Ref<Texture>, Ref<System::String>));
    REDER_CONSTRUCTOR(void(Ref<GUIContent>));
    REDER_METHOD(get_text);
    REDER_METHOD(set_text);
    REDER_METHOD(set_image);
    REDER_METHOD(get_tooltip);
    REDER_METHOD(set_tooltip);
    REDER_METHOD(get_none);
    REDER_METHOD(UseTemp);
    REDER_METHOD(FromTexts);
    REDER_METHOD(ClearTemps);
REDER_CLASS_END()
} // namespace RederEngine
