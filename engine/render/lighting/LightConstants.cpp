#include "engine/render/lighting/LightConstants.h"
#include <algorithm>
#include <cmath>
#include "engine/core/logging/LogAssert.h"
#include "engine/gfx/BuiltinShaderParams.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/render/lighting/ForwardLights.h"

float LightAttenuateNormalized(float t)
{
    if (t > 1.0f)
        return 0.0f;
    float value = 1.0f / (1.0f + 25.0f * t);
    if (t >= 0.64f)
        value *= 1.0f - (t - 0.64f) / 0.36f;
    return value;
}

void LightAttenuateApprox4(const float squaredDistances[4], const float squaredRanges[4], float out[4])
{
    for (int i = 0; i < 4; ++i)
        out[i] = 1.0f / (1.0f + 25.0f * squaredDistances[i] / squaredRanges[i]);
}

float GetLightRenderModeImportanceBias(int32_t renderMode)
{
    if (renderMode == kLightRenderModeForcePixel)
        return 1000.0f;
    if (renderMode == kLightRenderModeForceVertex)
        return -1000.0f;
    return 0.0f;
}

void SetLightKeywords(const LightData& light, LightPassState& state)
{
    state.keywords &= ~kLightKeywordMask;
    switch (light.type)
    {
    case kLightSpot:
        state.keywords |= kLightKeywordSpot;
        break;
    case kLightDirectional:
        state.keywords |= light.HasCookie() ? kLightKeywordDirectionalCookie : kLightKeywordDirectional;
        break;
    case kLightPoint:
        state.keywords |= light.HasCookie() ? kLightKeywordPointCookie : kLightKeywordPoint;
        break;
    default:
        break;
    }
}

void SetLightColorAndTexture(const LightData& light, LightPassState& state, int32_t cookie, int32_t spotFallback, int32_t pointFallback,
                             float multiplier)
{
    const ColorRGBAf color = light.shaderColor * multiplier;
    state.vectors["_LightColor0"] = Vector4f(color.r, color.g, color.b, color.a);
    if (light.type == kLightSpot)
        state.textures["_LightTexture0"] = cookie != 0 ? cookie : spotFallback;
    else if (light.type == kLightPoint)
        state.textures["_LightTexture0"] = cookie != 0 ? cookie : pointFallback;
    else if (light.type == kLightDirectional && cookie != 0)
        state.textures["_LightTexture0"] = cookie;
}

void CalculateLightMatrix(const LightData& light, Matrix4x4f& out)
{
    Matrix4x4f m;
    if (light.type == kLightPoint)
    {
        const float s = 1.0f / light.range;
        m.SetScale(Vector3f(s, s, s));
    }
    else if (light.type == kLightDirectional && light.HasCookie())
    {
        m.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
        const float s = 1.0f / light.cookieSize;
        m.Scale(Vector3f(s, s, 0.0f));
    }
    else if (light.type == kLightSpot)
    {
        m.SetIdentity();
        m.Get(3, 0) = 0.0f;
        m.Get(3, 1) = 0.0f;
        m.Get(3, 2) = 2.0f / light.spotCotangent;
        m.Get(3, 3) = 0.0f;
        const float s = 1.0f / light.GetRangeOrArea();
        m.Scale(Vector3f(s, s, s));
    }
    else
    {
        return;
    }
    m *= light.worldToLocal;
    out = m;
}

namespace
{
void SetLightMatrix(const LightData& light, LightPassState& state)
{
    Matrix4x4f matrix;
    matrix.SetIdentity();
    CalculateLightMatrix(light, matrix);
    state.matrices["reder_WorldToLight"] = matrix;
}

Vector4f ToVector(const ColorRGBAf& c)
{
    return Vector4f(c.r, c.g, c.b, c.a);
}
} // namespace

void SetupForwardBaseLights(const ForwardLightsBlock& block, LightPassState& state, int32_t spotFallback, int32_t pointFallback)
{
    float x[4] = {}, y[4] = {}, z[4] = {};
    float attenuation[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const int count = std::min<int>(block.vertexLightCount, 4);
    static const char* const kColorNames[4] = {"reder_LightColor0", "reder_LightColor1", "reder_LightColor2", "reder_LightColor3"};
    for (int i = 0; i < 4; ++i)
    {
        if (i >= count)
        {
            state.vectors[kColorNames[i]] = Vector4f(0, 0, 0, 0);
            continue;
        }
        const int index = block.addLightCount + i;
        const LightData& light = *block.Light(index)->light;
        const Vector3f p = light.GetPosition();
        x[i] = p.x;
        y[i] = p.y;
        z[i] = p.z;
        const float r = light.GetRangeOrArea();
        attenuation[i] = 25.0f / (r * r);
        float weight = 1.0f;
        if (i == 0 && block.lastAddLightFade != 1.0f)
            weight = 1.0f - block.lastAddLightFade;
        else if (i == count - 1)
            weight = block.lastVertexLightFade;
        state.vectors[kColorNames[i]] = ToVector(light.shaderColor * (weight * block.Occlusion(index)));
    }
    state.vectors["reder_4LightPosX0"] = Vector4f(x[0], x[1], x[2], x[3]);
    state.vectors["reder_4LightPosY0"] = Vector4f(y[0], y[1], y[2], y[3]);
    state.vectors["reder_4LightPosZ0"] = Vector4f(z[0], z[1], z[2], z[3]);
    state.vectors["reder_4LightAtten0"] = Vector4f(attenuation[0], attenuation[1], attenuation[2], attenuation[3]);
    state.vertexLightOn = count > 0;

    if (block.mainLight == nullptr)
    {
        state.vectors["_WorldSpaceLightPos0"] = Vector4f(0, 0, 0, 0);
        state.vectors["_LightColor0"] = Vector4f(0, 0, 0, 0);
        return;
    }
    const LightData& main = *block.mainLight->light;
    const Vector3f forward = main.GetDirection();
    state.vectors["_WorldSpaceLightPos0"] = Vector4f(-forward.x, -forward.y, -forward.z, 0.0f);
    SetLightMatrix(main, state);
    SetLightKeywords(main, state);
    SetLightColorAndTexture(main, state, main.cookieID, spotFallback, pointFallback, block.mainLightOcclusion);
}

void SetupForwardAddLight(const LightData& light, LightPassState& state, int32_t cookie, int32_t spotFallback, int32_t pointFallback,
                          float multiplier)
{
    if (light.type == kLightDirectional)
    {
        const Vector3f forward = light.GetDirection();
        state.vectors["_WorldSpaceLightPos0"] = Vector4f(-forward.x, -forward.y, -forward.z, 0.0f);
    }
    else
    {
        const Vector3f p = light.GetPosition();
        state.vectors["_WorldSpaceLightPos0"] = Vector4f(p.x, p.y, p.z, 1.0f);
    }
    SetLightMatrix(light, state);
    SetLightKeywords(light, state);
    SetLightColorAndTexture(light, state, cookie, spotFallback, pointFallback, multiplier);
}

void SetupVertexLights(int count, const ActiveLight* const* lights, const float* occlusions, const Matrix4x4f& view, LightPassState& state)
{
    count = std::min(count, 8);
    bool anySpot = false;
    bool anyLocal = false;
    char name[32];
    for (int i = 0; i < 8; ++i)
    {
        if (i >= count)
        {
            snprintf(name, sizeof(name), "reder_LightColor%d", i);
            state.vectors[name] = Vector4f(0, 0, 0, 0);
            snprintf(name, sizeof(name), "reder_LightPosition%d", i);
            state.vectors[name] = Vector4f(0, 0, 1, 0);
            continue;
        }
        const ActiveLight& active = *lights[i];
        const LightData& light = *active.light;
        const float occlusion = occlusions != nullptr ? occlusions[i] : 1.0f;
        ColorRGBAf color = light.shaderColor * (active.fade * occlusion);
        color.a = 1.0f;
        snprintf(name, sizeof(name), "reder_LightColor%d", i);
        state.vectors[name] = ToVector(color);

        Vector4f position;
        if (light.type == kLightDirectional)
        {
            const Vector3f d = view.MultiplyVector3(light.GetDirection());
            position = Vector4f(-d.x, -d.y, -d.z, 0.0f);
        }
        else
        {
            const Vector3f p = view.MultiplyPoint3(light.GetPosition());
            position = Vector4f(p.x, p.y, p.z, 1.0f);
            anyLocal = true;
        }
        snprintf(name, sizeof(name), "reder_LightPosition%d", i);
        state.vectors[name] = position;

        const float range = light.GetRangeOrArea();
        const float quadratic = 25.0f / (range * range);
        Vector4f direction(0, 0, 1, 0);
        Vector4f attenuation(-1.0f, 1.0f, quadratic, range * range);
        if (light.type == kLightSpot && light.spotAngle > 0.0f)
        {
            anySpot = true;
            const Vector3f f = view.MultiplyVector3(light.GetDirection());
            direction = Vector4f(-f.x, -f.y, -f.z, 0.0f);
            const float radians = light.spotAngle * 0.017453292f;
            const float outer = std::cos(radians * 0.5f);
            const float inner = std::cos(radians * 0.25f);
            const float difference = inner - outer;
            attenuation = Vector4f(outer, difference != 0.0f ? 1.0f / difference : 1.0f, quadratic, range * range);
        }
        snprintf(name, sizeof(name), "reder_SpotDirection%d", i);
        state.vectors[name] = direction;
        snprintf(name, sizeof(name), "reder_LightAtten%d", i);
        state.vectors[name] = attenuation;
    }
    state.vectors["reder_VertexLightParams"] = Vector4f(float(count), 0.0f, 1.0f, 0.0f);
    state.keywords &= ~kLightKeywordMask;
    if (anySpot)
        state.keywords |= kLightKeywordSpot;
    else if (anyLocal)
        state.keywords |= kLightKeywordPoint;
}

void SetupVertexLitLights(const ForwardLightsBlock& block, const Matrix4x4f& view, LightPassState& state)
{
    SetupVertexLights(block.vertexLightCount, block.Lights() + block.addLightCount, block.Occlusions() + block.addLightCount, view, state);
}

namespace
{
float PackedGammaFromLinear(float x)
{
    if (x <= 0.0f)
        return 0.0f;
    if (x <= 0.0031308f)
        return 12.92f * x;
    if (x < 1.0f)
        return 1.055f * std::pow(x, 1.0f / 2.4f) - 0.055f;
    if (x == 1.0f)
        return 1.0f;
    return std::pow(x, 1.0f / 2.2f);
}
} // namespace

void PackLightData(const LightData& light, int activeColorSpace, PackedLightData& out)
{
    out.type = light.type;
    const Vector3f p = light.GetPosition();
    const Vector3f d = light.GetDirection();
    const float r = light.GetRangeOrArea();
    switch (light.type)
    {
    case kLightSpot:
        out.position = Vector4f(p.x, p.y, p.z, 1.0f);
        out.spotDirection = Vector4f(d.x, d.y, d.z, 0.0f);
        out.spotValue = light.spotAngle;
        out.attenuation = 25.0f / (r * r);
        break;
    case kLightDirectional:
        out.position = Vector4f(d.x, d.y, d.z, 0.0f);
        out.spotDirection = Vector4f(1, 0, 0, 0);
        out.attenuation = 0.0f;
        out.spotValue = -1.0f;
        break;
    case kLightPoint:
        out.position = Vector4f(p.x, p.y, p.z, 1.0f);
        out.spotDirection = Vector4f(1, 0, 0, 0);
        out.spotValue = -1.0f;
        out.attenuation = 25.0f / (r * r);
        break;
    case kLightRectangle:
    case kLightDisc:
        break;
    default:
        ErrorStringObject("Unsupported light type", light.instanceID);
        break;
    }
    ColorRGBAf color = light.linearColor;
    if (activeColorSpace == 0)
    {
        color.r = PackedGammaFromLinear(color.r);
        color.g = PackedGammaFromLinear(color.g);
        color.b = PackedGammaFromLinear(color.b);
    }
    out.color = ToVector(color);
    out.range = r;
}

RectT<int> CalculateLightScissorRect(const Rectf& normalized, const Rectf& viewport, bool perEye)
{
    float x = normalized.x * viewport.width;
    float y = normalized.y * viewport.height;
    if (perEye)
    {
        x += viewport.x;
        y += viewport.y;
    }
    const float width = normalized.width * viewport.width;
    const float height = normalized.height * viewport.height;
    RectT<int> rect;
    rect.x = int(std::floor(x + 0.5f));
    rect.y = int(std::floor(y + 0.5f));
    rect.width = int(std::trunc(x + width + 0.5f)) - rect.x;
    rect.height = int(std::trunc(y + height + 0.5f)) - rect.y;
    return rect;
}

void SetLightScissorRect(const Rectf rects[2], bool perEye, const Rectf& viewport, GfxDevice& device)
{
    const RectT<int> rect = CalculateLightScissorRect(rects[0], viewport, perEye);
    device.SetScissorRect(RectInt{rect.x, rect.y, rect.width, rect.height});
}

void RestoreScissor(bool enable, const RectInt& rect, GfxDevice& device)
{
    if (enable)
        device.SetScissorRect(rect);
    else
        device.DisableScissor();
}

void ApplyLightPassState(const LightPassState& state, BuiltinShaderParamValues& values)
{
    int index = 0;
    for (const auto& [name, value] : state.vectors)
    {
        if (FindBuiltinVectorParam(name.c_str(), &index))
            values.vectors[index] = value;
    }
    for (const auto& [name, value] : state.matrices)
    {
        if (FindBuiltinMatrixParamByName(name.c_str(), &index))
            values.matrices[index] = value;
    }
    values.dirty = true;
}
