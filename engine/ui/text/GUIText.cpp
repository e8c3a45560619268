#include "engine/ui/text/GUIText.h"
#include <cmath>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceMatrixHelpers.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/materials/Material.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/Transform.h"
#include "engine/serialize/TransferImplement.h"
#include "engine/textures/ScreenManager.h"
#include "engine/ui/text/CachedTextLayout.h"
#include "engine/ui/text/TextRenderingModule.h"

namespace TextRendering
{
REDER_IMPLEMENT_CLASS(GUIText, "GUIText", "TextRenderingPrivate", 132, kTypeConcrete)
REDER_IMPLEMENT_TRANSFER(GUIText)

namespace
{
Matrix4x4f Translation(float x, float y, float z)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(x, y, z));
    return m;
}

Matrix4x4f Scale(float x, float y, float z)
{
    Matrix4x4f m;
    m.SetScale(Vector3f(x, y, z));
    return m;
}
} // namespace

GUIText::GUIText(MemLabelId label) : GUIElement(label), m_Text(label) {}

GUIText::~GUIText() = default;

void GUIText::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_Anchor = 0;
    m_PixelCorrect = true;
    m_Alignment = 0;
    m_LineSpacing = 1.0f;
    m_TabSize = 4.0f;
    m_PixelOffset = Vector2f(0, 0);
}

bool GUIText::GetFontAndMaterial(Font*& font, Material*& material)
{
    font = m_Font.Resolve();
    material = m_Material.Resolve();
    if (material == nullptr && font != nullptr)
        material = font->m_DefaultMaterial.Resolve();
    if (font == nullptr || material == nullptr)
    {
        Font* fallback = GetDefaultFont();
        Material* fallbackMaterial = fallback != nullptr ? fallback->m_DefaultMaterial.Resolve() : nullptr;
        if (fallback == nullptr || fallbackMaterial == nullptr)
        {
            LogString(fallback == nullptr ? "Couldn't load default font!" : "Couldn't load default font material!");
            font = nullptr;
            material = nullptr;
            return false;
        }
        font = font != nullptr ? font : fallback;
        material = material != nullptr ? material : fallbackMaterial;
    }
    return true;
}

CachedTextLayout& GUIText::LookUpLayout(Font& font, float& offsetX, float& offsetY)
{
    CachedLayoutKey key;
    key.font = &font.GetImpl();
    key.anchor = m_Anchor;
    key.alignment = m_Alignment;
    key.richText = m_RichText;
    key.pixelCorrect = m_PixelCorrect;
    key.color = m_Color.ToColor();
    key.fontSize = m_FontSize;
    key.wrapWidth = 0;
    key.tabSize = m_TabSize;
    key.lineSpacing = m_LineSpacing;
    key.pixelScale = 1;
    key.fontStyle = m_FontStyle;
    key.keepFrames = 5;
    CachedTextLayout& layout = GetCachedTextLayout(Utf8ToUtf16(std::string(m_Text.c_str(), m_Text.size())), key);
    layout.GetTextOffset(0, 0, -layout.bounds.width, 2 * layout.bounds.height, offsetX, offsetY);
    return layout;
}

void GUIText::RenderGUIElement(const Rectf& cameraRect, ShaderPassContext& context)
{
    Font* font;
    Material* material;
    GfxDevice* device = GetGfxDevice();
    if (m_Text.empty() || device == nullptr || !GetFontAndMaterial(font, material))
        return;
    float offsetX, offsetY;
    CachedTextLayout& layout = LookUpLayout(*font, offsetX, offsetY);
    if (layout.materialCounts.empty() || layout.materialCounts[0] <= 0)
        return;

    const Matrix4x4f savedWorld = device->GetWorldMatrix(), savedView = device->GetViewMatrix(), savedProjection = device->GetProjectionMatrix();
    const float W = layout.bounds.width;
    if (layout.alignment == 1)
        offsetX += m_PixelCorrect ? std::floor(W / 2 + 0.5f) : W / 2;
    else if (layout.alignment == 2)
        offsetX += W;

    Transform& transform = *GetGameObject().GetTransform();
    const Vector3f p = transform.GetPosition();
    // Pixel-correct text is laid out in the camera's pixels, other text in the unit square.
    Rectf pixels(0, 0, 1, 1);
    Matrix4x4f world;
    if (m_PixelCorrect)
    {
        pixels = Rectf(0, 0, cameraRect.width, cameraRect.height);
        const float x = std::floor(p.x * cameraRect.width + m_PixelOffset.x + 0.5f);
        const float y = std::floor(p.y * cameraRect.height + m_PixelOffset.y + 0.5f);
        world = Translation(x, y, 0) * Scale(1, -1, 1) * Translation(offsetX, -offsetY, 0);
    }
    else
    {
        const float k = font->GetImpl().m_PixelScale * 0.05f;
        const Vector3f scale = transform.GetLossyScale();
        const float sx = scale.x * k, sy = scale.y * -k;
        world = Translation(p.x + offsetX * sx, p.y - offsetY * sy, 0) * Scale(sx, sy, 1);
    }
    LoadPixelMatrix(pixels, *device, true);
    device->SetWorldMatrix(world);
    for (int pass = 0; pass < material->GetPassCount(); ++pass)
    {
        const int32_t channels = material->SetPass(pass, context);
        if (channels != -1)
            layout.Draw(*device, uint32_t(channels), 0);
    }
    device->SetProjectionMatrix(savedProjection);
    device->SetViewMatrix(savedView);
    device->SetWorldMatrix(savedWorld);
}

Rectf GUIText::GetScreenRect(const Rectf&)
{
    ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? GetScreenRectForScreen(float(screen->GetWidth()), float(screen->GetHeight())) : Rectf(0, 0, 0, 0);
}

Rectf GUIText::GetScreenRectForScreen(float screenWidth, float screenHeight)
{
    Font* font;
    Material* material;
    if (m_Text.empty() || !GetFontAndMaterial(font, material))
        return Rectf(0, 0, 0, 0);
    float offsetX, offsetY;
    CachedTextLayout& layout = LookUpLayout(*font, offsetX, offsetY);
    const float W = layout.bounds.width, H = layout.bounds.height;
    Transform& transform = *GetGameObject().GetTransform();
    const Vector3f p = transform.GetPosition();
    if (m_PixelCorrect)
    {
        const float x = offsetX + std::floor(screenWidth * p.x + m_PixelOffset.x + 0.5f);
        const float y0 = offsetY + std::floor(screenHeight * p.y + m_PixelOffset.y + 0.5f);
        return Rectf(x, y0 - H, W, H);
    }
    const float k = font->GetImpl().m_PixelScale * 0.05f;
    const Vector3f scale = transform.GetLossyScale();
    const float sx = scale.x * k, sy = scale.y * -k;
    const float x = (offsetX * sx + p.x) * screenWidth, y0 = (p.y - offsetY * sy) * screenHeight;
    const float w = W * sx * screenWidth, h = H * sy * screenHeight;
    return Rectf(x, h < 0 ? y0 + h : y0, w, std::fabs(h));
}
} // namespace TextRendering
