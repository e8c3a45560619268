#include "engine/video/VideoDecodeShader.h"
#include <mutex>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/math/Vector4.h"
#include "engine/core/text/StringFormat.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GfxDeviceTypes.h"
#include "engine/materials/Material.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/render/loops/GraphicsBlit.h"
#include "engine/shaders/ScriptMapper.h"
#include "engine/shaders/ShaderLabPass.h"
#include "engine/shaders/ShaderLabShader.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/textures/RenderTexture.h"

namespace
{
const char* const kShaderName = "Hidden/VideoDecode";
const char* const kCompositePassName = "Composite_RGBA_TO_RGBA";
const char* const kPassNames[kVideoDecodeFlipSemiPlanarAToRGBA + 1] = {
    "YCbCr_TO_RGB1",          "YCbCrA_TO_RGBAFull",          "YCbCrA_TO_RGBA",
    "Flip_RGBA_To_RGBA",      "Flip_RGBASplit_To_RGBA",      "Flip_SemiPlanarYCbCr_To_RGB1",
    "Flip_SemiPlanarYCbCrA_To_RGBA",
};
constexpr uint32_t kHiddenDontSave = 61;

VideoDecodeMaterial* s_Material = nullptr;
VideoDecodePass s_Passes[kVideoDecodeSlotCount];
bool s_PassesInitialised = false;
VideoDecodePass s_CompositePass;
bool s_CompositeLookedUp = false;
std::mutex s_CompositeMutex;

int32_t AlphaParamID()
{
    static ShaderPropertyName s_Name;
    if (s_Name.index == -1)
        s_Name.Init("_AlphaParam");
    return s_Name.index;
}

int32_t RightEyeOffsetID()
{
    static ShaderPropertyName s_Name;
    if (s_Name.index == -1)
        s_Name.Init("_RightEyeUVOffset");
    return s_Name.index;
}

ShaderPassContext& VideoPassContext()
{
    static ShaderPassContext s_Context;
    return s_Context;
}

bool SameIgnoringCase(const core::string& a, const char* b)
{
    const size_t length = std::char_traits<char>::length(b);
    if (a.size() != length)
        return false;
    for (size_t i = 0; i < length; ++i)
        if (std::toupper((unsigned char)a[i]) != std::toupper((unsigned char)b[i]))
            return false;
    return true;
}

void CreateDecodeMaterial(VideoDecodeMaterial& record)
{
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(kShaderName) : nullptr;
    record.shaderInstanceID = shader != nullptr ? shader->GetInstanceID() : 0;
    if (shader != nullptr)
    {
        ShaderLabShader* parsed = shader->GetShaderLabShader();
        const bool hasPass = parsed != nullptr && !parsed->subShaders.empty() && !parsed->subShaders[0]->passes.empty();
        if (hasPass)
            record.material = Material::CreateMaterial(shader, kHiddenDontSave);
        else
            ErrorString(FormatString("This custom render path shader needs to have at least %i passes.", 1).c_str());
    }
    if (record.material == nullptr)
    {
        ErrorString(FormatString("Could not find material %s", kShaderName).c_str());
        return;
    }
    Shader* materialShader = record.material->GetShader();
    if (materialShader == nullptr)
        ErrorString(FormatString("Material %s contains no shader.", kShaderName).c_str());
    else if (materialShader->GetShaderLabShader() == nullptr)
        ErrorString(FormatString("Shader %s in material %s contains no internal shader.", materialShader->GetName(), kShaderName).c_str());
}

void FillPassTable()
{
    VideoDecodeMaterial* record = GetVideoDecodeMaterial();
    for (int slot = 0; slot < kVideoDecodeSlotCount; ++slot)
        s_Passes[slot] = slot <= kVideoDecodeFlipSemiPlanarAToRGBA ? FindVideoDecodePass(*record, kPassNames[slot]) : VideoDecodePass();
    s_PassesInitialised = true;
}

const VideoDecodePass& CompositePass()
{
    std::lock_guard<std::mutex> lock(s_CompositeMutex);
    if (!s_CompositeLookedUp)
    {
        s_CompositePass = FindVideoDecodePass(*GetVideoDecodeMaterial(), kCompositePassName);
        s_CompositeLookedUp = true;
    }
    return s_CompositePass;
}
}

VideoDecodeMaterial* GetVideoDecodeMaterial()
{
    if (s_Material == nullptr)
    {
        s_Material = new VideoDecodeMaterial();
        CreateDecodeMaterial(*s_Material);
    }
    return s_Material;
}

VideoDecodePass FindVideoDecodePass(const VideoDecodeMaterial& record, const char* name)
{
    VideoDecodePass found;
    Shader* shader = record.material != nullptr ? record.material->GetShader() : nullptr;
    ShaderLabShader* parsed = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
    if (parsed != nullptr && !parsed->subShaders.empty())
    {
        const auto& passes = parsed->subShaders[0]->passes;
        for (size_t i = 0; i < passes.size(); ++i)
        {
            if (SameIgnoringCase(passes[i]->name, name))
            {
                found.passIndex = int32_t(i);
                found.material = record.material;
                return found;
            }
        }
    }
    const char* shaderName = shader != nullptr ? shader->GetName() : "<not found>";
    ErrorString(FormatString("Could not find video decode shader pass %s in shader %s", name, shaderName).c_str());
    return found;
}

VideoDecodePass* GetVideoDecodePass(int slot)
{
    if (slot < 0 || slot >= kVideoDecodeSlotCount)
        return nullptr;
    if (!s_PassesInitialised)
        FillPassTable();
    return &s_Passes[slot];
}

bool IsVideoDecodeShaderReady()
{
    return GetVideoDecodePass(kVideoDecodeYCbCrToRGB1)->material != nullptr;
}

void PrepareVideoDecodePasses()
{
    GetVideoDecodePass(0);
    CompositePass();
}

bool BlitVideoDecodePass(int slot, Texture* source, RenderTexture* target, const Vector2f& scale, const Vector2f& offset)
{
    VideoDecodePass* pass = GetVideoDecodePass(slot);
    if (pass == nullptr || pass->material == nullptr || pass->passIndex < 0)
        return false;
    Material& material = *pass->material;
    material.SetFloat(AlphaParamID(), 1.0f);
    material.SetVector(RightEyeOffsetID(), Vector4f(0, 0, 0, 0));
    if (target != nullptr && target->IsCreated())
        target->DiscardContents(true, true);
    RenderTexture* previous = RenderTexture::GetActive();
    BlitWithMaterial(VideoPassContext(), source, target, 0, material, pass->passIndex, kBlitSetRenderTarget | kBlitSetMainTexture, -1, scale, offset);
    RenderTexture::SetActive(previous, 0, -1, 0);
    return true;
}

void CopyVideoTexture(Texture* source, RenderTexture* target)
{
    if (target != nullptr && target->IsCreated())
        target->DiscardContents(true, true);
    RenderTexture* previous = RenderTexture::GetActive();
    BlitTexture(VideoPassContext(), source, target, 0, Vector2f(1, 1), Vector2f(0, 0), kBlitSetRenderTarget | kBlitSetMainTexture);
    RenderTexture::SetActive(previous, 0, -1, 0);
}

bool ConvertVideoTwoPlanes(int slot, Texture* source, Texture* second, RenderTexture* target)
{
    VideoDecodePass* pass = GetVideoDecodePass(slot);
    if (pass == nullptr || pass->material == nullptr)
        return false;
    pass->material->SetTexture(GetShaderPropertyID("_SecondTex"), second);
    return BlitVideoDecodePass(slot, source, target, Vector2f(1, 1), Vector2f(0, 0));
}

bool ConvertVideoPlanes(int slot, Texture* source, Texture* second, Texture* third, RenderTexture* target)
{
    VideoDecodePass* pass = GetVideoDecodePass(slot);
    if (pass == nullptr || pass->material == nullptr)
        return false;
    if (slot <= kVideoDecodeYCbCrAToRGBA)
        pass->material->SetTexture(GetShaderPropertyID("_ThirdTex"), third);
    return ConvertVideoTwoPlanes(slot, source, second, target);
}

bool DrawVideoCompositeQuad(Texture* texture, int layout, float x0, float y0, float x1, float y1, float z, float s0, float t0, float s1, float t1,
                            float alpha)
{
    const VideoDecodePass& pass = CompositePass();
    if (pass.material == nullptr || pass.passIndex < 0)
        return false;
    Material& material = *pass.material;
    const int32_t mainTex = GetShaderPropertyID("_MainTex");
    material.SetTexture(mainTex, texture);
    material.SetFloat(AlphaParamID(), alpha);

    Vector4f rightEye(0, 0, 0, 0);
    if (layout == LeftRight)
    {
        rightEye.x = (s1 - s0) * 0.5f;
        s1 = s0 + rightEye.x;
    }
    else if (layout == TopBottom)
    {
        rightEye.y = (t1 - t0) * -0.5f;
        t0 = t0 - rightEye.y;
    }
    material.SetVector(RightEyeOffsetID(), rightEye);

    const int32_t channels = material.SetPass(pass.passIndex, VideoPassContext());
    GfxDevice& device = *GetGfxDevice();
    device.ImmediateBegin(kPrimitiveQuads, channels < 0 ? 0u : uint32_t(channels));
    device.ImmediateColor(1, 1, 1, 1);
    device.ImmediateTexCoordAll(s0, t0, 0);
    device.ImmediateVertex(x0, y0, z);
    device.ImmediateTexCoordAll(s0, t1, 0);
    device.ImmediateVertex(x0, y1, z);
    device.ImmediateTexCoordAll(s1, t1, 0);
    device.ImmediateVertex(x1, y1, z);
    device.ImmediateTexCoordAll(s1, t0, 0);
    device.ImmediateVertex(x1, y0, z);
    device.ImmediateEnd();

    material.SetTexture(mainTex, nullptr);
    return true;
}

void ReleaseVideoDecodeMaterials()
{
    if (s_Material != nullptr)
    {
        DestroyObject(s_Material->material);
        delete s_Material;
        s_Material = nullptr;
    }
    for (VideoDecodePass& pass : s_Passes)
        pass.material = nullptr;
    s_PassesInitialised = false;
    // The composite pass shares the destroyed material: look it up again too.
    std::lock_guard<std::mutex> lock(s_CompositeMutex);
    s_CompositePass = VideoDecodePass();
    s_CompositeLookedUp = false;
}
