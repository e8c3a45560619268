// TextMeshLayout: measures and word-wraps the text of a world text mesh from each glyph's advance,
// so that labels can be sized, boxed and broken into lines. Widths count in font units; a mesh's
// world size is its font-unit size divided by ten times the font scale. Main thread only: Wrap
// reuses one shared builder.
#pragma once
#include "api/core/math/Vector2.h"
#include "engine/scripting/runtime/ManagedStringBuilder.h"

namespace RederEngine
{
class Font;
class TextMesh;
} // namespace RederEngine

class TextMeshLayout final : public System::Object
{
    REDER_CLASS(TextMeshLayout, System::Object);
    struct Statics
    {
        Ref<System::Text::StringBuilder> builder;
        static void cctor(Statics& statics);
    };

    // A dynamic font's own size over fontSize; 1 for a bitmap font, or for a size of 0 or less
    // (a mesh's "use the font's size").
    static float FontScale(Ref<RederEngine::Font> font, float fontSize);
    // World width and height; an empty text is one line high, any other text one line higher
    // than its line count. Trailing spaces of a line do not count.
    static RederEngine::Vector2 MeasureText(Ref<RederEngine::TextMesh> textMesh);
    // The widest line in font units over the font scale; spaces count, missing glyphs add nothing.
    static float MeasureWidth(Ref<System::String> text, Ref<RederEngine::Font> font, float fontSize);
    static float TextWidth(Ref<RederEngine::TextMesh> textMesh);
    // Breaks at the last space of a line that grows wider than maxWidth (dropping the space), or
    // before the overflowing glyph when the line has no space; existing newlines stay.
    static Ref<System::String> Wrap(Ref<System::String> text, Ref<RederEngine::Font> font, float maxWidth);
    // width is in world units.
    static void WrapTextMesh(Ref<RederEngine::TextMesh> textMesh, Ref<System::String> text, float width);
    static bool IsNewline(char16_t c) { return c == 10; }
    static bool IsSpace(char16_t c) { return c == 32; }
};
