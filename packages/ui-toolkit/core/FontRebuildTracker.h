// RederEngine.UI.FontRebuildTracker: tells every enabled UI text of a dynamic font when that
// font's glyph texture was rebuilt, so that it lays its glyphs out again. It listens to the fonts'
// texture-rebuilt event exactly while it tracks a text.
#pragma once
#include "api/text/Font.h"
#include "engine/scripting/runtime/ManagedDictionary.h"
#include "engine/scripting/runtime/ManagedHashSet.h"

namespace RederEngine::UI
{
class Text;

class FontRebuildTracker final : public System::Object
{
    REDER_CLASS(FontRebuildTracker, System::Object);
    using TextSet = System::Collections::Generic::HashSet<Text>;
    using TextsByFont = System::Collections::Generic::Dictionary<Font, TextSet>;

    struct Statics
    {
        Ref<TextsByFont> s_Tracked;
        Ref<Font::RebuiltHandler> s_Handler;
        static void cctor(Statics& statics);
    };

    // A text without a live font is neither tracked nor untracked.
    static void Track(Ref<Text> text);
    static void Untrack(Ref<Text> text);
    static void OnFontTextureRebuilt(Ref<Font> font);
};
} // namespace RederEngine::UI
