#include "engine/render/bindings/TextureScripting.h"
#include "engine/core/geometry/Intersection.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/string/CoreString.h"
#include "engine/materials/ComputeShader.h"
#include "engine/materials/Material.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/Transform.h"
#include "engine/render/camera/CameraCullingParameters.h"
#include "engine/render/culling/IntermediateRenderer.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/ScriptingExceptions.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderPropertySheet.h"
#include "engine/textures/RenderTexture.h"
#include "engine/textures/TextureRenderServices.h"

namespace
{
constexpr int kDimension2DArray = 5;

Material* BindMaterial(System::Object* managed, Material* material)
{
    if (material != nullptr && managed != nullptr)
        BindManagedObjectToNative(managed, material);
    return material;
}
} // namespace

RenderTexture* RenderTextureScripting::Create(System::Object* managed)
{
    RenderTexture* texture = NewObject<RenderTexture>(kMemTexture);
    texture->SetFromScriptFlag(true);
    texture->ResetToDefaults();
    if (managed != nullptr)
        BindManagedObjectToNative(managed, texture);
    texture->AwakeAfterLoad(kAwakeAfterCreation);
    return texture;
}

void RenderTextureScripting::SetDepth(RenderTexture& texture, int bits)
{
    texture.SetDepthFormat(bits <= 0 ? 0 : bits <= 16 ? 1 : 2);
}

int32_t ShaderScripting::PropertyToID(const char* name)
{
    return name != nullptr ? GetShaderPropertyID(name) : -1;
}

Material* MaterialScripting::CreateWithShader(System::Object* managed, Shader* shader)
{
    return BindMaterial(managed, Material::CreateMaterial(shader, 0));
}

Material* MaterialScripting::CreateWithMaterial(System::Object* managed, const Material& source)
{
    return BindMaterial(managed, Material::CreateMaterialCopy(source, 0));
}

Material* MaterialScripting::CreateWithString(System::Object* managed)
{
    ErrorString("Trying to create a material from string - this is no longer supported.");
    return BindMaterial(managed, Material::CreateMaterial(GetErrorShader(), 0));
}

ShaderPropertySheet* MaterialPropertyBlockScripting::Create()
{
    // A new sheet holds its one reference already.
    return REDER_NEW(ShaderPropertySheet, kMemShader)(kMemShader);
}

void MaterialPropertyBlockScripting::Destroy(ShaderPropertySheet* sheet)
{
    if (sheet != nullptr)
        sheet->Release();
}

int32_t ComputeShaderScripting::FindKernel(ComputeShader& shader, int32_t name)
{
    core::string error;
    const int32_t kernel = FindKernel(shader, name, &error);
    if (kernel < 0)
        ThrowManagedException(MakeArgumentException("%s", error.c_str()));
    return kernel;
}

void GraphicsScripting::DrawMesh(Mesh* mesh, int subMeshIndex, const Matrix4x4f& matrix, Material* material, int layer, Camera* camera,
                                 ShaderPropertySheet* properties, int castShadows, bool receiveShadows, Transform* probeAnchor, int lightProbeUsage,
                                 Object* lightProbeProxyVolume)
{
    if (properties != nullptr)
        properties->ComputeHash();
    const InstanceID materialID = material != nullptr ? material->GetInstanceID() : 0;
    const InstanceID proxyVolumeID = lightProbeProxyVolume != nullptr ? lightProbeProxyVolume->GetInstanceID() : 0;
    DrawMeshIntermediate(mesh, subMeshIndex, matrix, materialID, layer, camera, properties, castShadows, receiveShadows,
                         probeAnchor != nullptr ? probeAnchor->GetInstanceID() : 0,
                         uint32_t(lightProbeUsage), proxyVolumeID);
}

void GraphicsScripting::BlitMaterial(Texture* source, RenderTexture* destination, Material* material, int pass, bool setRenderTarget)
{
    if (material == nullptr)
        ThrowManagedException(MakeArgumentNullException("mat"));
    const TextureRenderServices& services = GetTextureRenderServices();
    if (services.blitMaterial == nullptr)
        return;
    const float scale[2] = {1, 1};
    const float offset[2] = {0, 0};
    const int sourceSlice = source != nullptr && source->GetDimension() == kDimension2DArray ? -1 : 0;
    services.blitMaterial(source, destination, sourceSlice, *material, pass, setRenderTarget ? 1u : 0u, -1, scale, offset);
}

int GraphicsScripting::GetMaxDrawMeshInstanceCount()
{
    return 1023;
}

dynamic_array<ScreenResolution> ScreenScripting::GetResolutions()
{
    dynamic_array<ScreenResolution> resolutions(kMemTempAlloc);
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->GetResolutions(resolutions);
    return resolutions;
}

void FrustumPlanesFromMatrix(const Matrix4x4f& matrix, Plane planes[6])
{
    ExtractProjectionPlanes(matrix, planes);
}

bool PlanesOverlapBounds(const Plane* planes, int count, const AABB& bounds)
{
    return IntersectAABBPlanes(bounds, planes, count);
}
