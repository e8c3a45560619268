#include "api/core/Material.h"

#include <bit>
#include "api/core/Shader.h"
#include "api/core/Texture.h"
#include "engine/scripting/bindings/MaterialABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedHeap.h"
#include "engine/scripting/runtime/InternalCall.h"

namespace RederEngine
{
namespace
{
constexpr const char* kMainColorName = "_Color";
constexpr const char* kMainTextureName = "_MainTex";

int32_t IdOf(const Ref<System::String>& name) { return Shader::PropertyToID(name); }
} // namespace

void Material::ctor(Ref<Shader> shader) { InternalCall<icall::Material_CreateWithShader>()(this, shader.Get()); }
void Material::ctor(Ref<Material> source) { InternalCall<icall::Material_CreateWithMaterial>()(this, source.Get()); }
void Material::ctor(Ref<System::String>) { InternalCall<icall::Material_CreateWithString>()(this); }

Ref<Shader> Material::get_shader() { return static_cast<Shader*>(InternalCall<icall::Material_get_shader>()(this)); }
void Material::set_shader(Ref<Shader> value) { InternalCall<icall::Material_set_shader>()(this, value.Get()); }
int32_t Material::get_renderQueue() { return InternalCall<icall::Material_get_renderQueue>()(this); }
void Material::set_renderQueue(int32_t value) { InternalCall<icall::Material_set_renderQueue>()(this, value); }
void Material::EnableKeyword(Ref<System::String> keyword) { InternalCall<icall::Material_EnableKeyword>()(this, ManagedStringRef{keyword.Get()}); }
void Material::DisableKeyword(Ref<System::String> keyword) { InternalCall<icall::Material_DisableKeyword>()(this, ManagedStringRef{keyword.Get()}); }
bool Material::HasProperty(int32_t nameID) { return InternalCall<icall::Material_HasProperty>()(this, nameID); }
bool Material::HasProperty(Ref<System::String> name) { return HasProperty(IdOf(name)); }
void Material::SetFloat(int32_t nameID, float value) { InternalCall<icall::Material_SetFloatImpl>()(this, nameID, value); }
void Material::SetFloat(Ref<System::String> name, float value) { SetFloat(IdOf(name), value); }
void Material::SetInt(Ref<System::String> name, int32_t value) { SetFloat(IdOf(name), static_cast<float>(value)); }

void Material::SetColor(int32_t nameID, Color value)
{
    const auto colour = std::bit_cast<icall::ColorABI>(value);
    InternalCall<icall::Material_SetColorImpl_Injected>()(this, nameID, &colour);
}
void Material::SetColor(Ref<System::String> name, Color value) { SetColor(IdOf(name), value); }

Color Material::GetColor(Ref<System::String> name)
{
    icall::ColorABI colour{};
    InternalCall<icall::Material_GetColorImpl_Injected>()(this, IdOf(name), &colour);
    return std::bit_cast<Color>(colour);
}

void Material::SetTexture(Ref<System::String> name, Ref<Texture> value) { InternalCall<icall::Material_SetTextureImpl>()(this, IdOf(name), value.Get()); }
Ref<Texture> Material::GetTexture(Ref<System::String> name) { return static_cast<Texture*>(InternalCall<icall::Material_GetTextureImpl>()(this, IdOf(name))); }

void Material::SetTextureOffset(Ref<System::String> name, Vector2 value)
{
    const auto offset = std::bit_cast<icall::Vector2ABI>(value);
    InternalCall<icall::Material_SetTextureOffsetImpl_Injected>()(this, IdOf(name), &offset);
}

void Material::SetTextureScale(Ref<System::String> name, Vector2 value)
{
    const auto scale = std::bit_cast<icall::Vector2ABI>(value);
    InternalCall<icall::Material_SetTextureScaleImpl_Injected>()(this, IdOf(name), &scale);
}

Vector2 Material::GetTextureOffset(int32_t nameID)
{
    icall::MaterialVector4ABI scaleAndOffset{};
    InternalCall<icall::Material_GetTextureScaleAndOffsetImpl_Injected>()(this, nameID, &scaleAndOffset);
    return Vector2{scaleAndOffset.z, scaleAndOffset.w};
}
Vector2 Material::GetTextureOffset(Ref<System::String> name) { return GetTextureOffset(IdOf(name)); }

Color Material::GetFixedColorProperty() { return GetColor(Str(kMainColorName)); }
void Material::SetFixedColorProperty(Color value) { SetColor(Str(kMainColorName), value); }
Ref<Texture> Material::GetFixedTextureProperty()
{
    return static_cast<Texture*>(InternalCall<icall::Material_GetTextureImpl>()(this, IdOf(Str(kMainTextureName))));
}
void Material::SetFixedTextureProperty(Ref<Texture> value) { InternalCall<icall::Material_SetTextureImpl>()(this, IdOf(Str(kMainTextureName)), value.Get()); }
Vector2 Material::GetFixedTextureOffset() { return GetTextureOffset(Str(kMainTextureName)); }
void Material::SetFixedTextureOffset(Vector2 value) { SetTextureOffset(Str(kMainTextureName), value); }
void Material::SetFixedTextureScale(Vector2 value) { SetTextureScale(Str(kMainTextureName), value); }

void MaterialPropertyBlock::ctor() { m_Ptr = InternalCall<icall::MaterialPropertyBlock_CreateImpl>()(); }
void MaterialPropertyBlock::SetFloat(int32_t nameID, float value) { InternalCall<icall::MaterialPropertyBlock_SetFloatImpl>()(this, nameID, value); }

void MaterialPropertyBlock::SetVector(int32_t nameID, Vector4 value)
{
    const auto vector = std::bit_cast<icall::MaterialVector4ABI>(value);
    InternalCall<icall::MaterialPropertyBlock_SetVectorImpl_Injected>()(this, nameID, &vector);
}

void MaterialPropertyBlock::SetColor(Ref<System::String> name, Color value)
{
    const auto colour = std::bit_cast<icall::ColorABI>(value);
    InternalCall<icall::MaterialPropertyBlock_SetColorImpl_Injected>()(this, IdOf(name), &colour);
}

void MaterialPropertyBlock::Dispose()
{
    if (m_Ptr != nullptr)
    {
        void* block = m_Ptr;
        m_Ptr = nullptr;
        InternalCall<icall::MaterialPropertyBlock_DestroyImpl>()(block);
    }
    SuppressManagedFinalizer(this);
}

void MaterialPropertyBlock::Finalize()
{
    // The finaliser thread is no managed frame: nothing may escape.
    try
    {
        Dispose();
    }
    catch (const ThrownException& thrown)
    {
        LogThrownExceptionAsError("Could not release a material property block: ", thrown);
    }
}

REDER_CLASS_BEGIN(Material, "RederEngine", "Material")
    REDER_CONSTRUCTOR(void(Ref<Shader>));
    REDER_CONSTRUCTOR(void(Ref<Material>));
    REDER_CONSTRUCTOR(void(Ref<System::String>));
    REDER_METHOD(get_shader);
    REDER_METHOD(set_shader);
    REDER_METHOD(get_renderQueue);
    REDER_METHOD(set_renderQueue);
    REDER_METHOD(EnableKeyword);
    REDER_METHOD(DisableKeyword);
    REDER_METHOD_SIGNATURE(HasProperty, bool(int32_t));
    REDER_METHOD_SIGNATURE(HasProperty, bool(Ref<System::String>));
    REDER_METHOD_SIGNATURE(SetFloat, void(int32_t, float));
    REDER_METHOD_SIGNATURE(SetFloat, void(Ref<System::String>, float));
    REDER_METHOD(SetInt);
    REDER_METHOD_SIGNATURE(SetColor, void(int32_t, Color));
    REDER_METHOD_SIGNATURE(SetColor, void(Ref<System::String>, Color));
    REDER_METHOD(GetColor);
    REDER_METHOD(SetTexture);
    REDER_METHOD(GetTexture);
    REDER_METHOD(SetTextureOffset);
    REDER_METHOD(SetTextureScale);
    REDER_METHOD_SIGNATURE(GetTextureOffset, Vector2(int32_t));
    REDER_METHOD_SIGNATURE(GetTextureOffset, Vector2(Ref<System::String>));
    REDER_METHOD(GetFixedColorProperty);
    REDER_METHOD(SetFixedColorProperty);
    REDER_METHOD(GetFixedTextureProperty);
    REDER_METHOD(SetFixedTextureProperty);
    REDER_METHOD(GetFixedTextureOffset);
    REDER_METHOD(SetFixedTextureOffset);
    REDER_METHOD(SetFixedTextureScale);
    REDER_INTERNAL_CALL_SITE(icall::Material_CreateWithShader);
    REDER_INTERNAL_CALL_SITE(icall::Material_CreateWithMaterial);
    REDER_INTERNAL_CALL_SITE(icall::Material_CreateWithString);
    REDER_INTERNAL_CALL_SITE(icall::Material_get_shader);
    REDER_INTERNAL_CALL_SITE(icall::Material_set_shader);
    REDER_INTERNAL_CALL_SITE(icall::Material_HasProperty);
    REDER_INTERNAL_CALL_SITE(icall::Material_get_renderQueue);
    REDER_INTERNAL_CALL_SITE(icall::Material_set_renderQueue);
    REDER_INTERNAL_CALL_SITE(icall::Material_EnableKeyword);
    REDER_INTERNAL_CALL_SITE(icall::Material_DisableKeyword);
    REDER_INTERNAL_CALL_SITE(icall::Material_SetFloatImpl);
    REDER_INTERNAL_CALL_SITE(icall::Material_SetColorImpl_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Material_SetTextureImpl);
    REDER_INTERNAL_CALL_SITE(icall::Material_GetColorImpl_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Material_GetTextureImpl);
    REDER_INTERNAL_CALL_SITE(icall::Material_GetTextureScaleAndOffsetImpl_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Material_SetTextureOffsetImpl_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Material_SetTextureScaleImpl_Injected);
REDER_CLASS_END()
REDER_CLASS_BEGIN(MaterialPropertyBlock, "RederEngine", "MaterialPropertyBlock")
    REDER_FIELD_ACCESS(m_Ptr, kFieldAssembly);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(SetFloat);
    REDER_METHOD(SetVector);
    REDER_METHOD(SetColor);
    REDER_METHOD(Dispose);
    REDER_INTERNAL_CALL_SITE(icall::MaterialPropertyBlock_CreateImpl);
    REDER_INTERNAL_CALL_SITE(icall::MaterialPropertyBlock_DestroyImpl);
    REDER_INTERNAL_CALL_SITE(icall::MaterialPropertyBlock_SetFloatImpl);
    REDER_INTERNAL_CALL_SITE(icall::MaterialPropertyBlock_SetVectorImpl_Injected);
    REDER_INTERNAL_CALL_SITE(icall::MaterialPropertyBlock_SetColorImpl_Injected);
REDER_CLASS_END()
} // namespace RederEngine
