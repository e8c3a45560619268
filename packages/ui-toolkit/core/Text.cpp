#include "packages/ui-toolkit/core/Text.h"

#include "api/core/Resources.h"
#include "api/core/ScriptAttributes.h"
#include "api/core/SerializationAttributes.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "packages/ui-toolkit/core/Liveness.h"
#include "packages/ui-toolkit/core/FontRebuildTracker.h"
#include "packages/ui-toolkit/core/VertexHelper.h"

namespace RederEngine::UI
{
namespace
{
// The engine's vector inequality: a squared length from 1e-10 on.
bool IsNonZero(Vector2 v) { return v.x * v.x + v.y * v.y >= 9.9999994e-11f; }
} // namespace

void Text::ctor()
{
    m_FontSettings = FontSettings::Default();
    m_Text = System::String::get_Empty();
    quadScratch = System::Array<UIVertex>::New(4);
    MaskedGraphic::ctor();
    SetLegacyMeshPath(false);
}

void Text::MarkVerticesThenLayout()
{
    MarkGeometryDirty();
    MarkLayoutDirty();
}

void Text::SetFont(Ref<Font> font)
{
    if (RederEngine::Object::CompareEngineObjects(m_FontSettings->font.Get(), font.Get()))
        return;
    FontRebuildTracker::Untrack(this);
    m_FontSettings->font = font;
    FontRebuildTracker::Track(this);
    MarkAllDirty();
}

void Text::SetText(Ref<System::String> value)
{
    if (System::String::IsNullOrEmpty(value))
    {
        if (System::String::IsNullOrEmpty(m_Text))
            return;
        m_Text = System::String::get_Empty();
        MarkGeometryDirty();
        return;
    }
    if (System::String::Equals(m_Text, value))
        return;
    m_Text = value;
    MarkVerticesThenLayout();
}

void Text::SetRichText(bool value)
{
    if (PropertySetter::SetValue(m_FontSettings->richText, value))
        MarkVerticesThenLayout();
}

void Text::SetBestFit(bool value)
{
    if (PropertySetter::SetValue(m_FontSettings->bestFit, value))
        MarkVerticesThenLayout();
}

void Text::SetBestFitMinSize(int32_t value)
{
    if (PropertySetter::SetValue(m_FontSettings->bestFitMinSize, value))
        MarkVerticesThenLayout();
}

void Text::SetBestFitMaxSize(int32_t value)
{
    if (PropertySetter::SetValue(m_FontSettings->bestFitMaxSize, value))
        MarkVerticesThenLayout();
}

void Text::SetAlignment(TextAnchor value)
{
    if (PropertySetter::SetValue(m_FontSettings->alignment, int32_t(value)))
        MarkVerticesThenLayout();
}

void Text::SetAlignByGlyphs(bool value)
{
    if (PropertySetter::SetValue(m_FontSettings->alignByGlyphs, value))
        MarkGeometryDirty();
}

void Text::SetFontSize(int32_t value)
{
    if (PropertySetter::SetValue(m_FontSettings->fontSize, value))
        MarkVerticesThenLayout();
}

void Text::SetHorizontalOverflow(HorizontalWrapMode value)
{
    if (PropertySetter::SetValue(m_FontSettings->horizontalOverflow, int32_t(value)))
        MarkVerticesThenLayout();
}

void Text::SetVerticalOverflow(VerticalWrapMode value)
{
    if (PropertySetter::SetValue(m_FontSettings->verticalOverflow, int32_t(value)))
        MarkVerticesThenLayout();
}

void Text::SetLineSpacing(float value)
{
    if (PropertySetter::SetValue(m_FontSettings->lineSpacing, value))
        MarkVerticesThenLayout();
}

void Text::SetFontStyle(FontStyle value)
{
    if (PropertySetter::SetValue(m_FontSettings->fontStyle, int32_t(value)))
        MarkVerticesThenLayout();
}

float Text::pixelsPerUnit()
{
    Ref<Canvas> canvas = GetCanvas();
    if (!IsAlive(canvas))
        return 1.0f;
    Ref<Font> font = GetFont();
    if (!IsAlive(font) || font->get_dynamic())
        return canvas->get_scaleFactor();
    if (m_FontSettings->fontSize <= 0 || font->get_fontSize() <= 0)
        return 1.0f;
    return float(font->get_fontSize()) / float(m_FontSettings->fontSize);
}

Ref<Texture> Text::MainTexture()
{
    Ref<Font> font = GetFont();
    if (IsAlive(font) && IsAlive(font->get_material()))
        if (Ref<Texture> texture = font->get_material()->GetTexture(Str("_MainTex")); IsAlive(texture))
            return texture;
    if (IsAlive(m_AssignedMaterial))
        return m_AssignedMaterial->GetTexture(Str("_MainTex"));
    return Graphic::MainTexture();
}

Ref<TextGenerator> Text::DrawGenerator()
{
    if (drawGenerator.Get() == nullptr)
        drawGenerator = m_Text->get_Length() != 0 ? New<TextGenerator>(m_Text->get_Length()) : New<TextGenerator>();
    return drawGenerator;
}

Ref<TextGenerator> Text::LayoutGenerator()
{
    if (layoutGenerator.Get() == nullptr)
        layoutGenerator = New<TextGenerator>();
    return layoutGenerator;
}

TextGenerationSettings Text::BuildGenerationSettings(Vector2 extents)
{
    Ref<Font> font = GetFont();
    const bool dynamic = IsAlive(font) && font->get_dynamic();
    TextGenerationSettings settings{};
    settings.font = font;
    settings.color = GetColor();
    settings.fontSize = dynamic ? m_FontSettings->fontSize : 0;
    settings.lineSpacing = m_FontSettings->lineSpacing;
    settings.richText = m_FontSettings->richText;
    settings.scaleFactor = pixelsPerUnit();
    settings.fontStyle = FontStyle(m_FontSettings->fontStyle);
    settings.anchor = TextAnchor(m_FontSettings->alignment);
    settings.alignByGlyphs = m_FontSettings->alignByGlyphs;
    settings.bestFit = m_FontSettings->bestFit;
    settings.bestFitMinSize = dynamic ? m_FontSettings->bestFitMinSize : 0;
    settings.bestFitMaxSize = dynamic ? m_FontSettings->bestFitMaxSize : 0;
    settings.updateBounds = false;
    settings.verticalOverflow = VerticalWrapMode(m_FontSettings->verticalOverflow);
    settings.horizontalOverflow = HorizontalWrapMode(m_FontSettings->horizontalOverflow);
    settings.extents = extents;
    settings.pivot = GetRectTransform()->get_pivot();
    settings.keepOutOfBounds = false;
    return settings;
}

Vector2 Text::AnchorPivot(TextAnchor anchor)
{
    switch (anchor)
    {
    case TextAnchor::UpperLeft: return {0, 1};
    case TextAnchor::UpperCenter: return {0.5f, 1};
    case TextAnchor::UpperRight: return {1, 1};
    case TextAnchor::MiddleLeft: return {0, 0.5f};
    case TextAnchor::MiddleCenter: return {0.5f, 0.5f};
    case TextAnchor::MiddleRight: return {1, 0.5f};
    case TextAnchor::LowerLeft: return {0, 0};
    case TextAnchor::LowerCenter: return {0.5f, 0};
    case TextAnchor::LowerRight: return {1, 0};
    }
    return {0, 0};
}

void Text::OnFontTextureRebuilt()
{
    if (IsDestroyed() || suppressFontRebuild)
        return;
    DrawGenerator()->Invalidate();
    if (!IsActive())
        return;
    if (UIRebuildScheduler::InGraphicPass() || UIRebuildScheduler::InLayoutPass())
        RebuildGeometry();
    else
        MarkAllDirty();
}

void Text::UseDefaultFont() { SetFont(Cast<Font>(Resources::GetBuiltinResource(TypeOfClass<Font>(), Str("Arial.ttf")))); }

namespace
{
// Every setting that decides a measured size: all but the colour, compared exactly, so a size
// is reused only where the generator would measure the same.
bool SameSizeSettings(const TextGenerationSettings& a, const TextGenerationSettings& b)
{
    return a.font.Get() == b.font.Get() && a.fontSize == b.fontSize && a.lineSpacing == b.lineSpacing && a.richText == b.richText &&
           a.scaleFactor == b.scaleFactor && a.fontStyle == b.fontStyle && a.anchor == b.anchor && a.alignByGlyphs == b.alignByGlyphs &&
           a.bestFit == b.bestFit && a.bestFitMinSize == b.bestFitMinSize && a.bestFitMaxSize == b.bestFitMaxSize &&
           a.updateBounds == b.updateBounds && a.verticalOverflow == b.verticalOverflow && a.horizontalOverflow == b.horizontalOverflow &&
           a.extents.x == b.extents.x && a.extents.y == b.extents.y && a.pivot.x == b.pivot.x && a.pivot.y == b.pivot.y &&
           a.keepOutOfBounds == b.keepOutOfBounds;
}
} // namespace

float Text::PreferredSize(MeasuredSize& measured, const TextGenerationSettings& settings, bool height)
{
    if (measured.valid && SameSizeSettings(measured.settings, settings) &&
        (measured.text.Get() == m_Text.Get() || System::String::Equals(measured.text, m_Text)))
        return measured.size;
    Ref<TextGenerator> generator = LayoutGenerator();
    const float pixels = height ? generator->MeasureHeight(m_Text, settings) : generator->MeasureWidth(m_Text, settings);
    measured = {true, m_Text, settings, pixels / settings.scaleFactor};
    return measured.size;
}

float Text::PreferredWidth() { return PreferredSize(m_MeasuredWidth, BuildGenerationSettings(Vector2{0, 0}), false); }

float Text::PreferredHeight() { return PreferredSize(m_MeasuredHeight, BuildGenerationSettings(Vector2{PixelSnappedRect().m_Width, 0}), true); }

void Text::OnPopulateMesh(Ref<VertexHelper> vh)
{
    if (!IsAlive(GetFont()))
        return;
    suppressFontRebuild = true;
    const Rect rect = GetRectTransform()->get_rect();
    const TextGenerationSettings settings = BuildGenerationSettings(Vector2{rect.m_Width, rect.m_Height});
    Ref<TextGenerator> generator = DrawGenerator();
    generator->PopulateAndReport(GetText(), settings, get_gameObject());

    Ref<System::Collections::Generic::List<UIVertex>> verts = generator->get_vertices();
    const float unitsPerPixel = 1.0f / pixelsPerUnit();
    const int32_t count = verts->get_Count();
    vh->Clear();
    if (count > 0)
    {
        const Vector3 first = (*verts)[0].position;
        const Vector2 p0{first.x * unitsPerPixel, first.y * unitsPerPixel};
        const Vector2 snapped = PixelSnapPoint(p0);
        const Vector2 roundingOffset{snapped.x - p0.x, snapped.y - p0.y};
        const bool offset = IsNonZero(roundingOffset);
        for (int32_t i = 0; i < count; ++i)
        {
            const int32_t k = i & 3;
            UIVertex v = (*verts)[i];
            v.position = Vector3{v.position.x * unitsPerPixel, v.position.y * unitsPerPixel, v.position.z * unitsPerPixel};
            if (offset)
            {
                v.position.x += roundingOffset.x;
                v.position.y += roundingOffset.y;
            }
            (*quadScratch)[k] = v;
            if (k == 3)
                vh->AddQuad(quadScratch);
        }
    }
    suppressFontRebuild = false;
}

void Text::RebuildGeometry()
{
    if (IsAlive(GetFont()))
        Graphic::RebuildGeometry();
}

void Text::OnEnable()
{
    MaskedGraphic::OnEnable();
    DrawGenerator()->Invalidate();
    FontRebuildTracker::Track(this);
}

void Text::OnDisable()
{
    FontRebuildTracker::Untrack(this);
    MaskedGraphic::OnDisable();
}

REDER_CLASS_BEGIN(Text, "RederEngine.UI", "Text")
    d.Attribute<AddComponentMenu>("UI/Text");
    REDER_IMPLEMENTS(ILayoutSizeProvider);
    REDER_FIELD_ACCESS(m_FontSettings, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_Text, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(drawGenerator, kFieldPrivate);
    REDER_FIELD_ACCESS(layoutGenerator, kFieldPrivate);
    REDER_FIELD_ACCESS(suppressFontRebuild, kFieldPrivate);
    REDER_FIELD_ACCESS(quadScratch, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(GetFont);
    REDER_METHOD(SetFont);
    REDER_METHOD(GetText);
    REDER_METHOD(SetText);
    REDER_METHOD(GetRichText);
    REDER_METHOD(SetRichText);
    REDER_METHOD(GetBestFit);
    REDER_METHOD(SetBestFit);
    REDER_METHOD(GetBestFitMinSize);
    REDER_METHOD(SetBestFitMinSize);
    REDER_METHOD(GetBestFitMaxSize);
    REDER_METHOD(SetBestFitMaxSize);
    REDER_METHOD(GetAlignment);
    REDER_METHOD(SetAlignment);
    REDER_METHOD(GetAlignByGlyphs);
    REDER_METHOD(SetAlignByGlyphs);
    REDER_METHOD(GetFontSize);
    REDER_METHOD(SetFontSize);
    REDER_METHOD(GetHorizontalOverflow);
    REDER_METHOD(SetHorizontalOverflow);
    REDER_METHOD(GetVerticalOverflow);
    REDER_METHOD(SetVerticalOverflow);
    REDER_METHOD(GetLineSpacing);
    REDER_METHOD(SetLineSpacing);
    REDER_METHOD(GetFontStyle);
    REDER_METHOD(SetFontStyle);
    REDER_METHOD(pixelsPerUnit);
    REDER_METHOD(MainTexture);
    REDER_METHOD(DrawGenerator);
    REDER_METHOD(LayoutGenerator);
    REDER_METHOD(BuildGenerationSettings);
    REDER_METHOD(AnchorPivot);
    REDER_METHOD(OnFontTextureRebuilt);
    REDER_METHOD(UseDefaultFont);
    REDER_METHOD(CalculateInputHorizontal);
    REDER_METHOD(CalculateInputVertical);
    REDER_METHOD(MinWidth);
    REDER_METHOD(PreferredWidth);
    REDER_METHOD(FlexibleWidth);
    REDER_METHOD(MinHeight);
    REDER_METHOD(PreferredHeight);
    REDER_METHOD(FlexibleHeight);
    REDER_METHOD(LayoutPriority);
    REDER_METHOD(OnEnable);
    REDER_METHOD(OnDisable);
REDER_CLASS_END()
} // namespace RederEngine::UI
