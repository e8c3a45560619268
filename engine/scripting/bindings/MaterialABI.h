// Internal calls of RederEngine.Material, RederEngine.MaterialPropertyBlock and
// RederEngine.ComputeShader. Material and compute-shader calls with a self raise
// System.NullReferenceException (empty message) when it is null or destroyed; the property block is
// a wrapper class (its first field holds the native sheet) and raises System.ArgumentNullException
// for "_reder_self" without one. Properties cross as Shader.PropertyToID integers.
#pragma once
#include <cstdint>
#include "engine/scripting/bindings/CurveABI.h"
#include "engine/scripting/bindings/TransformABI.h"

namespace System { class Object; }

namespace icall
{
// RederEngine.Vector4; as a texture's scale and offset: scale x, scale y, offset x, offset y.
struct MaterialVector4ABI
{
    float x, y, z, w;
};

// Static: a new empty sheet holding one reference, or releases the block's reference (null: nothing).
REDER_INTERNAL_CALL_ABI(MaterialPropertyBlock_CreateImpl, "RederEngine.MaterialPropertyBlock::CreateImpl", "()", void*());
REDER_INTERNAL_CALL_ABI(MaterialPropertyBlock_DestroyImpl, "RederEngine.MaterialPropertyBlock::DestroyImpl", "(System.IntPtr)", void(void* block));
REDER_INTERNAL_CALL_ABI(MaterialPropertyBlock_SetFloatImpl, "RederEngine.MaterialPropertyBlock::SetFloatImpl", "(System.Int32,System.Single)",
                        void(System::Object* self, int32_t name, float value));
REDER_INTERNAL_CALL_ABI(MaterialPropertyBlock_SetVectorImpl_Injected, "RederEngine.MaterialPropertyBlock::SetVectorImpl_Injected",
                        "(System.Int32,RederEngine.Vector4&)", void(System::Object* self, int32_t name, const MaterialVector4ABI* value));
// In linear colour space the colour is stored converted from gamma.
REDER_INTERNAL_CALL_ABI(MaterialPropertyBlock_SetColorImpl_Injected, "RederEngine.MaterialPropertyBlock::SetColorImpl_Injected",
                        "(System.Int32,RederEngine.Color&)", void(System::Object* self, int32_t name, const ColorABI* value));

// Bind the managed material under construction to a new native one. A null or destroyed shader or
// source raises System.ArgumentNullException for "shader" / "source"; from a string logs that it is
// no longer supported and uses the error shader.
REDER_INTERNAL_CALL_ABI(Material_CreateWithShader, "RederEngine.Material::CreateWithShader", "(RederEngine.Material,RederEngine.Shader)",
                        void(System::Object* self, System::Object* shader));
REDER_INTERNAL_CALL_ABI(Material_CreateWithMaterial, "RederEngine.Material::CreateWithMaterial", "(RederEngine.Material,RederEngine.Material)",
                        void(System::Object* self, System::Object* source));
REDER_INTERNAL_CALL_ABI(Material_CreateWithString, "RederEngine.Material::CreateWithString", "(RederEngine.Material)", void(System::Object* self));
// The error shader when the material's shader is gone.
REDER_INTERNAL_CALL_ABI(Material_get_shader, "RederEngine.Material::get_shader", "()", System::Object*(System::Object* self));
REDER_INTERNAL_CALL_ABI(Material_set_shader, "RederEngine.Material::set_shader", "(RederEngine.Shader)", void(System::Object* self, System::Object* shader));
REDER_INTERNAL_CALL_ABI(Material_HasProperty, "RederEngine.Material::HasProperty", "(System.Int32)", bool(System::Object* self, int32_t name));
REDER_INTERNAL_CALL_ABI(Material_get_renderQueue, "RederEngine.Material::get_renderQueue", "()", int32_t(System::Object* self));
REDER_INTERNAL_CALL_ABI(Material_set_renderQueue, "RederEngine.Material::set_renderQueue", "(System.Int32)", void(System::Object* self, int32_t queue));
REDER_INTERNAL_CALL_ABI(Material_EnableKeyword, "RederEngine.Material::EnableKeyword", "(System.String)", void(System::Object* self, ManagedStringRef keyword));
REDER_INTERNAL_CALL_ABI(Material_DisableKeyword, "RederEngine.Material::DisableKeyword", "(System.String)", void(System::Object* self, ManagedStringRef keyword));
REDER_INTERNAL_CALL_ABI(Material_SetFloatImpl, "RederEngine.Material::SetFloatImpl", "(System.Int32,System.Single)",
                        void(System::Object* self, int32_t name, float value));
REDER_INTERNAL_CALL_ABI(Material_SetColorImpl_Injected, "RederEngine.Material::SetColorImpl_Injected", "(System.Int32,RederEngine.Color&)",
                        void(System::Object* self, int32_t name, const ColorABI* value));
REDER_INTERNAL_CALL_ABI(Material_SetTextureImpl, "RederEngine.Material::SetTextureImpl", "(System.Int32,RederEngine.Texture)",
                        void(System::Object* self, int32_t name, System::Object* texture));
REDER_INTERNAL_CALL_ABI(Material_GetColorImpl_Injected, "RederEngine.Material::GetColorImpl_Injected", "(System.Int32,RederEngine.Color&)",
                        void(System::Object* self, int32_t name, ColorABI* result));
REDER_INTERNAL_CALL_ABI(Material_GetTextureImpl, "RederEngine.Material::GetTextureImpl", "(System.Int32)", System::Object*(System::Object* self, int32_t name));
REDER_INTERNAL_CALL_ABI(Material_GetTextureScaleAndOffsetImpl_Injected, "RederEngine.Material::GetTextureScaleAndOffsetImpl_Injected",
                        "(System.Int32,RederEngine.Vector4&)", void(System::Object* self, int32_t name, MaterialVector4ABI* result));
REDER_INTERNAL_CALL_ABI(Material_SetTextureOffsetImpl_Injected, "RederEngine.Material::SetTextureOffsetImpl_Injected", "(System.Int32,RederEngine.Vector2&)",
                        void(System::Object* self, int32_t name, const Vector2ABI* offset));
REDER_INTERNAL_CALL_ABI(Material_SetTextureScaleImpl_Injected, "RederEngine.Material::SetTextureScaleImpl_Injected", "(System.Int32,RederEngine.Vector2&)",
                        void(System::Object* self, int32_t name, const Vector2ABI* scale));

// System.ArgumentException "Kernel '<name>' not found." when the shader has no such kernel.
REDER_INTERNAL_CALL_ABI(ComputeShader_FindKernel, "RederEngine.ComputeShader::FindKernel", "(System.String)", int32_t(System::Object* self, ManagedStringRef name));
} // namespace icall
