#include "engine/render/gi/GIEnvironment.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include "engine/core/color/ColorUtility.h"
#include "engine/core/math/UNorm.h"
#include "engine/core/containers/DynamicArray.h"
#include "engine/image/ImageReference.h"
#include "engine/image/TextureFormat.h"
#include "engine/core/hash/SpookyHash.h"
#include "engine/render/gi/GIHashChain.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/objects/Component.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/Transform.h"
#include "engine/materials/Material.h"
#include "engine/render/lighting/LightData.h"
#include "engine/render/scenelighting/LightmapSettings.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/textures/Texture.h"
#include "engine/render/scenelighting/RenderSettings.h"
#include "engine/gfx/BuiltinShaderParams.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceHelpers.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/camera/Skybox.h"
#include "engine/textures/RenderBufferManager.h"
#include "engine/textures/RenderTexture.h"

namespace
{
// A colour as it enters the hash: RGB made linear, A unchanged.
void FeedLinearColour(GIHashChain& chain, const ColorRGBAf& colour)
{
    const float values[4] = {GammaToLinearSpace(colour.r), GammaToLinearSpace(colour.g), GammaToLinearSpace(colour.b), colour.a};
    chain.Feed(values, sizeof(values));
}

// One face of one colour, as an 8-bit image converted with gamma input at intensity 1.
void FillFace(float* cube, int32_t resolution, int32_t face, const ColorRGBAf& colour)
{
    const float channels[3] = {colour.r, colour.g, colour.b};
    uint8_t texel[4] = {255, 0, 0, 0};
    for (int c = 0; c < 3; ++c)
        texel[c + 1] = FloatToUNorm8(channels[c]);
    dynamic_array<uint8_t> pixels(kMemTempAlloc);
    pixels.resize_uninitialized(size_t(resolution) * size_t(resolution) * 4);
    for (size_t i = 0; i < pixels.size(); i += 4)
        std::memcpy(pixels.data() + i, texel, 4);
    const ImageReference image(resolution, resolution, resolution * 4, kTexFormatARGB32, pixels.data());
    ConvertSkyboxFace(cube, resolution, 1.0f, image, face, true);
}
} // namespace

void ConvertSkyboxFace(float* cube, int32_t resolution, float intensity, const ImageReference& image, int32_t face, bool gammaInput)
{
    const int32_t format = image.GetFormat();
    if ((format != kTexFormatARGB32 && format != kTexFormatARGBFloat) || image.GetWidth() < resolution || image.GetHeight() < resolution)
        return;
    const bool bytes = format == kTexFormatARGB32;
    float* out = cube + size_t(face) * size_t(resolution) * size_t(resolution) * 4;
    for (int32_t row = 0; row < resolution; ++row)
    {
        const uint8_t* line = image.GetRowPtr(row);
        for (int32_t column = 0; column < resolution; ++column, out += 4)
        {
            for (int c = 0; c < 3; ++c)
            {
                float value;
                if (bytes)
                    value = float(line[size_t(column) * 4 + 1 + c]) / 255.0f;
                else
                    std::memcpy(&value, line + (size_t(column) * 4 + 1 + c) * sizeof(float), sizeof(float));
                out[c] = gammaInput ? GammaToLinearSpace(intensity * value) : GammaToLinearSpace(intensity * LinearToGammaSpace(value));
            }
            out[3] = 1.0f;
        }
    }
}

Hash128 ComputeMaterialHash(const Material* material)
{
    if (material == nullptr)
        return Hash128();
    Material& source = const_cast<Material&>(*material);
    const RederPropertySheet& sheet = source.GetSavedProperties();
    dynamic_array<Hash128> entries(kMemTempAlloc);
    auto feedName = [](GIHashChain& entry, int32_t id) {
        const char* name = ShaderPropertyName{id}.GetName();
        entry.Feed(name, std::strlen(name));
    };
    for (const auto& [id, texEnv] : sheet.m_TexEnvs)
    {
        GIHashChain entry;
        feedName(entry, id);
        entry.Feed(&texEnv.m_Scale, 8);
        entry.Feed(&texEnv.m_Offset, 8);
        if (const Texture* texture = dynamic_cast<const Texture*>(texEnv.m_Texture.Resolve()))
        {
            const GLTextureSettings& settings = texture->GetSettings();
            const int32_t values[4] = {settings.m_WrapU, settings.m_WrapV, settings.m_WrapW, settings.m_FilterMode};
            for (const int32_t& value : values)
                entry.Feed(&value, 4);
        }
        entries.push_back(entry.Result());
    }
    for (const auto& [id, value] : sheet.m_Floats)
    {
        GIHashChain entry;
        feedName(entry, id);
        entry.Feed(&value, 4);
        entries.push_back(entry.Result());
    }
    for (const auto& [id, value] : sheet.m_Colors)
    {
        GIHashChain entry;
        feedName(entry, id);
        entry.Feed(&value, 16);
        entries.push_back(entry.Result());
    }
    // Entries in an order of their own, so the hash does not depend on property order.
    std::sort(entries.begin(), entries.end(), [](const Hash128& a, const Hash128& b) {
        uint64_t wa[2], wb[2];
        std::memcpy(wa, a.bytes, 16);
        std::memcpy(wb, b.bytes, 16);
        return wa[0] != wb[0] ? wa[0] < wb[0] : wa[1] < wb[1];
    });
    GIHashChain chain;
    for (const Hash128& entry : entries)
        chain.Feed(entry.bytes, 16);
    const uint32_t flags = material->GetLightmapFlags();
    chain.Feed(&flags, 4);
    const core::string& keywords = material->GetShaderKeywords();
    chain.Feed(keywords.c_str(), keywords.size());
    const int32_t colorSpace = GetActiveColorSpace();
    chain.Feed(&colorSpace, 4);
    LightmapSettings* lightmapSettings = FindLightmapSettings();
    const float boost = lightmapSettings != nullptr ? lightmapSettings->GetGISettings().m_AlbedoBoost : 1.0f;
    chain.Feed(&boost, 4);
    return chain.Result();
}

Hash128 ComputeSkyboxHash(const Material* material)
{
    Vector3f sun(0.0f, 0.0f, -1.0f);
    if (const RenderSettings* settings = FindRenderSettings())
    {
        if (const LightData* light = settings->GetSun(~uint64_t(0)))
            sun = light->localToWorld.MultiplyVector3(Vector3f(0.0f, 0.0f, -1.0f));
    }
    const int32_t rounded[3] = {GIHashRounded(sun.x), GIHashRounded(sun.y), GIHashRounded(sun.z)};
    GIHashChain direction;
    direction.Feed(rounded, sizeof(rounded));
    GIHashChain chain;
    const Hash128 materialHash = ComputeMaterialHash(material);
    std::memcpy(chain.words, materialHash.bytes, 16);
    const uint8_t zeros[16] = {};
    chain.Feed(zeros, sizeof(zeros));
    const Hash128 directionHash = direction.Result();
    chain.Feed(directionHash.bytes, 16);
    return chain.Result();
}

void FillFlatEnvironment(const float colour[4], int32_t resolution, float* cube)
{
    const float texel[4] = {GammaToLinearSpace(colour[0]), GammaToLinearSpace(colour[1]), GammaToLinearSpace(colour[2]), colour[3]};
    const size_t texels = size_t(resolution) * size_t(resolution) * 6;
    for (size_t i = 0; i < texels; ++i)
        std::memcpy(cube + i * 4, texel, sizeof(texel));
}

namespace
{
// World-to-camera rotation rows per cube face (+X, -X, +Y, -Y, +Z, -Z), vertically flipped; the
// back-face inversion compensates.
constexpr float kSkyFaceRows[6][3][3] = {
    {{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}, {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}},  {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
    {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},   {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}, {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
};
// A six-pass sky shader's pass per cube face.
constexpr int kSkyFacePass[6] = {2, 3, 4, 5, 0, 1};

void SetBuiltinVector(GfxDevice& device, const char* name, const Vector4f& value)
{
    int index = 0;
    if (!FindBuiltinVectorParam(name, &index))
        return;
    device.GetBuiltinParams().vectors[index] = value;
    device.GetBuiltinParams().dirty = true;
}

// The sky material drawn into each face of a small temporary target and read back into the cube.
// A sun whose Transform is not in a built hierarchy yet has no direction to give. Light records
// without a component keep their own matrix.
bool SunTransformReady(const LightData& light)
{
    const Reder::Component* component = ObjectCast<Reder::Component>(ResolveInstanceID(light.instanceID));
    const GameObject* gameObject = component != nullptr ? component->GetGameObjectPtr() : nullptr;
    const Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    return transform == nullptr || transform->GetHierarchy() != nullptr;
}

bool RenderSkyboxIntoCube(const RenderSettings& settings, Material& material, int32_t resolution, float* cube)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return false;
    // Checked before any device state changes, so nothing needs undoing.
    const LightData* sunLight = settings.GetSun(~uint64_t(0));
    if (sunLight != nullptr && !SunTransformReady(*sunLight))
    {
        WarningStringObject("Transform hierarchy isn't initialized yet, ProcessSkybox will not render the skybox.", sunLight->instanceID);
        return false;
    }
    const bool beganFrame = !device->IsInsideFrame();
    if (beganFrame)
    {
        device->BeginFrame();
        if (!device->IsValidState())
        {
            device->EndFrame();
            return false;
        }
    }
    const bool half = GetGraphicsCaps().IsFormatSupported(48, kUsageRender, 0);
    RenderTexture* target = GetRenderBufferManager().GetTextures().GetTemporary(resolution, resolution, 2, half ? 2 : 0, 0, 0, 1, 0);
    if (target == nullptr)
    {
        if (beganFrame)
            device->EndFrame();
        return false;
    }
    DeviceStateSnapshot snapshot;
    snapshot.Save();
    const int32_t imageFormat = half ? kTexFormatARGBFloat : kTexFormatARGB32;
    const int32_t texelBytes = half ? 16 : 4;
    dynamic_array<uint8_t> pixels(size_t(resolution) * size_t(resolution) * size_t(texelBytes), uint8_t(0), kMemTempAlloc);
    ImageReference image(resolution, resolution, resolution * texelBytes, imageFormat, pixels.data());
    RenderTexture::SetActive(target);
    const bool backface = device->GetUserBackfaceMode();
    device->SetUserBackfaceMode(true);
    Matrix4x4f projection;
    projection.SetPerspective(90.0f, 1.0f, 0.1f, 10.0f);
    device->SetProjectionMatrix(projection);
    device->SetWorldMatrix(Matrix4x4f::identity);

    Vector3f sun(0.0f, 0.0f, -1.0f);
    if (sunLight != nullptr)
        sun = sunLight->localToWorld.MultiplyVector3(sun);
    SetBuiltinVector(*device, "_LightColor0", Vector4f(0, 0, 0, 0));
    SetBuiltinVector(*device, "_WorldSpaceLightPos0", Vector4f(sun.x, sun.y, sun.z, 0));

    // An sRGB target or gamma colour space hands back gamma-encoded texels.
    const bool gammaInput = (target->GetRenderTextureDesc().flags & kRTSRGB) != 0 || GetActiveColorSpace() == 0;
    const bool sixPasses = material.GetPassCount() == 6;
    const ColorRGBAf black(0, 0, 0, 0);
    for (int face = 0; face < 6; ++face)
    {
        Matrix4x4f view = Matrix4x4f::identity;
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                view.Get(row, column) = kSkyFaceRows[face][row][column];
        device->SetViewMatrix(view);
        device->Clear(kClearAll, &black, 1.0f, 0);
        if (sixPasses)
            DrawSkyboxFace(material, kSkyFacePass[face]);
        else
            DrawSkyboxSphere(material);
        if (!device->ReadPixels(image, 0, 0, resolution, resolution, 0, 0))
            continue;
        if (!GetGraphicsCaps().usesOpenGLTextureCoords)
            image.FlipVertically();
        ConvertSkyboxFace(cube, resolution, settings.m_AmbientIntensity, image, face, gammaInput);
    }
    device->SetUserBackfaceMode(backface);
    snapshot.Restore();
    GetRenderBufferManager().GetTextures().Release(target);
    if (beganFrame)
        device->EndFrame();
    return true;
}
} // namespace

bool ProcessSkybox(int32_t resolution, float* cube)
{
    const RenderSettings* settings = FindRenderSettings();
    if (cube == nullptr || settings == nullptr || resolution < 1)
        return false;
    if (settings->m_AmbientMode == kAmbientSkybox)
    {
        if (Material* skybox = dynamic_cast<Material*>(settings->m_SkyboxMaterial.Resolve()))
            return RenderSkyboxIntoCube(*settings, *skybox, resolution, cube);
    }
    if (settings->m_AmbientMode == kAmbientTrilight)
    {
        FillFace(cube, resolution, 0, settings->m_AmbientEquatorColor);
        FillFace(cube, resolution, 1, settings->m_AmbientEquatorColor);
        FillFace(cube, resolution, 2, settings->m_AmbientSkyColor);
        FillFace(cube, resolution, 3, settings->m_AmbientGroundColor);
        FillFace(cube, resolution, 4, settings->m_AmbientEquatorColor);
        FillFace(cube, resolution, 5, settings->m_AmbientEquatorColor);
        return true;
    }
    const ColorRGBAf& sky = settings->m_AmbientSkyColor;
    const float colour[4] = {sky.r, sky.g, sky.b, sky.a};
    FillFlatEnvironment(colour, resolution, cube);
    return true;
}

Hash128 ComputeEnvironmentHash()
{
    const RenderSettings* settings = FindRenderSettings();
    if (settings == nullptr)
        return Hash128();
    GIHashChain chain;
    const int32_t mode = settings->m_AmbientMode;
    const Material* skybox = mode == kAmbientSkybox ? dynamic_cast<const Material*>(settings->m_SkyboxMaterial.Resolve()) : nullptr;
    if (skybox != nullptr)
    {
        const Hash128 skyboxHash = ComputeSkyboxHash(skybox);
        std::memcpy(chain.words, skyboxHash.bytes, 16);
        chain.Feed(&settings->m_AmbientIntensity, 4);
    }
    else if (mode == kAmbientTrilight)
    {
        FeedLinearColour(chain, settings->m_AmbientSkyColor);
        FeedLinearColour(chain, settings->m_AmbientEquatorColor);
        FeedLinearColour(chain, settings->m_AmbientGroundColor);
    }
    else
    {
        const ColorRGBAf& sky = settings->m_AmbientSkyColor;
        if (sky.r != 0.0f || sky.g != 0.0f || sky.b != 0.0f)
            FeedLinearColour(chain, sky);
    }
    const uint32_t constant = 201512230u;
    chain.Feed(&mode, sizeof(mode));
    chain.Feed(&constant, sizeof(constant));
    return chain.Result();
}
