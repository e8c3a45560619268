#include "game/presentation/screens/TextMeshLayout.h"

#include <algorithm>
#include "api/core/CharacterInfo.h"
#include "api/text/Font.h"
#include "api/text/TextMesh.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedStatics.h"

namespace
{
using RederEngine::CharacterInfo;
using RederEngine::Font;

// Measuring and wrapping ignore whether a lookup found the glyph: a missing glyph advances by the
// last glyph found in the same text (0 before any).
class GlyphAdvances
{
public:
    explicit GlyphAdvances(Ref<Font> font) : m_Font(font) {}
    int32_t Of(char16_t c)
    {
        CharacterInfo found{};
        if (m_Font->GetCharacterInfo(c, found, 0, RederEngine::FontStyle::Normal))
            m_Last = found;
        return m_Last.get_advance();
    }

private:
    Ref<Font> m_Font;
    CharacterInfo m_Last{};
};
} // namespace

void TextMeshLayout::Statics::cctor(Statics& statics) { statics.builder = New<System::Text::StringBuilder>(); }

float TextMeshLayout::FontScale(Ref<Font> font, float fontSize)
{
    if (!font->get_dynamic() || fontSize <= 0.0f)
        return 1.0f;
    return float(font->get_fontSize()) / fontSize;
}

RederEngine::Vector2 TextMeshLayout::MeasureText(Ref<RederEngine::TextMesh> textMesh)
{
    Ref<Font> font = textMesh->get_font();
    Ref<System::String> text = textMesh->get_text();
    int32_t width = 0;
    int32_t lines = 1;
    if (!System::String::IsNullOrEmpty(text))
    {
        GlyphAdvances advances(font);
        lines = 2;
        int32_t line = 0, pending = 0, widest = 0;
        for (int32_t i = 0; i < text->get_Length(); ++i)
        {
            const char16_t c = text->get_Chars(i);
            if (IsNewline(c))
            {
                ++lines;
                widest = std::max(widest, line);
                line = 0;
                pending = 0;
                continue;
            }
            const int32_t advance = advances.Of(c);
            if (IsSpace(c))
                pending += advance;
            else
            {
                line = pending + (line + advance);
                pending = 0;
            }
        }
        width = std::max(widest, line);
    }
    const int32_t height = font->get_lineHeight() * lines;
    const float divisor = FontScale(font, float(textMesh->get_fontSize())) * 10.0f;
    return {float(width) / divisor, float(height) / divisor};
}

float TextMeshLayout::MeasureWidth(Ref<System::String> text, Ref<Font> font, float fontSize)
{
    int32_t line = 0, widest = 0;
    for (int32_t i = 0; i < text->get_Length(); ++i)
    {
        const char16_t c = text->get_Chars(i);
        if (IsNewline(c))
        {
            widest = std::max(line, widest);
            line = 0;
            continue;
        }
        CharacterInfo info{};
        if (font->GetCharacterInfo(c, info, 0, RederEngine::FontStyle::Normal))
            line += info.get_advance();
    }
    return float(std::max(line, widest)) / FontScale(font, fontSize);
}

float TextMeshLayout::TextWidth(Ref<RederEngine::TextMesh> textMesh)
{
    return MeasureWidth(textMesh->get_text(), textMesh->get_font(), float(textMesh->get_fontSize())) * 0.1f;
}

Ref<System::String> TextMeshLayout::Wrap(Ref<System::String> text, Ref<Font> font, float maxWidth)
{
    Ref<System::Text::StringBuilder> builder = StaticsOf<TextMeshLayout>().builder;
    builder->Clear();
    GlyphAdvances advances(font);
    int32_t start = 0, breakAt = 0, width = 0, widthAtBreak = 0;
    for (int32_t i = 0; i < text->get_Length(); ++i)
    {
        const char16_t c = text->get_Chars(i);
        const int32_t advance = advances.Of(c);
        if (IsSpace(c))
        {
            width += advance;
            breakAt = i;
            widthAtBreak = width;
            continue;
        }
        if (IsNewline(c))
        {
            // The newline starts the next piece.
            builder->Append(text, start, i - start);
            start = breakAt = i;
            width = widthAtBreak = 0;
            continue;
        }
        width += advance;
        if (float(width) <= maxWidth)
            continue;
        if (breakAt == start)
        {
            builder->Append(text, start, i - start);
            width = advance;
            breakAt = i;
        }
        else
        {
            builder->Append(text, start, breakAt - start);
            breakAt += 1;
            width -= widthAtBreak;
        }
        builder->Append(u'\n');
        widthAtBreak = 0;
        start = breakAt;
    }
    builder->Append(text, start, text->get_Length() - start);
    return builder->ToString();
}

void TextMeshLayout::WrapTextMesh(Ref<RederEngine::TextMesh> textMesh, Ref<System::String> text, float width)
{
    Ref<Font> font = textMesh->get_font();
    textMesh->set_text(Wrap(text, font, FontScale(font, float(textMesh->get_fontSize())) * 10.0f * width));
}

REDER_CLASS_BEGIN(TextMeshLayout, "", "TextMeshLayout")
    REDER_STATICS();
    REDER_STATIC_FIELD(builder);
    REDER_METHOD(FontScale);
    REDER_METHOD(MeasureText);
    REDER_METHOD(MeasureWidth);
    REDER_METHOD(TextWidth);
    REDER_METHOD(Wrap);
    REDER_METHOD(WrapTextMesh);
    REDER_METHOD(IsNewline);
    REDER_METHOD(IsSpace);
REDER_CLASS_END()
