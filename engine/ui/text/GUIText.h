// A screen-space text element that the camera's GUI layer draws: placed by its Transform in
// viewport coordinates, laid out by the cached layouts, drawn with its own material or the font's.
#pragma once
#include <cstdint>
#include "engine/core/math/Rect.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/string/CoreString.h"
#include "engine/objects/PPtr.h"
#include "engine/objects/Serialize.h"
#include "engine/render/layers/GUIElement.h"
#include "engine/ui/text/TextMesh.h"

class Material;

namespace TextRendering
{
class CachedTextLayout;

class GUIText : public GUIElement
{
    REDER_DECLARE_CLASS(GUIText, GUIElement)
    REDER_DECLARE_TRANSFER()
public:
    explicit GUIText(MemLabelId label);
    ~GUIText() override;

    void ResetToDefaults() override;
    void RenderGUIElement(const Rectf& cameraRect, ShaderPassContext& context) override;
    Rectf GetScreenRect(const Rectf& cameraRect) override;
    // Both null, with a message, when neither the element's nor the default font can be used.
    bool GetFontAndMaterial(Font*& font, Material*& material);
    // The on-screen rectangle for a screen of the given size.
    Rectf GetScreenRectForScreen(float screenWidth, float screenHeight);

    void SetText(const core::string& text) { m_Text = text; }
    const core::string& GetText() const { return m_Text; }
    void SetFont(Font* font) { m_Font = PPtr<Font>(font); }
    void SetMaterial(Material* material) { m_Material = PPtr<Material>(material); }

    int16_t m_Anchor = 0;
    int16_t m_Alignment = 0;
    Vector2f m_PixelOffset{0, 0};
    float m_LineSpacing = 1.0f;
    float m_TabSize = 4.0f;
    int32_t m_FontSize = 0;
    int32_t m_FontStyle = 0;
    StoredColorRGBA m_Color;
    bool m_PixelCorrect = true;
    bool m_RichText = true;

private:
    CachedTextLayout& LookUpLayout(Font& font, float& offsetX, float& offsetY);

    core::string m_Text;
    PPtr<Font> m_Font;
    PPtr<Material> m_Material;
};

template<class TransferFunction>
void GUIText::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    TransferString(transfer, m_Text, "m_Text");
    transfer.Transfer(m_Anchor, "m_Anchor");
    transfer.Transfer(m_Alignment, "m_Alignment");
    transfer.Transfer(m_PixelOffset, "m_PixelOffset");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_TabSize, "m_TabSize");
    transfer.Transfer(m_Font, "m_Font");
    transfer.Transfer(m_Material, "m_Material");
    transfer.Transfer(m_FontSize, "m_FontSize");
    transfer.Transfer(m_FontStyle, "m_FontStyle", kFontStyleMeta);
    transfer.Transfer(m_Color, "m_Color");
    transfer.Transfer(m_PixelCorrect, "m_PixelCorrect");
    transfer.Transfer(m_RichText, "m_RichText");
}
} // namespace TextRendering
