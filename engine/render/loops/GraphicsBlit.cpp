#include "engine/render/loops/GraphicsBlit.h"
#include <cstring>
#include <utility>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/core/text/StringFormat.h"
#include "engine/gfx/DynamicVBO.h"
#include "engine/gfx/GfxDeviceHelpers.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceMatrixHelpers.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/materials/Material.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/mesh/MeshVertexFormat.h"
#include "engine/shaders/ScriptMapper.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/shaders/ShaderPropertySheet.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/textures/RenderTexture.h"
#include "engine/textures/TextureRenderServices.h"

namespace
{
constexpr uint32_t kBlitMaterialHideFlags = 61;
constexpr uint32_t kBlitVertexChannels = 17; // position, first texture coordinate

const char* const kBlitShaderNames[kBuiltinBlitMaterialCount] = {
    "Hidden/BlitCopy",       "Hidden/VR/BlitTexArraySlice", "Hidden/BlitCopyDepth", "Hidden/ConvertTexture", "Hidden/BlitToDepth",
    "Hidden/BlitToDepth_MSAA", "Hidden/VR/BlitTexArraySliceToDepth", "Hidden/VR/BlitTexArraySliceToDepth_MSAA",
};

// By instance ID: the engine's shut-down destroys the materials, and a later start makes new ones.
InstanceID s_BlitMaterials[kBuiltinBlitMaterialCount] = {};
StaticVertexFormat BlitQuadVertexFormat(kBlitVertexChannels);

VertexDeclaration* BlitQuadDeclaration(GfxDevice& device, uint32_t channelMask)
{
    MeshVertexFormat* format = BlitQuadVertexFormat.GetVertexFormat();
    return format != nullptr ? format->GetVertexDeclaration(device, channelMask != 0 ? channelMask : kBlitVertexChannels, nullptr) : nullptr;
}

bool UsesDepthSlice(const RenderTexture& texture)
{
    const int dimension = texture.GetDimension();
    return dimension == kRTDimension3D || dimension == kRTDimension2DArray || dimension == kRTDimensionCubeArray;
}

void BindDestination(RenderTexture* destination, int depthSlice, uint32_t flags, int cubeFace)
{
    RenderTexture* active = RenderTexture::GetActive();
    const bool activeMultisampled = active != nullptr && active->GetRenderTextureDesc().antiAliasing > 1;
    GfxDevice* device = GetGfxDevice();
    const bool randomWrite = device != nullptr && device->HasRandomWriteTargets();
    if ((flags & kBlitSetRenderTarget) == 0 && !activeMultisampled && !randomWrite)
        return;
    uint32_t bindFlags = activeMultisampled ? 2u : 0u;
    if ((flags & kBlitRenderTargetFlag) != 0)
        bindFlags |= 1u;
    const int slice = destination != nullptr && UsesDepthSlice(*destination) ? depthSlice : 0;
    RenderTexture::SetActive(destination, 0, cubeFace, slice, bindFlags);
}
// A texture padded to a larger device size (usage 6) is sampled over its data part only.
Vector2f SourceRectangleSize(const Texture* source)
{
    if (source == nullptr || source->GetLightmapFormat() != 6 || source->GetDeviceWidth() <= 0 || source->GetDeviceHeight() <= 0)
        return Vector2f(1.0f, 1.0f);
    return Vector2f(float(source->GetDataWidth()) / float(source->GetDeviceWidth()),
                    float(source->GetDataHeight()) / float(source->GetDeviceHeight()));
}
// Every "_ST" companion of the material's textures, other than the one kept, set in the sheet.
void SetTextureScaleOffsetsToEye(const Material& material, int32_t kept, const Vector4f& eyeScaleOffset, ShaderPropertySheet& sheet)
{
    const ShaderPropertySheet* properties = material.GetProperties();
    if (properties == nullptr)
        return;
    const int32_t* kindBegin = properties->GetKindBegin();
    for (int i = kindBegin[kShaderPropVector]; i < kindBegin[kShaderPropVector + 1]; ++i)
    {
        const int32_t id = properties->GetName(i);
        if ((properties->GetDescriptor(i) & kShaderDescCompanionFlag) == 0 || id == kept)
            continue;
        ShaderPropertyName name;
        name.index = id;
        const size_t length = std::strlen(name.GetName());
        if (length >= 3 && std::strcmp(name.GetName() + length - 3, "_ST") == 0)
            sheet.SetVector(id, eyeScaleOffset);
    }
}

} // namespace

Material* GetBlitMaterial(int index)
{
    if (index < 0 || index >= kBuiltinBlitMaterialCount)
        return nullptr;
    Material* material = GetOrCreateShaderMaterial(s_BlitMaterials[index], kBlitShaderNames[index], kBlitMaterialHideFlags);
    if (material == nullptr)
        ErrorString("Unable to blit. Shader is not yet initialized!");
    return material;
}

Material* GetConvertTextureMaterial()
{
    return GetBlitMaterial(kBlitConvertTexture);
}

void CleanupBlitMaterials()
{
    for (InstanceID& id : s_BlitMaterials)
    {
        if (IsRegisteredInstanceID(id))
            DestroyObject(ResolveInstanceID(id));
        id = 0;
    }
}

namespace
{
// Cleaned before the object registry (priority 0) goes.
RuntimeInitializeAndCleanup s_BlitMaterialCache(nullptr, [](void*) { CleanupBlitMaterials(); }, 1);
} // namespace

void BlitTexture(ShaderPassContext& context, Texture* source, RenderTexture* destination, int depthSlice, const Vector2f& scale,
                 const Vector2f& offset, uint32_t flags)
{
    if (source == nullptr)
    {
        if (destination == nullptr)
            return;
        Camera* camera = GetCurrentCamera();
        RectInt area = camera != nullptr ? camera->GetPixelRectInt(false)
                                         : RectfToRectInt(Rectf(0, 0, float(destination->GetDataWidth()), float(destination->GetDataHeight())));
        destination->GrabPixels(area.x, area.y, area.width, area.height);
        return;
    }
    if (source == destination)
        return;
    RenderTexture* sourceTarget = dynamic_cast<RenderTexture*>(source);
    const bool depth = sourceTarget != nullptr && sourceTarget->HasDepthFormat();
    Material* material = GetBlitMaterial(depth ? kBlitCopyDepth : kBlitCopy);
    if (material == nullptr)
        return;
    BlitWithMaterial(context, source, destination, depthSlice, *material, -1, flags, -1, scale, offset);
}

void BlitWithMaterial(ShaderPassContext& context, Texture* source, RenderTexture* destination, int depthSlice, Material& material, int pass,
                      uint32_t flags, int cubeFace, const Vector2f& scale, const Vector2f& offset, float faceIndex)
{
    static const int32_t kMainTex = GetShaderPropertyID("_MainTex");
    // HasProperty builds the sheet only when it is not built: rebuilding a built one would drop
    // the values set on the material at run time.
    if (material.HasProperty(kMainTex))
        flags |= kBlitSetMainTexture;
    BlitWithShader(context, source, destination, depthSlice, material, material.GetName(), pass, flags, cubeFace, scale, offset, faceIndex);
}

void BlitWithShader(ShaderPassContext& context, Texture* source, RenderTexture* destination, int depthSlice, Material& material,
                    const core::string& materialName, int pass, uint32_t flags, int cubeFace, const Vector2f& scale, const Vector2f& offset,
                    float faceIndex)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    const int passCount = material.GetPassCount();
    if (pass < -1 || pass >= passCount)
    {
        ErrorString(FormatString("Invalid pass number (%d) for Graphics.Blit (Material \"%s\" with %d passes)", pass, materialName.c_str(),
                                 passCount)
                        .c_str());
        return;
    }
    const int firstPass = pass == -1 ? 0 : pass;
    const int endPass = pass == -1 ? passCount : pass + 1;

    DeviceMatrixScope matrices(*device);
    const bool wireframe = device->GetWireframe();
    device->SetWireframe(false);
    // No eye textures here: a device in single-pass stereo draws the blit mono.
    const int stereoMode = device->GetSinglePassStereo();
    if (stereoMode != 0)
        device->SetSinglePassStereo(0);
    LoadUnitOrthoProjection(*device, -1.0f, 100.0f);
    device->SetViewMatrix(Matrix4x4f::identity);

    BindDestination(destination, depthSlice, flags, cubeFace);

    const bool flipped = source != nullptr && source->GetTexelSizeY() < 0.0f;
    const ShaderKeywordSet savedKeywords = context.keywords;
    const ShaderKeywordSet& materialKeywords = material.GetKeywordSet();
    for (int i = 0; i < 4; ++i)
        context.keywords.words[i] |= materialKeywords.words[i];

    // The source goes in a sheet of the blit's own: a user's material keeps its "_MainTex".
    ShaderPropertySheet sheet(kMemTempAlloc);
    if ((flags & kBlitSetMainTexture) != 0)
    {
        static const int32_t kMainTex = GetShaderPropertyID("_MainTex");
        SetMaterialSheetTexture(sheet, kMainTex, source, &scale, &offset);
    }
    if (faceIndex >= 0.0f)
    {
        static const int32_t kFaceIndex = GetShaderPropertyID("_faceIndex");
        sheet.SetFloat(kFaceIndex, faceIndex);
    }

    // Outside stereo the eye's scale-offset is the identity one. The material's own textures sample
    // the whole eye too; "_MainTex_ST" keeps the scale and offset the caller gave.
    const Vector4f eyeScaleOffset(1.0f, 1.0f, 0.0f, 0.0f);
    static const int32_t kMainTexScaleOffset = GetShaderPropertyID("_MainTex_ST");
    SetTextureScaleOffsetsToEye(material, (flags & kBlitSetMainTexture) != 0 ? kMainTexScaleOffset : -1, eyeScaleOffset, sheet);
    static const int32_t kDepthScaleOffsets[4] = {GetShaderPropertyID("_CameraDepthTexture_ST"), GetShaderPropertyID("_CameraDepthNormalsTexture_ST"),
                                                  GetShaderPropertyID("_LastCameraDepthTexture_ST"),
                                                  GetShaderPropertyID("_LastCameraDepthNormalsTexture_ST")};
    for (int32_t id : kDepthScaleOffsets)
        sheet.SetVector(id, eyeScaleOffset);

    // One quad for every pass.
    const Vector2f size = SourceRectangleSize(source);
    if (FillBlitQuad(*device, flipped, Rectf(0.0f, 0.0f, size.x, size.y)))
        for (int p = firstPass; p < endPass; ++p)
        {
            const int32_t channels = material.SetPass(p, context);
            if (channels == -1)
                continue;
            device->SetShaderPropertiesCopied(sheet);
            DrawBlitQuad(*device, uint32_t(channels));
        }

    context.keywords = savedKeywords;
    if (stereoMode != 0)
        device->SetSinglePassStereo(stereoMode);
    device->SetWireframe(wireframe);
}

void InstallBlitServices()
{
    SetBlitQuadDeclarationSource(&BlitQuadDeclaration);
    TextureRenderServices& services = GetTextureRenderServices();
    services.blit = [](Texture& source, RenderTexture& destination, BuiltinBlitMaterial which, uint32_t flags, int destinationFace, float faceIndex) {
        ShaderPassContext* context = GetGlobalShaderPassContext();
        // The cube-face conversion reads the face "_faceIndex" names of a cube-map source.
        const bool cubeFace = which == kBlitMaterialCubeFace;
        Material* material = cubeFace ? GetConvertTextureMaterial() : GetBlitMaterial(which == kBlitMaterialCopyDepth ? kBlitCopyDepth : kBlitCopy);
        if (context == nullptr || material == nullptr || GetGfxDevice() == nullptr)
            return false;
        BlitWithMaterial(*context, &source, &destination, 0, *material, -1, flags & kBlitSetRenderTarget, destinationFace, Vector2f(1, 1),
                         Vector2f(0, 0), cubeFace ? faceIndex : -1.0f);
        return true;
    };
    services.blitMaterial = [](Texture* source, RenderTexture* destination, int sourceSlice, Material& material, int pass, uint32_t flags,
                               int destinationFace, const float scale[2], const float offset[2]) {
        ShaderPassContext* context = GetGlobalShaderPassContext();
        if (context == nullptr)
            return;
        BlitWithMaterial(*context, source, destination, sourceSlice, material, pass, flags & kBlitSetRenderTarget, destinationFace,
                         Vector2f(scale[0], scale[1]), Vector2f(offset[0], offset[1]));
    };
}
