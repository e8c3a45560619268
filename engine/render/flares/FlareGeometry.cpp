#include "engine/render/flares/FlareGeometry.h"
#include <cmath>
#include "engine/core/color/ColorUtility.h"
#include "engine/gfx/GfxDeviceTypes.h"
#include "engine/shaders/ShaderPropertySheet.h"

FlareUVRect CalculateFlareUVRect(int32_t layout, int32_t imageIndex, float hx, float hy)
{
    const int32_t n = imageIndex < 0 ? 0 : imageIndex;
    FlareUVRect r;
    if (layout == 0)
    {
        if (n == 0)
            r = {hx, hy, 1.0f - hx, 0.5f - hy};
        else
        {
            const int32_t k = n - 1, c = k % 2, row = k / 2;
            r = {0.5f * float(c) + hx, 0.5f + 0.25f * float(row) + hy, 0.5f * float(c + 1) - hx, 0.5f + 0.25f * float(row + 1) - hy};
        }
    }
    else if (layout == 1)
    {
        if (n == 0)
            r = {0.0f, 0.0f, 1.0f - hx, 0.5f - hy};
        else if (n == 1)
            r = {0.0f, 0.5f, 0.5f - hx, 0.75f - hy};
        else if (n == 2)
            r = {0.0f, 0.75f, 0.5f - hx, 1.0f - hy};
        else
        {
            const int32_t k = n - 3, c = k % 2, row = k / 2;
            r = {0.5f + 0.25f * float(c) + hx, 0.5f + 0.125f * float(row) + hy, 0.5f + 0.25f * float(c + 1) - hx,
                 0.5f + 0.125f * float(row + 1) - hy};
        }
    }
    else
    {
        // Negative layouts from data would divide by zero or less: treated as a one-cell grid.
        const int32_t g = layout >= 2 ? layout - 1 : 1;
        const int32_t c = n % g, row = n / g;
        const float cell = 1.0f / float(g);
        r = {float(c) * cell + hx, float(row) * cell + hy, float(c + 1) * cell - hx, float(row + 1) * cell - hy};
    }
    r.va = 1.0f - r.va;
    r.vb = 1.0f - r.vb;
    return r;
}

void WriteFlareQuad(FlareVertex* vertices, const Vector2f& halfExtents, const Vector2f& uvMin, const Vector2f& uvMax, uint32_t color,
                    const Vector3f& centre)
{
    const float px = halfExtents.x, py = halfExtents.y;
    vertices[0] = {Vector3f(centre.x - px, centre.y - py, centre.z), color, Vector2f(uvMax.x, uvMin.y)};
    vertices[1] = {Vector3f(centre.x + py, centre.y - px, centre.z), color, Vector2f(uvMin.x, uvMin.y)};
    vertices[2] = {Vector3f(centre.x + px, centre.y + py, centre.z), color, Vector2f(uvMin.x, uvMax.y)};
    vertices[3] = {Vector3f(centre.x - py, centre.y + px, centre.z), color, Vector2f(uvMax.x, uvMax.y)};
}

void WriteFlareBillboard(FlareVertex* vertices, const Vector2f& halfExtents, const Vector2f& uvMin, const Vector2f& uvMax, uint32_t color,
                         const Matrix4x4f& cameraToWorld, const Vector3f& centre, bool rotate)
{
    Vector3f toCamera = cameraToWorld.GetPosition() - centre;
    const float distance = Magnitude(toCamera);
    toCamera = distance > 1e-5f ? toCamera / distance : Vector3f(0.0f, 0.0f, 1.0f);
    Vector3f right = Cross(rotate ? Vector3f(0.0f, 1.0f, 0.0f) : cameraToWorld.GetAxisY(), toCamera);
    if (rotate && SqrMagnitude(right) < 1e-10f)
        right = Cross(Vector3f(1.0f, 0.0f, 0.0f), toCamera);
    const float length = Magnitude(right);
    right = length > 0.0f ? right / length : Vector3f(1.0f, 0.0f, 0.0f);
    const Vector3f up = Cross(toCamera, right);
    const float px = halfExtents.x, py = halfExtents.y;
    vertices[0] = {centre - right * px - up * py, color, Vector2f(uvMin.x, uvMin.y)};
    vertices[1] = {centre + right * py - up * px, color, Vector2f(uvMax.x, uvMin.y)};
    vertices[2] = {centre + right * px + up * py, color, Vector2f(uvMax.x, uvMax.y)};
    vertices[3] = {centre - right * py + up * px, color, Vector2f(uvMin.x, uvMax.y)};
}

void BuildFlareGeometry(const FlareDrawBlock& block, FlareVertex* vertices, uint16_t* indices)
{
    const int32_t count = block.elementCount;
    for (int32_t q = 0; q < count; ++q)
    {
        const uint16_t o = uint16_t(4 * q);
        const uint16_t quad[6] = {o, uint16_t(o + 1), uint16_t(o + 2), o, uint16_t(o + 2), uint16_t(o + 3)};
        for (int i = 0; i < 6; ++i)
            indices[6 * q + i] = quad[i];
    }

    const Vector3f v = block.directional ? block.view.MultiplyVector3(-block.position * block.twiceNear) : block.view.MultiplyPoint3(block.position);
    const float z = v.z;
    const float planar = std::sqrt(v.x * v.x + v.y * v.y);
    const Vector2f dir = planar > 1e-5f ? Vector2f(v.x / planar, v.y / planar) : Vector2f(1.0f, 0.0f);

    float brightness = block.brightness;
    if (block.useFog)
    {
        const float fog = block.fogDensity * z;
        brightness *= std::exp(-(fog * fog));
    }
    const float encoded = LinearToGammaSpace(brightness);

    const FlareElement* elements = block.Elements();
    for (int32_t q = 0; q < count; ++q)
    {
        const FlareElement& element = elements[q];
        const FlareUVRect uv = CalculateFlareUVRect(block.textureLayout, element.imageIndex, block.halfTexelU, block.halfTexelV);

        float s = element.size * z * (element.zoom ? brightness * 0.01f : 0.01f);
        Vector2f half(s, s);
        if (element.rotate)
        {
            s *= 1.4f;
            half = Vector2f(s * dir.x, s * dir.y);
        }

        ColorRGBAf color = element.color;
        if (element.useLightColor)
        {
            color = ColorRGBAf(color.r * block.color.r, color.g * block.color.g, color.b * block.color.b, color.a * block.color.a);
            if (element.fade)
                color = color * encoded;
        }
        else
        {
            color = color * encoded;
        }
        ColorRGBA32 packed(color);
        if (block.linearColorSpace)
        {
            const ColorRGBAf stored = packed.ToColorRGBAf();
            const uint8_t alpha = packed.a;
            packed = ColorRGBA32(ColorRGBAf(GammaToLinearSpace(stored.r), GammaToLinearSpace(stored.g), GammaToLinearSpace(stored.b), 0.0f));
            packed.a = alpha;
        }

        const float t = element.position;
        Vector3f centre((1.0f - t) * v.x, (1.0f - t) * v.y, z);
        FlareVertex* quad = vertices + 4 * q;
        if (block.stereo)
            WriteFlareBillboard(quad, half, Vector2f(uv.ua, uv.va), Vector2f(uv.ub, uv.vb), packed.GetUInt32(), block.inverseView,
                                block.inverseView.MultiplyPoint3(centre), element.rotate);
        else
            WriteFlareQuad(quad, half, Vector2f(uv.ua, uv.va), Vector2f(uv.ub, uv.vb), packed.GetUInt32(), centre);
    }
}

void BuildFlareGeometryJob(GeometryJobDesc* desc)
{
    const FlareDrawBlock& block = *reinterpret_cast<const FlareDrawBlock*>(uintptr_t(desc->userData));
    if (desc->vertexOut != nullptr && desc->indexOut != nullptr)
        BuildFlareGeometry(block, static_cast<FlareVertex*>(desc->vertexOut), static_cast<uint16_t*>(desc->indexOut));
}
