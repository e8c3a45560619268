#include "api/text/TextMesh.h"

#include <bit>
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/ui/bindings/TextABI.h"

namespace RederEngine
{
Ref<System::String> TextMesh::get_text() { return InternalCall<icall::TextMesh_get_text>()(this); }
void TextMesh::set_text(Ref<System::String> value) { InternalCall<icall::TextMesh_set_text>()(this, ManagedStringRef{value.Get()}); }
Ref<Font> TextMesh::get_font() { return static_cast<Font*>(InternalCall<icall::TextMesh_get_font>()(this)); }
int32_t TextMesh::get_fontSize() { return InternalCall<icall::TextMesh_get_fontSize>()(this); }
void TextMesh::set_fontSize(int32_t value) { InternalCall<icall::TextMesh_set_fontSize>()(this, value); }

Color TextMesh::get_color()
{
    icall::ColorABI result{};
    InternalCall<icall::TextMesh_get_color_Injected>()(this, &result);
    return std::bit_cast<Color>(result);
}

void TextMesh::set_color(Color value)
{
    const icall::ColorABI argument = std::bit_cast<icall::ColorABI>(value);
    InternalCall<icall::TextMesh_set_color_Injected>()(this, &argument);
}

REDER_CLASS_BEGIN(TextMesh, "RederEngine", "TextMesh")
    REDER_METHOD(get_text);
    REDER_METHOD(set_text);
    REDER_METHOD(get_font);
    REDER_METHOD(get_fontSize);
    REDER_METHOD(set_fontSize);
    REDER_METHOD(get_color);
    REDER_METHOD(set_color);
    REDER_INTERNAL_CALL_SITE(icall::TextMesh_get_text);
    REDER_INTERNAL_CALL_SITE(icall::TextMesh_set_text);
    REDER_INTERNAL_CALL_SITE(icall::TextMesh_get_font);
    REDER_INTERNAL_CALL_SITE(icall::TextMesh_get_fontSize);
    REDER_INTERNAL_CALL_SITE(icall::TextMesh_set_fontSize);
    REDER_INTERNAL_CALL_SITE(icall::TextMesh_get_color_Injected);
    REDER_INTERNAL_CALL_SITE(icall::TextMesh_set_color_Injected);
REDER_CLASS_END()

REDER_CLASS_BEGIN(GUIText, "RederEngine", "GUIText")
REDER_CLASS_END()
} // namespace RederEngine
