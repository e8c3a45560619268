#include "engine/render/layers/GUITexture.h"
#include <algorithm>
#include <cmath>
#include "engine/core/color/ColorUtility.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/gfx/DynamicVBO.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/materials/Material.h"
#include "engine/render/mesh/MeshVertexFormat.h"
#include "engine/shaders/ScriptMapper.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/textures/Texture.h"

namespace
{
constexpr uint32_t kGUIMaterialHideFlags = 61;
constexpr int kGUITrianglesTopology = 0;
constexpr int kGUITextureDimension2D = 2;
constexpr uint32_t kPositionColorUVMask = 25;

Matrix4x4f s_Matrix = Matrix4x4f();
Matrix4x4f s_Inverse = Matrix4x4f();
Vector2f s_ScreenSize(0, 0);
Material* s_GUITextureMaterial = nullptr;
Material* s_RoundedRectMaterial = nullptr;
StaticVertexFormat s_GUIVertexFormat(kPositionColorUVMask);

struct GUIVertex
{
    float x, y, z;
    uint32_t color;
    float u, v;
};
static_assert(sizeof(GUIVertex) == 24, "the GUI vertex format's stride");

// Cells row by row, left to right; vertex a = 4 × row + column is each cell's lower left.
constexpr uint16_t kNineSliceIndices[54] = {
    0, 4, 1, 1, 4, 5, 1, 5, 2, 2, 5, 6, 2, 6, 3, 3, 6, 7,
    4, 8, 5, 5, 8, 9, 5, 9, 6, 6, 9, 10, 6, 10, 7, 7, 10, 11,
    8, 12, 9, 9, 12, 13, 9, 13, 10, 10, 13, 14, 10, 14, 11, 11, 14, 15,
};
constexpr uint16_t kQuadIndices[6] = {0, 2, 1, 1, 2, 3};

Material* CreateBuiltinMaterial(Material*& material, const char* shaderName)
{
    if (material == nullptr && GetScriptMapper() != nullptr)
    {
        if (Shader* shader = GetScriptMapper()->FindShader(shaderName))
            material = Material::CreateMaterial(shader, kGUIMaterialHideFlags);
    }
    return material;
}

constexpr int kPaddedSamplerMode = 6;

bool IsPowerOfTwoSize(int n)
{
    return n > 0 && (n & (n - 1)) == 0;
}

float PaddingRatio(float numerator, float divisor)
{
    return divisor < 1.0f ? 1.0f : numerator / divisor;
}

Vector2f NonPowerOfTwoScale(const Texture& texture)
{
    const int dw = texture.GetDataWidth(), dh = texture.GetDataHeight();
    // Sampler mode 6 uploads the data padded, unscaled: nothing to correct.
    if (texture.GetDimension() != kGUITextureDimension2D || (IsPowerOfTwoSize(dw) && IsPowerOfTwoSize(dh)) || texture.IsNonPowerOfTwoUsable() ||
        texture.GetLightmapFormat() == kPaddedSamplerMode)
        return Vector2f(1, 1);
    const int shift = texture.GetMipLevelCount() > 1 ? GetGlobalMipSkip() : 0;
    return Vector2f(PaddingRatio(float(dw >> shift), float(texture.GetDeviceWidth() >> shift)),
                    PaddingRatio(float(dh >> shift), float(texture.GetDeviceHeight() >> shift)));
}
} // namespace

void SetGUITextureMatrices(const Matrix4x4f& matrix, const Matrix4x4f& inverse)
{
    s_Matrix = matrix;
    s_Inverse = inverse;
}

void SetGUITextureScreenSize(const Vector2f& size)
{
    s_ScreenSize = size;
}

Vector2f SnapGUIPointToPixels(const Vector2f& point, Vector2f* pixel)
{
    const float w = s_ScreenSize.x, h = s_ScreenSize.y;
    if (w <= 0.0f || h <= 0.0f)
    {
        if (pixel != nullptr)
            *pixel = point;
        return point;
    }
    const Vector4f q = s_Matrix.MultiplyVector4(Vector4f(point.x, point.y, 0, 1));
    // A 0.48 bias, not 0.5: an exact half lands on the lower pixel.
    const float px = std::floor(w * (q.x + 1.0f) * 0.5f + 0.48f);
    const float py = std::floor(h * (q.y + 1.0f) * 0.5f + 0.48f);
    if (pixel != nullptr)
        *pixel = Vector2f(px, py);
    const Vector4f back = s_Inverse.MultiplyVector4(Vector4f(px / w * 2.0f - 1.0f, py / h * 2.0f - 1.0f, q.z, 1));
    return Vector2f(back.x, back.y);
}

Rectf SnapGUIRectToPixels(const Rectf& rect, Rectf* pixelRect)
{
    Vector2f pixel, pixel2;
    const Vector2f a = SnapGUIPointToPixels(Vector2f(rect.x, rect.y), &pixel);
    const Vector2f b = SnapGUIPointToPixels(Vector2f(rect.x + rect.width, rect.y + rect.height), &pixel2);
    if (pixelRect != nullptr)
        *pixelRect = Rectf(pixel.x, pixel.y, pixel2.x - pixel.x, pixel2.y - pixel.y);
    return Rectf(a.x, a.y, b.x - a.x, b.y - a.y);
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, const GUITextureBorders& borders, uint32_t color,
                    const Vector4f& borderWidths, const Vector4f& cornerRadii, Material* material, int pass)
{
    CreateBuiltinMaterial(s_GUITextureMaterial, "Hidden/Internal-GUITexture");
    CreateBuiltinMaterial(s_RoundedRectMaterial, "Hidden/Internal-GUIRoundedRect");
    if (texture == nullptr)
    {
        ErrorString("DrawGUITexture: texture is null");
        return;
    }
    const float tsx = texture->GetTexelSizeX(), tsy = texture->GetTexelSizeY();
    const float sx = tsx * float(texture->GetDataWidth()), sy = tsy * float(texture->GetDataHeight());
    const Rectf r = SnapGUIRectToPixels(screenRect);
    const float x = r.x, y = r.y, w = r.width, h = r.height;
    const float right = x + w, bottom = y + h;
    const float uMin = sx * sourceRect.x, uMax = sx * (sourceRect.x + sourceRect.width);
    const float vMin = sy * sourceRect.y, vMax = sy * (sourceRect.y + sourceRect.height);

    if (GetGfxDevice() == nullptr)
        return;
    GfxDevice& device = *GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    DynamicVBOChunk chunk;
    const bool plain = borders.left == 0 && borders.right == 0 && borders.top == 0 && borders.bottom == 0;
    const uint32_t vertexCount = plain ? 4 : 16, indexCount = plain ? 6 : 54;
    if (!vbo.GetChunkUInt16(sizeof(GUIVertex), vertexCount, indexCount, kGUITrianglesTopology, chunk))
        return;
    GUIVertex* vertices = static_cast<GUIVertex*>(chunk.vertices);
    if (plain)
    {
        vertices[0] = {x, bottom, 0, color, uMin, vMin};
        vertices[1] = {right, bottom, 0, color, uMax, vMin};
        vertices[2] = {x, y, 0, color, uMin, vMax};
        vertices[3] = {right, y, 0, color, uMax, vMax};
        std::copy(kQuadIndices, kQuadIndices + 6, static_cast<uint16_t*>(chunk.indices));
    }
    else
    {
        const Vector2f inner1 = SnapGUIPointToPixels(Vector2f(x + float(borders.left), y + h - float(borders.bottom)));
        const Vector2f inner2 = SnapGUIPointToPixels(Vector2f(x + w - float(borders.right), y + float(borders.top)));
        const float xs[4] = {x, inner1.x, inner2.x, right};
        const float ys[4] = {bottom, inner1.y, inner2.y, y};
        const float us[4] = {uMin, uMin + float(borders.left) * tsx, uMax - float(borders.right) * tsx, uMax};
        const float vs[4] = {vMin, vMin + float(borders.bottom) * tsy, vMax - float(borders.top) * tsy, vMax};
        for (int row = 0; row < 4; ++row)
        {
            for (int column = 0; column < 4; ++column)
                vertices[4 * row + column] = {xs[column], ys[row], 0, color, us[column], vs[row]};
        }
        std::copy(kNineSliceIndices, kNineSliceIndices + 54, static_cast<uint16_t*>(chunk.indices));
    }
    vbo.CommitChunk(vertexCount, indexCount);

    if (material == nullptr)
        material = s_GUITextureMaterial;
    if (material == nullptr)
    {
        ErrorString("DrawGUITexture: material is null");
        return;
    }
    const int32_t mainTex = GetShaderPropertyID("_MainTex");
    material->SetTexture(mainTex, texture);
    material->SetFloat(GetShaderPropertyID("_ManualTex2SRGB"), GetActiveColorSpace() == 1 ? 1.0f : 0.0f);
    if (material->HasProperty(mainTex))
        material->SetTextureScaleAndOffset(mainTex, NonPowerOfTwoScale(*texture), Vector2f(0, 0));
    material->SetVector(GetShaderPropertyID("_Rect"), Vector4f(x, y, std::max(w, 0.0f), std::max(h, 0.0f)));
    const float maxRadius = std::max(std::min(w, h) * 0.5f, 0.0f);
    const float radii[4] = {std::clamp(cornerRadii.x, 0.0f, maxRadius), std::clamp(cornerRadii.y, 0.0f, maxRadius),
                            std::clamp(cornerRadii.z, 0.0f, maxRadius), std::clamp(cornerRadii.w, 0.0f, maxRadius)};
    material->SetVector(GetShaderPropertyID("_CornerRadiuses"), Vector4f(radii[0], radii[1], radii[2], radii[3]));
    Vector4f widths(w, h, w, h);
    if (borderWidths.x != 0 || borderWidths.y != 0 || borderWidths.z != 0 || borderWidths.w != 0)
    {
        widths = Vector4f(std::clamp(borderWidths.x, 0.0f, std::max(w - radii[0], 0.0f)), std::clamp(borderWidths.y, 0.0f, std::max(h - radii[1], 0.0f)),
                          std::clamp(borderWidths.z, 0.0f, std::max(w - radii[2], 0.0f)), std::clamp(borderWidths.w, 0.0f, std::max(h - radii[3], 0.0f)));
    }
    material->SetVector(GetShaderPropertyID("_BorderWidths"), widths);

    const int passCount = material->GetPassCount();
    if (pass >= passCount)
        ErrorString(FormatString("Invalid pass number (%d) for Graphics.DrawTexture. Material=%s, npasses=%d", pass, material->GetName(), passCount).c_str());
    MeshVertexFormat* format = s_GUIVertexFormat.GetVertexFormat();
    ShaderPassContext* context = GetGlobalShaderPassContext();
    for (int i = 0; i < passCount && context != nullptr; ++i)
    {
        if (pass != -1 && pass != i)
            continue;
        if (material->SetPass(i, *context) != -1)
            vbo.DrawCommittedChunk(format != nullptr ? format->GetVertexDeclaration(device, kPositionColorUVMask, nullptr) : nullptr);
    }
}

void DrawGUITextureSimple(const Rectf& screenRect, Texture* texture, uint32_t color, Material* material, int pass)
{
    DrawGUITexture(screenRect, texture, Rectf(0, 0, 1, 1), GUITextureBorders(), color, Vector4f(0, 0, 0, 0), Vector4f(0, 0, 0, 0), material, pass);
}

void DrawGUITextureWithBorders(const Rectf& screenRect, Texture* texture, const GUITextureBorders& borders, uint32_t color,
                               Material* material, int pass)
{
    DrawGUITexture(screenRect, texture, Rectf(0, 0, 1, 1), borders, color, Vector4f(0, 0, 0, 0), Vector4f(0, 0, 0, 0), material, pass);
}
