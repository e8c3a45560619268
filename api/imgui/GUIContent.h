// RederEngine.GUIContent: what a control shows, a text, an image and a tooltip. The engine reads
// the three fields by name when a content crosses into native code. The statics are temporaries
// reused within one pass (cleared at its end) and the empty content that marks "no content".
#pragma once
#include "engine/scripting/runtime/ManagedException.h"
#include "api/core/Texture.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedObject.h"
#include "engine/scripting/runtime/ManagedString.h"

namespace RederEngine
{
class GUIContent final : public System::Object
{
    REDER_CLASS(GUIContent, System::Object);

    struct Statics
    {
        Ref<GUIContent> tempText;
        Ref<GUIContent> tempImage;
        Ref<GUIContent> tempTextImage;
        Ref<GUIContent> emptyContent;
        static void cctor(Statics& statics);
    };

    void ctor();
    void ctor(Ref<System::String> text);
    void ctor(Ref<System::String> text, Ref<Texture> image, Ref<System::String> tooltip);
    void ctor(Ref<GUIContent> source);

    Ref<System::String> get_text() { return m_Text; }
    void set_text(Ref<System::String> text) { m_Text = text; }
    void set_image(Ref<Texture> image) { m_Image = image; }
    Ref<System::String> get_tooltip() { return m_Tooltip; }
    void set_tooltip(Ref<System::String> tooltip) { m_Tooltip = tooltip; }

    static Ref<GUIContent> get_none();
    // The same object on every call, holding the text.
    static Ref<GUIContent> UseTemp(Ref<System::String> text);
    static void ClearTemps();
    // Null raises System.NullReferenceException.
    static Ref<System::Array<GUIContent>> FromTexts(Ref<System::Array<System::String>> texts);

    Ref<System::String> m_Text;
    Ref<Texture> m_Image;
    Ref<System::String> m_Tooltip;
};
} // namespace RederEngine
