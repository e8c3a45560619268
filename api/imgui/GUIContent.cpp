#include "api/imgui/GUIContent.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedStatics.h"

namespace RederEngine
{
void GUIContent::Statics::cctor(Statics& statics)
{
    statics.tempText = New<GUIContent>();
    statics.tempImage = New<GUIContent>();
    statics.tempTextImage = New<GUIContent>();
    statics.emptyContent = New<GUIContent>(Str(""));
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
    return StaticsOf<GUIContent>().emptyContent;
}

Ref<GUIContent> GUIContent::UseTemp(Ref<System::String> text)
{
    Ref<GUIContent>& temp = StaticsOf<GUIContent>().tempText;
    temp->m_Text = text;
    temp->m_Tooltip = Str("");
    return temp;
}

void GUIContent::ClearTemps()
{
    Statics& statics = StaticsOf<GUIContent>();
    statics.tempText->m_Text = Ref<System::String>();
    statics.tempText->m_Tooltip = Str("");
    statics.tempImage->m_Image = Ref<Texture>();
    statics.tempImage->m_Tooltip = Str("");
    statics.tempTextImage->m_Text = Ref<System::String>();
    statics.tempTextImage->m_Image = Ref<Texture>();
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
    REDER_STATIC_FIELD(tempText);
    REDER_STATIC_FIELD(tempImage);
    REDER_STATIC_FIELD(tempTextImage);
    REDER_STATIC_FIELD(emptyContent);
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
