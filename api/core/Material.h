// RederEngine.Material, RederEngine.MaterialPropertyBlock and RederEngine.ComputeShader. The
// material and the compute shader name their native objects through m_CachedPtr; the property
// block holds its native sheet in its first field, zero once released. Properties cross as
// Shader.PropertyToID integers: the name forms convert on every call, so per-frame code keeps IDs.
#pragma once
#include "api/core/Object.h"
#include "api/core/math/Color.h"
#include "api/core/math/Vector2.h"
#include "api/core/math/Vector4.h"

namespace RederEngine
{
class Shader;
class Texture;

class Material : public Object
{
    REDER_CLASS(Material, Object);
    void ctor(Ref<Shader> shader);
    void ctor(Ref<Material> source);
    // The contents are no longer compiled; the engine logs that and uses its error shader.
    void ctor(Ref<System::String> contents);

    Ref<Shader> get_shader();
    void set_shader(Ref<Shader> value);
    int32_t get_renderQueue();
    void set_renderQueue(int32_t value);
    void EnableKeyword(Ref<System::String> keyword);
    void DisableKeyword(Ref<System::String> keyword);
    bool HasProperty(int32_t nameID);
    bool HasProperty(Ref<System::String> name);
    void SetFloat(int32_t nameID, float value);
    void SetFloat(Ref<System::String> name, float value);
    // Integer properties are stored as floats.
    void SetInt(Ref<System::String> name, int32_t value);
    void SetColor(int32_t nameID, Color value);
    void SetColor(Ref<System::String> name, Color value);
    Color GetColor(Ref<System::String> name);
    void SetTexture(Ref<System::String> name, Ref<Texture> value);
    Ref<Texture> GetTexture(Ref<System::String> name);
    void SetTextureOffset(Ref<System::String> name, Vector2 value);
    void SetTextureScale(Ref<System::String> name, Vector2 value);
    Vector2 GetTextureOffset(int32_t nameID);
    Vector2 GetTextureOffset(Ref<System::String> name);

    // The main colour and main texture of the built-in shaders.
    Color GetFixedColorProperty();
    void SetFixedColorProperty(Color value);
    Ref<Texture> GetFixedTextureProperty();
    void SetFixedTextureProperty(Ref<Texture> value);
    Vector2 GetFixedTextureOffset();
    void SetFixedTextureOffset(Vector2 value);
    void SetFixedTextureScale(Vector2 value);
};

// Its native sheet must stay the first field, where the engine reads it: no interface base.
class MaterialPropertyBlock final : public System::Object
{
    REDER_CLASS(MaterialPropertyBlock, System::Object);
    void ctor();
    void SetFloat(int32_t nameID, float value);
    void SetVector(int32_t nameID, Vector4 value);
    void SetColor(Ref<System::String> name, Color value);
    // Releases the native sheet once; later calls raise ArgumentNullException for "_reder_self".
    void Dispose();
    void Finalize() override;

    void* m_Ptr;
};
} // namespace RederEngine
