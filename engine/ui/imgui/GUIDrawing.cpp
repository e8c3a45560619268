#include "engine/ui/imgui/GUIDrawing.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include "engine/core/color/ColorUtility.h"
#include "engine/core/kernels/MatrixKernels.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/image/TextureFormat.h"
#include "engine/materials/Material.h"
#include "engine/objects/GUIEventRecord.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/player/services/BuiltinResources.h"
#include "engine/render/layers/GUITexture.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/shaders/ScriptMapper.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/textures/BuiltinTextures.h"
#include "engine/textures/RenderTexture.h"
#include "engine/textures/ScreenManager.h"
#include "engine/textures/Texture2D.h"
#include "engine/ui/imgui/GUIClip.h"
#include "engine/ui/imgui/GUIState.h"
#include "engine/ui/imgui/GUIStyle.h"
#include "engine/ui/text/CachedTextLayout.h"
#include "engine/ui/text/Font.h"

namespace
{
constexpr uint32_t kGUIMaterialHideFlags = 61;
constexpr int kClipTextureSize = 16;
constexpr int kBuiltinGUIClipTextureMatrix = 14;

Rectf s_ClipRect(0, 0, 1, 1);
Texture2D* s_ClipTexture = nullptr;
Material* s_ImageMaterial = nullptr;
Material* s_TextMaterial = nullptr;
InstanceID s_DefaultFontOverride = 0;
InstanceID s_DefaultFont = 0;
InstanceID s_BuiltinSkin = 0;
bool s_ReportedMissingSkin = false;
bool s_ReportedMissingFont = false;

void FillClipPixel(Texture2D*, uint8_t* pixel, int x, int y, int, int)
{
    *pixel = x > 0 && x < kClipTextureSize - 1 && y > 0 && y < kClipTextureSize - 1 ? 255 : 0;
}

Material* CreateClipMaterial(Material*& material, const char* shaderName)
{
    if (material == nullptr && GetScriptMapper() != nullptr)
        if (Shader* shader = GetScriptMapper()->FindShader(shaderName))
        {
            material = Material::CreateMaterial(shader, kGUIMaterialHideFlags);
            GetGUIClipTexture();
        }
    return material;
}

Vector2f RenderTargetSize(int32_t display)
{
    if (RenderTexture* active = RenderTexture::GetActive())
        return Vector2f(float(active->GetWidth()), float(active->GetHeight()));
    if (ScreenManager* screen = GetScreenManagerPtr())
    {
        const ScreenRect r = screen->GetDisplayRect(display);
        return Vector2f(r.width, r.height);
    }
    return Vector2f(0, 0);
}
} // namespace

void SetupGUIClipDrawing(const GUIEventRecord& event, const GUIClipEntry& e, const Matrix4x4f& guiMatrix, const Rectf& visibleRect)
{
    const float ppp = GUIStatesExist() ? GetGUIState(event.displayIndex).m_PixelsPerPoint : 1.0f;
    const Vector2f o(e.clipRect.x - e.renderOffset.x, e.clipRect.y - e.renderOffset.y);
    const Vector2f size = RenderTargetSize(event.displayIndex);
    SetGUITextureScreenSize(size);
    const float W = size.x > 0 ? size.x : 1.0f, H = size.y > 0 ? size.y : 1.0f;
    const Vector3f s(std::max(e.clipRect.width, 0.0f) / W, std::max(e.clipRect.height, 0.0f) / H, 1.0f);
    const Vector2f p = ProjectGUIPoint(guiMatrix, o);
    Matrix4x4f translation;
    translation.SetScale(s);
    translation.Get(0, 3) = s.x * p.x;
    translation.Get(1, 3) = s.y * p.y;
    const Vector2f q = ProjectGUIPoint(guiMatrix, Vector2f(-e.scrollOffset.x, -e.scrollOffset.y));
    const float left = s.x * q.x, top = s.y * q.y;
    Matrix4x4f view;
    MultiplyMatrices4x4f(&translation, &guiMatrix, &view);
    Matrix4x4f projection;
    projection.SetOrtho(left, left + e.clipRect.width / ppp, top + e.clipRect.height / ppp, top, -1.0f, 100.0f);
    Matrix4x4f combined;
    MultiplyMatrices4x4f(&projection, &view, &combined);
    Matrix4x4f inverse;
    if (!Matrix4x4f::Invert(combined, inverse))
        inverse.SetIdentity();
    SetGUITextureMatrices(combined, inverse);
    if (GfxDevice* device = GetGfxDevice())
    {
        device->SetViewport(RectInt{0, 0, int32_t(size.x), int32_t(size.y)});
        device->SetProjectionMatrix(combined);
        device->SetViewMatrix(Matrix4x4f());
        // GUI vertices are in GUI space: whatever object drew last must not move them.
        device->SetWorldMatrix(Matrix4x4f());
    }
    SetGUIClipRect(visibleRect);
}

void ClearGUIRenderTargetSize()
{
    SetGUITextureScreenSize(Vector2f(0, 0));
}

Matrix4x4f CalculateGUIClipTextureMatrix(const Rectf& a)
{
    const float infinity = std::numeric_limits<float>::infinity();
    Matrix4x4f m;
    m.Get(0, 0) = a.width > 0 ? 0.875f / a.width : infinity;
    m.Get(1, 1) = a.height > 0 ? 0.875f / a.height : infinity;
    m.Get(0, 3) = 0.0625f - a.x * m.Get(0, 0);
    m.Get(1, 3) = 0.0625f - a.y * m.Get(1, 1);
    m.Get(2, 2) = 0.0f;
    m.Get(2, 3) = 1.0f;
    m.Get(3, 3) = 1.0f;
    return m;
}

void SetGUIClipRect(const Rectf& rect)
{
    s_ClipRect = SnapGUIRectToPixels(rect);
    if (GfxDevice* device = GetGfxDevice())
    {
        BuiltinShaderParamValues& params = device->GetBuiltinParams();
        params.matrices[kBuiltinGUIClipTextureMatrix] = CalculateGUIClipTextureMatrix(s_ClipRect);
        params.dirty = true;
    }
}

const Rectf& GetGUIClipRect()
{
    return s_ClipRect;
}

Texture2D* GetGUIClipTexture()
{
    if (s_ClipTexture != nullptr)
        return s_ClipTexture;
    s_ClipTexture = CreateGeneratedTexture2D("RederGUIClip", kClipTextureSize, kClipTextureSize, kTexFormatAlpha8, &FillClipPixel, 0, false);
    if (s_ClipTexture == nullptr)
        return nullptr;
    s_ClipTexture->SetFilterMode(0);
    s_ClipTexture->SetWrapMode(1);
    if (ShaderPassContext* global = GetGlobalShaderPassContext())
        global->properties.SetTexture(GetShaderPropertyID("_GUIClipTexture"), int32_t(s_ClipTexture->GetTextureID()), 2, 0);
    return s_ClipTexture;
}

Material* GetGUIImageMaterial()
{
    Material* material = CreateClipMaterial(s_ImageMaterial, "Hidden/Internal-GUITextureClip");
    if (material != nullptr)
        material->SetFloat(GetShaderPropertyID("_ManualTex2SRGB"), GetActiveColorSpace() == 1 ? 1.0f : 0.0f);
    return material;
}

Material* GetGUITextMaterial()
{
    return CreateClipMaterial(s_TextMaterial, "Hidden/Internal-GUITextureClipText");
}

void DrawGUIStyleTexture(const Rectf& rect, Texture* texture, const ColorRGBAf& color, int32_t left, int32_t right, int32_t top, int32_t bottom)
{
    Material* material = GetGUIImageMaterial();
    if (texture == nullptr || material == nullptr)
        return;
    GUITextureBorders borders;
    borders.left = left;
    borders.right = right;
    borders.top = top;
    borders.bottom = bottom;
    DrawGUITextureWithBorders(rect, texture, borders, ColorRGBA32(color).GetUInt32(), material, -1);
}

void DrawGUITextLayout(const GUIStyle& style, const Rectf& rect, TextRendering::CachedTextLayout& layout)
{
    Material* material = GetGUITextMaterial();
    GfxDevice* device = GetGfxDevice();
    ShaderPassContext* context = GetGlobalShaderPassContext();
    if (material == nullptr || device == nullptr || context == nullptr || layout.vertices.empty())
        return;
    material->SetColor(GetShaderPropertyID("_Color"), Vector4f(1, 1, 1, 1));
    if (TextRendering::Font* font = GetGUIStyleFont(style))
        material->SetTexture(GetShaderPropertyID("_MainTex"), ObjectCast<Texture>(ResolveInstanceID(font->GetTextureInstanceID())));

    const Matrix4x4f savedView = device->GetViewMatrix(), savedWorld = device->GetWorldMatrix();
    float px = 0, py = 0;
    layout.GetTextOffset(rect.x, rect.y, rect.width, rect.height, px, py);
    const Vector2f placed = SnapGUIPointToPixels(Vector2f(px, py));
    Matrix4x4f view;
    view.SetTranslate(Vector3f(placed.x, placed.y, 0));
    device->SetViewMatrix(view);

    for (int pass = 0; pass < material->GetPassCount(); ++pass)
    {
        const int32_t channels = material->SetPass(pass, *context);
        if (channels == -1)
            continue;
        // One font: every material index draws with the style's font texture.
        for (size_t index = 0; index < layout.materialCounts.size(); ++index)
            layout.Draw(*device, uint32_t(channels), int32_t(index));
    }
    device->SetViewMatrix(savedView);
    device->SetWorldMatrix(savedWorld);
}

TextRendering::Font* GetGUIStyleFont(const GUIStyle& style)
{
    if (auto* font = ObjectCast<TextRendering::Font>(ResolveInstanceID(style.m_Font)))
        return font;
    if (auto* font = ObjectCast<TextRendering::Font>(ResolveInstanceID(s_DefaultFontOverride)))
        return font;
    return GetGUIDefaultFont();
}

TextRendering::Font* GetGUIDefaultFont()
{
    if (auto* font = ObjectCast<TextRendering::Font>(ResolveInstanceID(s_DefaultFont)))
        return font;
    const TextRendering::FontImpl* impl = TextRendering::GetDefaultTextFont();
    s_DefaultFont = impl != nullptr && impl->owner != nullptr ? impl->owner->GetInstanceID() : InstanceID(0);
    auto* font = ObjectCast<TextRendering::Font>(ResolveInstanceID(s_DefaultFont));
    // Every GUI pass asks again: one line says the font is missing until it appears.
    if (font == nullptr && !s_ReportedMissingFont)
        LogString("Couldn't load default font or font material!");
    s_ReportedMissingFont = font == nullptr;
    return font;
}

void SetGUIDefaultFontOverride(int32_t fontInstanceID)
{
    s_DefaultFontOverride = fontInstanceID;
}

int32_t GetGUIBuiltinSkinInstanceID()
{
    if (s_BuiltinSkin != 0 && ResolveInstanceID(s_BuiltinSkin) != nullptr)
        return s_BuiltinSkin;
    // Asked by identifier: the table's own look-up would log the missing skin in every pass.
    Object* skin = ResolveInstanceID(GetBuiltinResourceTable().GetInstanceID(TypeOf<MonoBehaviour>(), "GameSkin/GameSkin.guiskin"));
    if (skin != nullptr && !skin->GetType()->IsDerivedFrom(TypeOf<MonoBehaviour>()))
        skin = nullptr;
    s_BuiltinSkin = skin != nullptr ? skin->GetInstanceID() : 0;
    // Every pass asks again; one error says the skin is missing.
    if (skin == nullptr && !s_ReportedMissingSkin)
        ErrorString("Failed to find default skin in editor resources!");
    s_ReportedMissingSkin = skin == nullptr;
    return s_BuiltinSkin;
}

void ResetGUIDrawingResources()
{
    s_ClipRect = Rectf(0, 0, 1, 1);
    s_ClipTexture = nullptr;
    s_ImageMaterial = nullptr;
    s_TextMaterial = nullptr;
    s_DefaultFontOverride = 0;
    s_DefaultFont = 0;
    s_BuiltinSkin = 0;
    s_ReportedMissingSkin = false;
    s_ReportedMissingFont = false;
}
