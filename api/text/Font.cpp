#include "api/text/Font.h"

#include "api/core/DelegateField.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/ui/bindings/TextABI.h"

namespace RederEngine
{
static_assert(sizeof(CharacterInfo) == sizeof(icall::CharacterInfoABI) && offsetof(CharacterInfo, flipped) == offsetof(icall::CharacterInfoABI, flipped));

void Font::ctor() { Internal_CreateFont(this, nullptr); }

void Font::Internal_CreateFont(Ref<Font> font, Ref<System::String> name)
{
    InternalCall<icall::Font_Internal_CreateFont>()(font.Get(), ManagedStringRef{name.Get()});
}

Ref<Material> Font::get_material() { return static_cast<Material*>(InternalCall<icall::Font_get_material>()(this)); }
bool Font::get_dynamic() { return InternalCall<icall::Font_get_dynamic>()(this); }
int32_t Font::get_fontSize() { return InternalCall<icall::Font_get_fontSize>()(this); }
int32_t Font::get_lineHeight() { return InternalCall<icall::Font_get_lineHeight>()(this); }
bool Font::HasCharacter(int32_t code) { return InternalCall<icall::Font_HasCharacter>()(this, code); }

bool Font::GetCharacterInfo(char16_t c, CharacterInfo& info, int32_t size, FontStyle style)
{
    return InternalCall<icall::Font_GetCharacterInfo>()(this, c, reinterpret_cast<icall::CharacterInfoABI*>(&info), size, int32_t(style));
}

void Font::add_fontTextureRebuilt(Ref<RebuiltHandler> handler) { ExchangeDelegateField(StaticsOf<Font>().fontTextureRebuilt, handler, true); }
void Font::remove_fontTextureRebuilt(Ref<RebuiltHandler> handler) { ExchangeDelegateField(StaticsOf<Font>().fontTextureRebuilt, handler, false); }

void Font::InvokeTextureRebuilt_Internal(Ref<Font> font)
{
    if (Ref<RebuiltHandler> handler = StaticsOf<Font>().fontTextureRebuilt; handler.Get())
        handler->Invoke(font);
    if (Ref<TextureRebuiltCallback> callback = font->m_TextureRebuiltCallback; callback.Get())
        callback->Invoke();
}

REDER_CLASS_BEGIN(Font::TextureRebuiltCallback, "RederEngine", "TextureRebuiltCallback")
    REDER_METHOD(Invoke);
REDER_CLASS_END()

namespace
{
using HasCharacterOfChar = bool(char16_t);
using HasCharacterOfCode = bool(int32_t);
using InfoWithSize = bool(char16_t, CharacterInfo&, int32_t, FontStyle);
using InfoPlain = bool(char16_t, CharacterInfo&);
} // namespace

REDER_CLASS_BEGIN(Font, "RederEngine", "Font")
    REDER_NESTED(TextureRebuiltCallback);
    REDER_CONSTRUCTOR(void());
    REDER_FIELD(m_TextureRebuiltCallback);
    REDER_STATICS();
    REDER_STATIC_FIELD(fontTextureRebuilt);
    REDER_METHOD(get_material);
    REDER_METHOD(get_dynamic);
    REDER_METHOD(get_fontSize);
    REDER_METHOD(get_lineHeight);
    REDER_METHOD_SIGNATURE(HasCharacter, HasCharacterOfChar);
    REDER_METHOD_SIGNATURE(HasCharacter, HasCharacterOfCode);
    REDER_METHOD_SIGNATURE(GetCharacterInfo, InfoWithSize);
    REDER_METHOD_SIGNATURE(GetCharacterInfo, InfoPlain);
    REDER_METHOD(add_fontTextureRebuilt);
    REDER_METHOD(remove_fontTextureRebuilt);
    REDER_METHOD(InvokeTextureRebuilt_Internal);
    REDER_METHOD(Internal_CreateFont);
    REDER_INTERNAL_CALL_SITE(icall::Font_get_material);
    REDER_INTERNAL_CALL_SITE(icall::Font_get_dynamic);
    REDER_INTERNAL_CALL_SITE(icall::Font_get_fontSize);
    REDER_INTERNAL_CALL_SITE(icall::Font_get_lineHeight);
    REDER_INTERNAL_CALL_SITE(icall::Font_HasCharacter);
    REDER_INTERNAL_CALL_SITE(icall::Font_Internal_CreateFont);
    REDER_INTERNAL_CALL_SITE(icall::Font_GetCharacterInfo);
REDER_CLASS_END()
} // namespace RederEngine

REDER_VALUE_TYPE_BEGIN(RederEngine::FontStyle, "RederEngine", "FontStyle")
    REDER_ENUM_VALUE(Normal);
    REDER_ENUM_VALUE(Bold);
    REDER_ENUM_VALUE(Italic);
    REDER_ENUM_VALUE(BoldAndItalic);
REDER_VALUE_TYPE_END()
