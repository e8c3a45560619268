// RederEngine.UI.Text ("UI/Text"): the graphic that shows a string in a font. The engine's text
// generator lays the glyphs out; the text scales them from the generator's pixels into canvas
// units, snaps the whole run to a pixel on pixel-perfect canvases, answers the layout with its
// preferred size, and lays itself out again when its dynamic font rebuilds its glyph texture.
#pragma once
#include "api/text/Font.h"
#include "api/text/TextGenerator.h"
#include "api/ui/UIVertex.h"
#include "packages/ui-toolkit/core/FontSettings.h"
#include "packages/ui-toolkit/core/LayoutInterfaces.h"
#include "packages/ui-toolkit/core/MaskedGraphic.h"

namespace RederEngine::UI
{
class Text : public MaskedGraphic, public ILayoutSizeProvider
{
    REDER_CLASS(Text, MaskedGraphic);

    void ctor();

    Ref<Font> GetFont() { return m_FontSettings->font; }
    void SetFont(Ref<Font> font);
    virtual Ref<System::String> GetText() { return m_Text; }
    virtual void SetText(Ref<System::String> value);
    bool GetRichText() { return m_FontSettings->richText; }
    void SetRichText(bool value);
    bool GetBestFit() { return m_FontSettings->bestFit; }
    void SetBestFit(bool value);
    int32_t GetBestFitMinSize() { return m_FontSettings->bestFitMinSize; }
    void SetBestFitMinSize(int32_t value);
    int32_t GetBestFitMaxSize() { return m_FontSettings->bestFitMaxSize; }
    void SetBestFitMaxSize(int32_t value);
    TextAnchor GetAlignment() { return TextAnchor(m_FontSettings->alignment); }
    void SetAlignment(TextAnchor value);
    bool GetAlignByGlyphs() { return m_FontSettings->alignByGlyphs; }
    // Marks only the vertices dirty.
    void SetAlignByGlyphs(bool value);
    int32_t GetFontSize() { return m_FontSettings->fontSize; }
    void SetFontSize(int32_t value);
    HorizontalWrapMode GetHorizontalOverflow() { return HorizontalWrapMode(m_FontSettings->horizontalOverflow); }
    void SetHorizontalOverflow(HorizontalWrapMode value);
    VerticalWrapMode GetVerticalOverflow() { return VerticalWrapMode(m_FontSettings->verticalOverflow); }
    void SetVerticalOverflow(VerticalWrapMode value);
    float GetLineSpacing() { return m_FontSettings->lineSpacing; }
    void SetLineSpacing(float value);
    FontStyle GetFontStyle() { return FontStyle(m_FontSettings->fontStyle); }
    void SetFontStyle(FontStyle value);

    // Canvas units per generator pixel: the canvas scale for dynamic fonts, the font's own size
    // over the shown size for bitmap fonts, 1 without a canvas.
    float pixelsPerUnit();
    Ref<Texture> MainTexture() override;
    Ref<TextGenerator> DrawGenerator();
    Ref<TextGenerator> LayoutGenerator();
    TextGenerationSettings BuildGenerationSettings(Vector2 extents);
    static Vector2 AnchorPivot(TextAnchor anchor);
    // From the font rebuild tracker.
    void OnFontTextureRebuilt();
    void UseDefaultFont();

    void CalculateInputHorizontal() override {}
    void CalculateInputVertical() override {}
    float MinWidth() override { return 0; }
    float PreferredWidth() override;
    float FlexibleWidth() override { return -1; }
    float MinHeight() override { return 0; }
    float PreferredHeight() override;
    float FlexibleHeight() override { return -1; }
    int32_t LayoutPriority() override { return 0; }

    using MaskedGraphic::OnPopulateMesh;
    void OnPopulateMesh(Ref<VertexHelper> vh) override;
    // Nothing is rebuilt without a font: the previous mesh stays.
    void RebuildGeometry() override;
    void OnEnable() override;
    void OnDisable() override;

    Ref<FontSettings> m_FontSettings;
    Ref<System::String> m_Text;
    Ref<TextGenerator> drawGenerator;
    Ref<TextGenerator> layoutGenerator;
    bool suppressFontRebuild;
    Ref<System::Array<UIVertex>> quadScratch;

private:
    // A preferred size with the string and settings it was measured with; a layout asks it in
    // every rebuild, mostly of texts that did not change.
    struct MeasuredSize
    {
        bool valid = false;
        Ref<System::String> text;
        TextGenerationSettings settings{};
        float size = 0;
    };

    void MarkVerticesThenLayout();
    float PreferredSize(MeasuredSize& measured, const TextGenerationSettings& settings, bool height);

    MeasuredSize m_MeasuredWidth;
    MeasuredSize m_MeasuredHeight;
};
} // namespace RederEngine::UI
