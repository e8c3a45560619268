#include "api/text/TextGenerator.h"

#include <bit>
#include "api/core/Debug.h"
#include "api/core/math/Mathf.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/ui/bindings/TextABI.h"

namespace RederEngine
{
static_assert(sizeof(UICharInfo) == 12 && sizeof(UILineInfo) == 16);
static_assert(sizeof(Color) == sizeof(icall::ColorABI) && sizeof(Rect) == sizeof(icall::RectABI));

namespace
{
constexpr uint32_t kSizeOverrideFlag = 1, kStyleOverrideFlag = 2, kNoFontFlag = 4;

bool NearlyEqual(Vector2 a, Vector2 b) { return Mathf::NearlyEqual(a.x, b.x) && Mathf::NearlyEqual(a.y, b.y); }
bool NearlyEqual(Color a, Color b)
{
    return Mathf::NearlyEqual(a.r, b.r) && Mathf::NearlyEqual(a.g, b.g) && Mathf::NearlyEqual(a.b, b.b) && Mathf::NearlyEqual(a.a, b.a);
}

Ref<System::Array<System::Object>> Args(const Ref<System::String>& name)
{
    Ref<System::Array<System::Object>> args = System::Array<System::Object>::New(1);
    (*args)[0] = name;
    return args;
}

void WarnAbout(const char* format, const Ref<Font>& font)
{
    if (font.Get() != nullptr)
        Debug::LogWarning(System::String::Format(Str(format), font->get_name()), font);
    else
        Debug::LogWarning(System::String::Format(Str(format), Str("(none)")));
}
} // namespace

bool TextGenerationSettings::Equals(TextGenerationSettings other) const
{
    return NearlyEqual(color, other.color) && fontSize == other.fontSize && Mathf::NearlyEqual(scaleFactor, other.scaleFactor) &&
           bestFitMinSize == other.bestFitMinSize && bestFitMaxSize == other.bestFitMaxSize && Mathf::NearlyEqual(lineSpacing, other.lineSpacing) &&
           fontStyle == other.fontStyle && richText == other.richText && anchor == other.anchor && alignByGlyphs == other.alignByGlyphs &&
           bestFit == other.bestFit && updateBounds == other.updateBounds && horizontalOverflow == other.horizontalOverflow &&
           verticalOverflow == other.verticalOverflow && NearlyEqual(extents, other.extents) && NearlyEqual(pivot, other.pivot) &&
           Object::OperatorEquals(font, other.font);
}

void TextGenerator::ctor() { ctor(50); }

void TextGenerator::ctor(int32_t capacity)
{
    m_NativeGenerator = InternalCall<icall::TextGenerator_Internal_Create>()();
    m_Vertices = New<List<UIVertex>>((capacity + 1) * 4);
    m_Characters = New<List<UICharInfo>>(capacity + 1);
    m_Lines = New<List<UILineInfo>>(20);
}

void TextGenerator::Finalize()
{
    Dispose();
}

void TextGenerator::Dispose()
{
    if (m_NativeGenerator == nullptr)
        return;
    InternalCall<icall::TextGenerator_Internal_Destroy>()(m_NativeGenerator);
    m_NativeGenerator = nullptr;
}

TextGenerationSettings TextGenerator::SanitizeSettings(TextGenerationSettings settings)
{
    if (settings.font.Get() != nullptr && settings.font->get_dynamic())
        return settings;
    if (settings.fontSize != 0 || settings.fontStyle != FontStyle::Normal)
    {
        WarnAbout("Font size and style overrides are only supported for dynamic fonts; the font {0} is not one, so they are ignored.", settings.font);
        settings.fontSize = 0;
        settings.fontStyle = FontStyle::Normal;
    }
    if (settings.bestFit)
    {
        WarnAbout("Best fit is only supported for dynamic fonts; the font {0} is not one, so it is turned off.", settings.font);
        settings.bestFit = false;
    }
    return settings;
}

uint32_t TextGenerator::PopulateUncached(Ref<System::String> text, TextGenerationSettings settings)
{
    m_LastText = text;
    m_Generated = true;
    m_VerticesFilled = m_CharactersFilled = m_LinesFilled = false;
    m_LastSettings = settings;
    const TextGenerationSettings s = SanitizeSettings(settings);
    if (s.font.Get() == nullptr)
        return m_LastErrors = kNoFontFlag;
    uint32_t errors = 0;
    Populate_Internal(text, s, errors);
    return m_LastErrors = errors;
}

bool TextGenerator::Populate_Internal(Ref<System::String> text, const TextGenerationSettings& s, uint32_t& errors)
{
    const icall::ColorABI color = std::bit_cast<icall::ColorABI>(s.color);
    return InternalCall<icall::TextGenerator_Populate_Internal_Injected>()(
        this, ManagedStringRef{text.Get()}, s.font.Get(), &color, s.fontSize, s.scaleFactor, s.lineSpacing, int32_t(s.fontStyle), s.richText, s.bestFit,
        s.bestFitMinSize, s.bestFitMaxSize, int32_t(s.verticalOverflow), int32_t(s.horizontalOverflow), s.updateBounds, int32_t(s.anchor), s.extents.x,
        s.extents.y, s.pivot.x, s.pivot.y, s.keepOutOfBounds, s.alignByGlyphs, &errors);
}

uint32_t TextGenerator::PopulateWithErrorFlags(Ref<System::String> text, TextGenerationSettings settings)
{
    if (m_Generated && System::String::Equals(text, m_LastText) && settings.Equals(m_LastSettings))
        return m_LastErrors;
    return m_LastErrors = PopulateUncached(text, settings);
}

bool TextGenerator::PopulateAndReport(Ref<System::String> text, TextGenerationSettings settings, Ref<RederEngine::Object> context)
{
    const uint32_t errors = PopulateWithErrorFlags(text, settings);
    if (errors == 0)
        return true;
    Ref<System::String> name = settings.font.Get() != nullptr ? settings.font->get_name() : Str("(none)");
    if (errors & kSizeOverrideFlag)
        Debug::LogErrorFormat(context, Str("The font {0} is not dynamic: its size cannot be overridden."), Args(name));
    if (errors & kStyleOverrideFlag)
        Debug::LogErrorFormat(context, Str("The font {0} is not dynamic: its style cannot be overridden."), Args(name));
    return false;
}

float TextGenerator::MeasureWidth(Ref<System::String> text, TextGenerationSettings settings)
{
    settings.horizontalOverflow = HorizontalWrapMode::Overflow;
    settings.verticalOverflow = VerticalWrapMode::Overflow;
    settings.updateBounds = true;
    PopulateWithErrorFlags(text, settings);
    return get_rectExtents().m_Width;
}

float TextGenerator::MeasureHeight(Ref<System::String> text, TextGenerationSettings settings)
{
    settings.verticalOverflow = VerticalWrapMode::Overflow;
    settings.updateBounds = true;
    PopulateWithErrorFlags(text, settings);
    return get_rectExtents().m_Height;
}

Ref<System::Collections::Generic::List<UIVertex>> TextGenerator::get_vertices()
{
    if (!m_VerticesFilled)
    {
        FillVertices(m_Vertices);
        m_VerticesFilled = true;
    }
    return m_Vertices;
}

Ref<System::Collections::Generic::List<UICharInfo>> TextGenerator::get_characters()
{
    if (!m_CharactersFilled)
    {
        FillCharacters(m_Characters);
        m_CharactersFilled = true;
    }
    return m_Characters;
}

Ref<System::Collections::Generic::List<UILineInfo>> TextGenerator::get_lines()
{
    if (!m_LinesFilled)
    {
        FillLines(m_Lines);
        m_LinesFilled = true;
    }
    return m_Lines;
}

void TextGenerator::FillVertices(Ref<List<UIVertex>> vertices) { InternalCall<icall::TextGenerator_GetVerticesInternal>()(this, vertices.Get()); }
void TextGenerator::FillCharacters(Ref<List<UICharInfo>> characters) { InternalCall<icall::TextGenerator_GetCharactersInternal>()(this, characters.Get()); }
void TextGenerator::FillLines(Ref<List<UILineInfo>> lines) { InternalCall<icall::TextGenerator_GetLinesInternal>()(this, lines.Get()); }

Rect TextGenerator::get_rectExtents()
{
    icall::RectABI result{};
    InternalCall<icall::TextGenerator_get_rectExtents_Injected>()(this, &result);
    return std::bit_cast<Rect>(result);
}

int32_t TextGenerator::get_characterCount() { return InternalCall<icall::TextGenerator_get_characterCount>()(this); }
int32_t TextGenerator::get_lineCount() { return InternalCall<icall::TextGenerator_get_lineCount>()(this); }

REDER_CLASS_BEGIN(TextGenerator, "RederEngine", "TextGenerator")
    REDER_IMPLEMENTS(System::IDisposable);
    REDER_FIELD_ACCESS(m_NativeGenerator, kFieldAssembly);
    REDER_FIELD_ACCESS(m_LastText, kFieldPrivate);
    REDER_FIELD_ACCESS(m_LastSettings, kFieldPrivate);
    REDER_FIELD_ACCESS(m_Generated, kFieldPrivate);
    REDER_FIELD_ACCESS(m_LastErrors, kFieldPrivate);
    REDER_FIELD_ACCESS(m_Vertices, kFieldPrivate);
    REDER_FIELD_ACCESS(m_Characters, kFieldPrivate);
    REDER_FIELD_ACCESS(m_Lines, kFieldPrivate);
    REDER_FIELD_ACCESS(m_VerticesFilled, kFieldPrivate);
    REDER_FIELD_ACCESS(m_CharactersFilled, kFieldPrivate);
    REDER_FIELD_ACCESS(m_LinesFilled, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_CONSTRUCTOR(void(int32_t));
    REDER_METHOD(Dispose);
    REDER_METHOD(Populate);
    REDER_METHOD(PopulateAndReport);
    REDER_METHOD(PopulateWithErrorFlags);
    REDER_METHOD(Invalidate);
    REDER_METHOD(MeasureWidth);
    REDER_METHOD(MeasureHeight);
    REDER_METHOD(get_vertices);
    REDER_METHOD(get_characters);
    REDER_METHOD(get_lines);
    REDER_METHOD(FillVertices);
    REDER_METHOD(FillCharacters);
    REDER_METHOD(FillLines);
    REDER_METHOD(get_rectExtents);
    REDER_METHOD(get_characterCount);
    REDER_METHOD(get_lineCount);
    REDER_METHOD(get_visibleCharacterCount);
    REDER_INTERNAL_CALL_SITE(icall::TextGenerator_get_rectExtents_Injected);
    REDER_INTERNAL_CALL_SITE(icall::TextGenerator_get_characterCount);
    REDER_INTERNAL_CALL_SITE(icall::TextGenerator_get_lineCount);
    REDER_INTERNAL_CALL_SITE(icall::TextGenerator_Internal_Create);
    REDER_INTERNAL_CALL_SITE(icall::TextGenerator_Internal_Destroy);
    REDER_INTERNAL_CALL_SITE(icall::TextGenerator_Populate_Internal_Injected);
    REDER_INTERNAL_CALL_SITE(icall::TextGenerator_GetVerticesInternal);
    REDER_INTERNAL_CALL_SITE(icall::TextGenerator_GetCharactersInternal);
    REDER_INTERNAL_CALL_SITE(icall::TextGenerator_GetLinesInternal);
REDER_CLASS_END()
} // namespace RederEngine

using RederEngine::TextGenerationSettings;
REDER_VALUE_TYPE_BEGIN(TextGenerationSettings, "RederEngine", "TextGenerationSettings")
    REDER_FIELD(font);
    REDER_FIELD(color);
    REDER_FIELD(fontSize);
    REDER_FIELD(lineSpacing);
    REDER_FIELD(richText);
    REDER_FIELD(scaleFactor);
    REDER_FIELD(fontStyle);
    REDER_FIELD(anchor);
    REDER_FIELD(alignByGlyphs);
    REDER_FIELD(bestFit);
    REDER_FIELD(bestFitMinSize);
    REDER_FIELD(bestFitMaxSize);
    REDER_FIELD(updateBounds);
    REDER_FIELD(verticalOverflow);
    REDER_FIELD(horizontalOverflow);
    REDER_FIELD(extents);
    REDER_FIELD(pivot);
    REDER_FIELD(keepOutOfBounds);
    REDER_METHOD(Equals);
REDER_VALUE_TYPE_END()

using RederEngine::UICharInfo;
REDER_VALUE_TYPE_BEGIN(UICharInfo, "RederEngine", "UICharInfo")
    d.PointerFree();
    REDER_FIELD(cursorPos);
    REDER_FIELD(charWidth);
REDER_VALUE_TYPE_END()

using RederEngine::UILineInfo;
REDER_VALUE_TYPE_BEGIN(UILineInfo, "RederEngine", "UILineInfo")
    d.PointerFree();
    REDER_FIELD(startCharIdx);
    REDER_FIELD(height);
    REDER_FIELD(topY);
    REDER_FIELD(leading);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::TextAnchor, "RederEngine", "TextAnchor")
    REDER_ENUM_VALUE(UpperLeft);
    REDER_ENUM_VALUE(UpperCenter);
    REDER_ENUM_VALUE(UpperRight);
    REDER_ENUM_VALUE(MiddleLeft);
    REDER_ENUM_VALUE(MiddleCenter);
    REDER_ENUM_VALUE(MiddleRight);
    REDER_ENUM_VALUE(LowerLeft);
    REDER_ENUM_VALUE(LowerCenter);
    REDER_ENUM_VALUE(LowerRight);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::HorizontalWrapMode, "RederEngine", "HorizontalWrapMode")
    REDER_ENUM_VALUE(Wrap);
    REDER_ENUM_VALUE(Overflow);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::VerticalWrapMode, "RederEngine", "VerticalWrapMode")
    REDER_ENUM_VALUE(Truncate);
    REDER_ENUM_VALUE(Overflow);
REDER_VALUE_TYPE_END()
