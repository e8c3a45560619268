#include "engine/render/gi/GIMetaPass.h"
#include <algorithm>
#include <cstring>
#include "engine/core/color/ColorUtility.h"
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceHelpers.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/image/ImageReference.h"
#include "engine/image/TextureFormat.h"
#include "engine/materials/Material.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/render/gi/GITexelDilation.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/render/mesh/MeshRenderingData.h"
#include "engine/render/renderer/MeshRenderer.h"
#include "engine/render/scenelighting/LightmapSettings.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderLabPass.h"
#include "engine/shaders/ShaderLabShader.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderTags.h"
#include "engine/textures/RenderBufferManager.h"

namespace
{
constexpr int kMetaLightMode = 11;
constexpr float kMetaMaxOutputValue = 0.97f;

ShaderLabSubShader* ActiveSubShader(const Material* material)
{
    if (material == nullptr)
        return nullptr;
    Shader* shader = material->GetShader();
    ShaderLabShader* runtime = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
    if (runtime == nullptr || runtime->activeSubShader < 0 || size_t(runtime->activeSubShader) >= runtime->subShaders.size())
        return nullptr;
    return runtime->subShaders[size_t(runtime->activeSubShader)];
}

int ActiveSubShaderIndex(const Material* material)
{
    return material->GetShader()->GetActiveSubShaderIndex();
}

void SetMetaGlobals(ShaderPassContext& context, uint32_t requestFlags, bool albedo)
{
    const bool vertexX = (requestFlags & kGIMetaVertexControlX) != 0;
    context.properties.SetVector(GetShaderPropertyID("reder_MetaVertexControl"), Vector4f(vertexX ? 1.0f : 0.0f, vertexX ? 0.0f : 1.0f, 0.0f, 0.0f));
    const bool wantsAlbedo = (requestFlags & kGIMetaAlbedo) != 0 || albedo;
    const bool wantsEmission = (requestFlags & (kGIMetaRealtimeEmission | kGIMetaBakedEmission)) != 0;
    context.properties.SetVector(GetShaderPropertyID("reder_MetaFragmentControl"),
        Vector4f(wantsAlbedo ? 1.0f : 0.0f, wantsEmission ? 1.0f : 0.0f, 0.0f, 0.0f));
    LightmapSettings* settings = FindLightmapSettings();
    const float boost = settings != nullptr ? settings->GetGISettings().m_AlbedoBoost : 1.0f;
    context.properties.SetFloat(GetShaderPropertyID("reder_OneOverOutputBoost"), boost != 0.0f ? 1.0f / boost : 1.0f);
    context.properties.SetFloat(GetShaderPropertyID("reder_MaxOutputValue"), kMetaMaxOutputValue);
    context.properties.SetFloat(GetShaderPropertyID("reder_UseLinearSpace"), GetActiveColorSpace() == 1 ? 1.0f : 0.0f);
}

bool RenderMetaPassToImage(int mode, const GIMetaRendererEntry* entries, size_t entryCount, uint32_t requestFlags, ImageReference& image,
    bool swizzle)
{
    GfxDevice& device = *GetGfxDevice();
    const bool albedo = mode == 0;
    RenderTexture* target = GetRenderBufferManager().GetTextures().GetTemporary(image.GetWidth(), image.GetHeight(), 0, albedo ? 0 : 2,
        albedo ? 2 : 1, 0, 1, 0);
    if (target == nullptr)
        return false;
    const bool beganFrame = !device.IsInsideFrame();
    if (beganFrame)
        device.BeginFrame();
    const bool sRGBWrite = device.GetSRGBWrite();
    device.SetSRGBWrite(albedo);
    RenderTexture::SetActive(target, 0, -1);

    const ColorRGBAf clear = albedo ? ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f) : ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f);
    device.Clear(kClearAll, &clear, 1.0f, 0);

    const Matrix4x4f view = device.GetViewMatrix();
    const Matrix4x4f projection = device.GetProjectionMatrix();
    const Matrix4x4f world = device.GetWorldMatrix();
    Matrix4x4f ortho;
    ortho.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 1.0f);
    device.SetProjectionMatrix(ortho);
    device.SetViewMatrix(Matrix4x4f().SetIdentity());
    device.SetWorldMatrix(Matrix4x4f().SetIdentity());

    DrawMetaPasses(requestFlags, entries, entryCount, mode);
    // A second pass in wireframe catches triangles too thin to cover a texel centre.
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(true);
    DrawMetaPasses(requestFlags, entries, entryCount, mode);
    device.SetWireframe(wireframe);

    const bool read = device.ReadPixels(image, 0, 0, image.GetWidth(), image.GetHeight(), 0, 0);

    device.SetSRGBWrite(sRGBWrite);
    device.SetViewMatrix(view);
    device.SetProjectionMatrix(projection);
    device.SetWorldMatrix(world);
    GetRenderBufferManager().GetTextures().Release(target);
    if (beganFrame)
        device.EndFrame();
    if (swizzle)
    {
        for (int y = 0; y < image.GetHeight(); ++y)
        {
            uint8_t* texel = image.GetImageData() + size_t(y) * size_t(image.GetRowBytes());
            for (int x = 0; x < image.GetWidth(); ++x, texel += 4)
            {
                const uint8_t a = texel[0];
                texel[0] = texel[1];
                texel[1] = texel[2];
                texel[2] = texel[3];
                texel[3] = a;
            }
        }
    }
    RenderTexture::SetBackBufferActive();
    return read;
}

bool HasGraphicsForCapture()
{
    GfxDevice* device = GetGfxDevice();
    return device != nullptr && device->GetRenderer() != kGfxRendererNull;
}
} // namespace

int GetMetaSubMeshIndex(int firstSubMesh, int batchCount, int slot)
{
    return batchCount > 0 ? firstSubMesh + std::min(slot, batchCount - 1) : firstSubMesh + slot;
}

bool IsMetaEmissionDrawn(uint32_t materialFlags, uint32_t requestFlags)
{
    const bool realtime = (requestFlags & kGIMetaRealtimeEmission) != 0 && (materialFlags & 0b101u) == 0b001u;
    const bool baked = (requestFlags & kGIMetaBakedEmission) != 0 && (materialFlags & 0b110u) == 0b010u;
    return realtime || baked;
}

int GetMetaPassIndex(const Material* material)
{
    const ShaderLabSubShader* subShader = ActiveSubShader(material);
    if (subShader == nullptr)
        return -1;
    const ShaderTagID meta = g_ShaderPassTypeTags[kMetaLightMode];
    for (size_t i = subShader->passes.size(); i-- > 0;)
    {
        if (subShader->passes[i] != nullptr && subShader->passes[i]->GetTag(g_ShaderTagLightMode) == meta)
            return int(i);
    }
    return -1;
}

namespace
{
// One sub-mesh with the renderer's additional vertex streams, whose channels (often the lightmap
// UVs) take the place of the mesh's own.
void DrawMetaSubMesh(uint32_t channels, Mesh& mesh, Mesh* streams, int subMeshIndex)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr || mesh.GetSubMeshCount() == 0)
        return;
    mesh.CreateGPUBuffersIfDirty();
    if (streams != nullptr)
        streams->CreateGPUBuffersIfDirty();
    MeshRenderingData data(mesh, streams, nullptr, nullptr);
    MeshBuffers buffers;
    MeshDrawRange range;
    if (!data.GetDrawBuffers(buffers, channels, std::max(subMeshIndex, 0), range) || range.vertexCount == 0)
        return;
    DrawMeshBuffers(*device, buffers, range);
}
} // namespace

void DrawMetaPasses(uint32_t requestFlags, const GIMetaRendererEntry* entries, size_t entryCount, int mode)
{
    ShaderPassContext* global = GetGlobalShaderPassContext();
    GfxDevice* device = GetGfxDevice();
    if (global == nullptr || device == nullptr)
        return;
    Material* fallback = Material::GetDefaultMaterial();
    const int fallbackPass = GetMetaPassIndex(fallback);

    SetMetaGlobals(*global, requestFlags, mode == 0);
    const int lightmapST = GetShaderPropertyID("reder_LightmapST");
    const int dynamicLightmapST = GetShaderPropertyID("reder_DynamicLightmapST");
    for (size_t e = 0; e < entryCount; ++e)
    {
        const GIMetaRendererEntry& entry = entries[e];
        Object* object = FindRegisteredObject(entry.instanceID);
        if (object == nullptr || object->GetType() != MeshRenderer::GetTypeStatic())
            continue;
        MeshRenderer& renderer = static_cast<MeshRenderer&>(*object);
        Mesh* mesh = dynamic_cast<Mesh*>(FindRegisteredObject(renderer.GetSharedMesh()));
        const int slotCount = renderer.GetMaterialCount();
        if (mesh == nullptr || slotCount == 0)
            continue;
        Mesh* streams = dynamic_cast<Mesh*>(FindRegisteredObject(renderer.GetAdditionalVertexStreams()));
        const StaticBatchInfo batch = renderer.GetStaticBatchInfo();
        const Matrix4x4f worldMatrix = renderer.GetRenderingMatrix();

        ShaderPropertySheet perDraw(kMemTempAlloc);
        perDraw.SetVector(lightmapST, entry.lightmapScaleOffset);
        perDraw.SetVector(dynamicLightmapST, entry.lightmapScaleOffset);
        for (int slot = 0; slot < slotCount; ++slot)
        {
            Material* material = dynamic_cast<Material*>(FindRegisteredObject(renderer.GetMaterialIDs()[size_t(slot)]));
            Material* drawn = material;
            int pass = GetMetaPassIndex(material);
            if (pass < 0)
            {
                drawn = fallback;
                pass = fallbackPass;
            }
            if (pass < 0)
            {
                const GameObject* owner = renderer.GetGameObjectPtr();
                PrintConsole("GI: material '%s' does not have Meta pass, and could not find default material. Object '%s' will not be affecting GI.\n",
                    material != nullptr ? material->GetName() : "N/A", owner != nullptr ? owner->GetName() : "N/A");
                continue;
            }
            if (mode == 1 && !IsMetaEmissionDrawn(material != nullptr ? material->GetLightmapFlags() : 0u, requestFlags))
                continue;
            const int32_t channels = drawn->SetPass(pass, *global, ActiveSubShaderIndex(drawn));
            if (channels == -1)
            {
                const GameObject* owner = renderer.GetGameObjectPtr();
                ErrorStringObject(FormatString("GI: Setting up material '%s' failed. Does your shader have compilation errors? Object '%s' will not be "
                                               "affecting GI.",
                                      drawn->GetName(), owner != nullptr ? owner->GetName() : "N/A")
                                      .c_str(),
                    renderer.GetInstanceID());
                continue;
            }
            if (const ShaderPropertySheet* block = renderer.GetPropertyBlockSheet())
                device->SetShaderPropertiesShared(*block);
            device->SetShaderPropertiesShared(perDraw);
            device->SetWorldMatrix(worldMatrix);
            DrawMetaSubMesh(uint32_t(channels), *mesh, streams, GetMetaSubMeshIndex(batch.firstSubMesh, batch.subMeshCount, slot));
        }
    }
    global->properties.SetVector(GetShaderPropertyID("reder_MetaVertexControl"), Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
    global->properties.SetVector(GetShaderPropertyID("reder_MetaFragmentControl"), Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
}

bool RenderGIAlbedo(int32_t width, int32_t height, const GIMetaRendererEntry* entries, size_t entryCount, uint8_t* destination,
    int32_t reductions, int32_t dilations, uint32_t requestFlags, bool postProcess, const int32_t* chartIds)
{
    if (!HasGraphicsForCapture())
    {
        ErrorString("Error: Global Illumination requires a graphics device to render albedo.");
        return false;
    }
    // Albedo is 8-bit whatever else is asked: the swizzle, dilation and destination all assume it.
    dynamic_array<uint8_t> pixels(kMemTempAlloc);
    pixels.resize_initialized(size_t(width) * size_t(height) * 4, 0);
    ImageReference image(width, height, width * 4, kTexFormatARGB32, pixels.data());
    if (!RenderMetaPassToImage(0, entries, entryCount, requestFlags, image, true))
        return false;
    if (postProcess)
        return DilateAndReduceAlbedo(pixels.data(), width, height, reductions, dilations, destination, chartIds);
    std::memcpy(destination, pixels.data(), size_t(width) * size_t(height) * 4);
    return true;
}

bool RenderGIEmission(int32_t width, int32_t height, const GIMetaRendererEntry* entries, size_t entryCount, uint16_t* destination,
    int32_t reductions, int32_t dilations, uint32_t requestFlags, bool postProcess, const int32_t* chartIds)
{
    if (GetGfxDevice() == nullptr)
        return false;
    dynamic_array<uint16_t> pixels(kMemTempAlloc);
    pixels.resize_initialized(size_t(width) * size_t(height) * 4, 0);
    ImageReference image(width, height, width * 8, kTexFormatRGBAHalf, pixels.data());
    if (!RenderMetaPassToImage(1, entries, entryCount, requestFlags, image, false))
        return false;
    if (postProcess)
        return DilateAndReduceEmission(pixels.data(), width, height, reductions, dilations, destination, chartIds);
    std::memcpy(destination, pixels.data(), size_t(width) * size_t(height) * 8);
    return true;
}
