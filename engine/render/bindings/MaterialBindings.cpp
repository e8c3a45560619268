#include "engine/render/bindings/MaterialBindings.h"
#include "engine/materials/ComputeShader.h"
#include "engine/materials/Material.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/bindings/BindingFrame.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/bindings/MaterialABI.h"
#include "engine/scripting/bindings/ShaderABI.h"
#include "engine/shaders/ScriptMapper.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderPropertySheet.h"
#include "engine/textures/Texture.h"
#include "engine/render/bindings/TextureScripting.h"

namespace
{
void* CreatePropertyBlock()
{
    return MaterialPropertyBlockScripting::Create();
}

void DestroyPropertyBlock(void* block)
{
    MaterialPropertyBlockScripting::Destroy(static_cast<ShaderPropertySheet*>(block));
}

void SetBlockFloat(System::Object* self, int32_t name, float value)
{
    GetWrapperSelf<ShaderPropertySheet>(self).SetFloat(name, value);
}

void SetVectorFromScript(System::Object* self, int32_t name, const icall::MaterialVector4ABI* value)
{
    GetWrapperSelf<ShaderPropertySheet>(self).SetVector(name, Vector4f(value->x, value->y, value->z, value->w));
}

void SetBlockColor(System::Object* self, int32_t name, const icall::ColorABI* value)
{
    GetWrapperSelf<ShaderPropertySheet>(self).SetVector(name, Vector4f(value->r, value->g, value->b, value->a), kShaderPropFlagColor);
}

System::Object* FindShader(ManagedStringRef name)
{
    ManagedStringArgument text(name);
    ScriptMapper* mapper = GetScriptMapper();
    return mapper != nullptr ? ToManaged(mapper->FindShader(text.Text())) : nullptr;
}

// -1 for a null string, else the name's shader property ID.
int32_t ShaderPropertyNameFromManagedString(ManagedStringRef name)
{
    ManagedStringArgument text(name);
    return ShaderScripting::PropertyToID(text.CString());
}

void CreateWithShader(System::Object* self, System::Object* shader)
{
    Shader& native = static_cast<Shader&>(GetRequiredNativeArgument(shader, "shader"));
    MaterialScripting::CreateWithShader(self, &native);
}

void CreateWithMaterial(System::Object* self, System::Object* source)
{
    const Material& native = static_cast<const Material&>(GetRequiredNativeArgument(source, "source"));
    MaterialScripting::CreateWithMaterial(self, native);
}

void CreateWithString(System::Object* self)
{
    MaterialScripting::CreateWithString(self);
}

System::Object* GetShader(System::Object* self)
{
    return ToManaged(GetNativeSelf<Material>(self).GetShader());
}

void SetShader(System::Object* self, System::Object* shader)
{
    GetNativeSelf<Material>(self).SetShader(OptionalNative<Shader>(shader));
}

bool HasPropertyFromScript(System::Object* self, int32_t name)
{
    return GetNativeSelf<Material>(self).HasProperty(name);
}

int32_t GetRenderQueue(System::Object* self)
{
    return GetNativeSelf<Material>(self).GetRenderQueue();
}

void SetRenderQueue(System::Object* self, int32_t queue)
{
    GetNativeSelf<Material>(self).SetCustomRenderQueue(queue);
}

void EnableKeyword(System::Object* self, ManagedStringRef keyword)
{
    Material& material = GetNativeSelf<Material>(self);
    ManagedStringArgument text(keyword);
    material.EnableKeyword(text.Text().c_str());
}

void DisableKeyword(System::Object* self, ManagedStringRef keyword)
{
    Material& material = GetNativeSelf<Material>(self);
    ManagedStringArgument text(keyword);
    material.DisableKeyword(text.Text().c_str());
}

void SetFloatFromScript(System::Object* self, int32_t name, float value)
{
    GetNativeSelf<Material>(self).SetFloat(name, value);
}

void SetColorFromScript(System::Object* self, int32_t name, const icall::ColorABI* value)
{
    GetNativeSelf<Material>(self).SetColor(name, Vector4f(value->r, value->g, value->b, value->a));
}

void SetTextureFromScript(System::Object* self, int32_t name, System::Object* texture)
{
    GetNativeSelf<Material>(self).SetTexture(name, OptionalNative<Texture>(texture));
}

void GetColorFromScript(System::Object* self, int32_t name, icall::ColorABI* result)
{
    const Vector4f color = GetNativeSelf<Material>(self).GetColor(name);
    *result = {color.x, color.y, color.z, color.w};
}

System::Object* GetTextureFromScript(System::Object* self, int32_t name)
{
    return ToManaged(GetNativeSelf<Material>(self).GetTexture(name));
}

void GetTextureScaleAndOffsetFromScript(System::Object* self, int32_t name, icall::MaterialVector4ABI* result)
{
    const Vector4f value = GetNativeSelf<Material>(self).GetTextureScaleAndOffset(name);
    *result = {value.x, value.y, value.z, value.w};
}

void SetTextureOffsetFromScript(System::Object* self, int32_t name, const icall::Vector2ABI* offset)
{
    GetNativeSelf<Material>(self).SetTextureOffset(name, Vector2f(offset->x, offset->y));
}

void SetTextureScaleFromScript(System::Object* self, int32_t name, const icall::Vector2ABI* scale)
{
    GetNativeSelf<Material>(self).SetTextureScale(name, Vector2f(scale->x, scale->y));
}

int32_t FindKernel(System::Object* self, ManagedStringRef name)
{
    ComputeShader& shader = GetNativeSelf<ComputeShader>(self);
    return ComputeShaderScripting::FindKernel(shader, ShaderPropertyNameFromManagedString(name));
}
} // namespace

void RegisterMaterialInternalCalls()
{
    RegisterInternalCall<icall::Material_CreateWithShader>(&CreateWithShader);
    RegisterInternalCall<icall::Material_CreateWithMaterial>(&CreateWithMaterial);
    RegisterInternalCall<icall::Material_CreateWithString>(&CreateWithString);
    RegisterInternalCall<icall::Material_get_shader>(&GetShader);
    RegisterInternalCall<icall::Material_set_shader>(&SetShader);
    RegisterInternalCall<icall::Material_HasProperty>(&HasPropertyFromScript);
    RegisterInternalCall<icall::Material_get_renderQueue>(&GetRenderQueue);
    RegisterInternalCall<icall::Material_set_renderQueue>(&SetRenderQueue);
    RegisterInternalCall<icall::Material_EnableKeyword>(&EnableKeyword);
    RegisterInternalCall<icall::Material_DisableKeyword>(&DisableKeyword);
    RegisterInternalCall<icall::Material_SetFloatImpl>(&SetFloatFromScript);
    RegisterInternalCall<icall::Material_SetColorImpl_Injected>(&SetColorFromScript);
    RegisterInternalCall<icall::Material_SetTextureImpl>(&SetTextureFromScript);
    RegisterInternalCall<icall::Material_GetColorImpl_Injected>(&GetColorFromScript);
    RegisterInternalCall<icall::Material_GetTextureImpl>(&GetTextureFromScript);
    RegisterInternalCall<icall::Material_GetTextureScaleAndOffsetImpl_Injected>(&GetTextureScaleAndOffsetFromScript);
    RegisterInternalCall<icall::Material_SetTextureOffsetImpl_Injected>(&SetTextureOffsetFromScript);
    RegisterInternalCall<icall::Material_SetTextureScaleImpl_Injected>(&SetTextureScaleFromScript);
}

void RegisterMaterialPropertyBlockInternalCalls()
{
    RegisterInternalCall<icall::MaterialPropertyBlock_CreateImpl>(&CreatePropertyBlock);
    RegisterInternalCall<icall::MaterialPropertyBlock_DestroyImpl>(&DestroyPropertyBlock);
    RegisterInternalCall<icall::MaterialPropertyBlock_SetFloatImpl>(&SetBlockFloat);
    RegisterInternalCall<icall::MaterialPropertyBlock_SetVectorImpl_Injected>(&SetVectorFromScript);
    RegisterInternalCall<icall::MaterialPropertyBlock_SetColorImpl_Injected>(&SetBlockColor);
}

void RegisterShaderInternalCalls()
{
    RegisterInternalCall<icall::Shader_Find>(&FindShader);
    RegisterInternalCall<icall::Shader_PropertyToID>(&ShaderPropertyNameFromManagedString);
}

void RegisterComputeShaderInternalCalls()
{
    RegisterInternalCall<icall::ComputeShader_FindKernel>(&FindKernel);
}
