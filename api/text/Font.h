// RederEngine.Font: a font asset as scripts see it, and the static texture-rebuilt event the engine
// raises after a dynamic font's glyph texture was rebuilt (glyph UVs laid out before are stale).
#pragma once
#include <cstdint>
#include "api/core/CharacterInfo.h"
#include "api/core/Material.h"
#include "api/core/Object.h"
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"

namespace RederEngine
{
enum class FontStyle : int32_t
{
    Normal = 0,
    Bold = 1,
    Italic = 2,
    BoldAndItalic = 3,
};

class Font final : public Object
{
    REDER_CLASS(Font, Object);

    class TextureRebuiltCallback final : public DelegateOf<TextureRebuiltCallback, void()>
    {
        REDER_CLASS(TextureRebuiltCallback, System::MulticastDelegate);
    };
    using RebuiltHandler = System::ActionOf<Font>;

    struct Statics
    {
        Ref<RebuiltHandler> fontTextureRebuilt;
    };

    void ctor();
    Ref<TextureRebuiltCallback> m_TextureRebuiltCallback;

    Ref<Material> get_material();
    bool get_dynamic();
    int32_t get_fontSize();
    int32_t get_lineHeight();
    bool HasCharacter(char16_t c) { return HasCharacter(int32_t(c)); }
    bool HasCharacter(int32_t code);
    bool GetCharacterInfo(char16_t c, CharacterInfo& info, int32_t size, FontStyle style);
    bool GetCharacterInfo(char16_t c, CharacterInfo& info) { return GetCharacterInfo(c, info, 0, FontStyle::Normal); }

    // System.InvalidCastException for a handler of another delegate type; the event is unchanged.
    static void add_fontTextureRebuilt(Ref<RebuiltHandler> handler);
    static void remove_fontTextureRebuilt(Ref<RebuiltHandler> handler);
    // Called by the engine: the event's handlers with the font, then the font's own callback.
    static void InvokeTextureRebuilt_Internal(Ref<Font> font);

    static void Internal_CreateFont(Ref<Font> font, Ref<System::String> name);
};
} // namespace RederEngine

REDER_ENUM(RederEngine::FontStyle);
