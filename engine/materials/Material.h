// A Material pairs a Shader with values for its properties, keywords and a few render settings.
// The built state lives in a counted SharedMaterialData that render nodes hold while they draw;
// every change first makes the material's data its own (copy on write), so what a node acquired
// keeps its values until the node releases it.
#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/math/Vector4.h"
#include "engine/core/string/CoreString.h"
#include "engine/objects/NamedObject.h"
#include "engine/objects/PPtr.h"
#include "engine/shaders/ShaderKeywords.h"
#include "engine/shaders/ShaderPropertySheet.h"

class Shader;
class ShaderLabPass;
class ShaderLabSubProgram;
class Texture;
struct ShaderPassContext;

// A saved texture property.
struct RederTexEnv
{
    Vector2f m_Scale{1.0f, 1.0f};
    Vector2f m_Offset{0.0f, 0.0f};
    PPtr<Texture> m_Texture;
};

// The values a material stores, keyed by property ID.
struct RederPropertySheet
{
    std::map<int32_t, RederTexEnv> m_TexEnvs;
    std::map<int32_t, float> m_Floats;
    std::map<int32_t, Vector4f> m_Colors;

    // Adds an entry for every property the sheet declares that has none here; true when any was
    // added.
    bool AddNewShaderProperties(const ShaderPropertySheet& defaults);
    void AddNewProperties(const RederPropertySheet& source);
    // Writes the entries the sheet declares with a matching kind; others stay saved only.
    void AssignDefinedPropertiesTo(ShaderPropertySheet& sheet) const;
    void Clear();
};

class SharedMaterialData
{
public:
    explicit SharedMaterialData(MemLabelId label);
    SharedMaterialData(MemLabelId label, const SharedMaterialData& source);
    virtual ~SharedMaterialData() = default;
    // Whether the material switched off the passes of this light-mode tag.
    bool IsPassTagDisabled(int32_t lightModeTag) const;
    SharedMaterialData(const SharedMaterialData&) = delete;
    SharedMaterialData& operator=(const SharedMaterialData&) = delete;

    void AddRef() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // The last release destroys the data.
    void Release();
    // Acquires: a holder that finds itself the only one may change the data, after every read
    // the released holders made of it.
    int GetRefCount() const { return m_RefCount.load(std::memory_order_acquire); }
    void SetBuiltForShader(Shader* shader);
    // The shader the data was built for, or null once that shader is gone: blocks held by render
    // nodes or cached materials can outlive it.
    Shader* GetBuiltForShader() const;

    MemLabelId m_MemLabel;
    std::atomic<int32_t> m_RefCount{1};
    Shader* m_BuiltForShader = nullptr;
    InstanceID m_BuiltForShaderID = 0;
    ShaderPropertySheet m_Properties;
    ShaderKeywordSet m_Keywords;
    uint32_t m_ShadowCasterHash = 0;
    uint32_t m_StateHash = 0;
    bool m_IsBuilt = false;
    bool m_InstancingVariants = false;   // the material's m_EnableInstancingVariants
    bool m_HashesStale = false;          // both hashes are recomputed before use
    InstanceID m_OwnerMaterial = 0;
    dynamic_array<int32_t> m_DisabledPassTags;
    std::vector<std::pair<int32_t, int32_t>> m_TagOverrides;   // sorted by tag ID
};

class Material : public NamedObject
{
    REDER_DECLARE_CLASS(Material, NamedObject)
    REDER_DECLARE_TRANSFER()
public:
    explicit Material(MemLabelId label);
    ~Material() override;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeMode mode) override;
    void ResetToDefaults() override;
    int64_t GetRuntimeMemorySize() const override;

    // Creation; the shader must not be null.
    static Material* CreateMaterial(Shader* shader, uint32_t hideFlags);
    static Material* CreateMaterialCopy(const Material& source, uint32_t hideFlags);
    // The clone a renderer may change; the same clone on later calls for that renderer.
    static Material* GetInstantiatedMaterial(Material* material, const Object& renderer, bool silent);
    static Material* GetDefaultMaterial();
    static Material* GetStencilWriteMaterial();
    static Material* GetEmptySlotMaterial();
    static Material* GetDefaultRendererMaterial();
    void CopySettingsFrom(const Material& source);

    // The shader, or the error shader when the reference resolves to nothing.
    Shader* GetShader() const;
    InstanceID GetShaderInstanceID() const { return m_Shader.GetInstanceID(); }
    void SetShader(Shader* shader);
    static void OnShaderDestroyed(const Shader* shader);

    void SetFloat(int32_t id, float value);
    void SetColor(int32_t id, const Vector4f& value);
    void SetColorComponent(int32_t id, int component, float value);
    void SetTexture(int32_t id, Texture* texture);
    void SetTextureScaleAndOffset(int32_t id, const Vector2f& scale, const Vector2f& offset);
    void SetTextureScaleAndOffsetComponent(int32_t id, int component, float value);
    void SetTextureOffset(int32_t id, const Vector2f& offset);
    void SetTextureScale(int32_t id, const Vector2f& scale);
    // Sheet only: not saved, so lost at the next build.
    void SetVector(int32_t id, const Vector4f& value);
    void SetMatrix(int32_t id, const Matrix4x4f& value);
    void SetFloatArray(int32_t id, const float* values, int count);
    void SetVectorArray(int32_t id, const Vector4f* values, int count);
    void SetMatrixArray(int32_t id, const Matrix4x4f* values, int count);

    float GetFloat(int32_t id);
    Vector4f GetColor(int32_t id);
    Texture* GetTexture(int32_t id);
    // (scale x, scale y, offset x, offset y).
    Vector4f GetTextureScaleAndOffset(int32_t id);
    bool HasProperty(int32_t id);

    void EnableKeyword(const char* name);
    void DisableKeyword(const char* name);
    bool IsKeywordEnabled(const char* name) const;
    const core::string& GetShaderKeywords() const { return m_ShaderKeywords; }
    const ShaderKeywordSet& GetKeywordSet() const;

    int GetRenderQueue() const;
    int GetCustomRenderQueue() const { return m_CustomRenderQueue; }
    void SetCustomRenderQueue(int queue) { m_CustomRenderQueue = queue; }
    // A value ID of 0 or less removes the override.
    void SetOverrideTag(int32_t tag, int32_t value);
    // The override's value ID, 0 when there is none.
    int32_t GetOverrideTag(int32_t tag) const;
    void SetShaderPassEnabled(int32_t lightModeTag, bool enabled);
    bool GetShaderPassEnabled(int32_t lightModeTag) const;

    int GetPassCount() const;
    // -1 when the shader has no such subshader or pass, or when the pass was not applied.
    int32_t SetPass(int passIndex, ShaderPassContext& context, int subShaderIndex = 0);
    // The pass is what gets applied; passIndex only names it within its subshader.
    int32_t ApplyPass(ShaderLabPass& pass, ShaderPassContext& context, Shader* shader, int passIndex, ShaderLabSubProgram* out[6] = nullptr);

    // Rendering access: the caller owns the reference it gets.
    SharedMaterialData* AcquireSharedMaterialData();
    bool IsSharedMaterialDataReady() const;
    SharedMaterialData* TryAcquireSharedMaterialData();

    uint32_t ComputeCRC();
    // Calls report(id) for the shader and every saved texture.
    template<class Report>
    void CollectDependencies(Report&& report) const
    {
        report(m_Shader.GetInstanceID());
        for (const auto& entry : m_SavedProperties.m_TexEnvs)
            report(entry.second.m_Texture.GetInstanceID());
    }
    void InvalidateProperties();
    void AddMissingSavedProperties();
    void BuildProperties();
    void UpdateHashes();

    RederPropertySheet& GetSavedProperties() { return m_SavedProperties; }
    const ShaderPropertySheet* GetProperties() const;
    InstanceID GetOwnerRenderer() const { return m_OwnerRenderer; }
    bool GetEnableInstancingVariants() const { return m_EnableInstancingVariants; }
    void SetEnableInstancingVariants(bool enabled) { m_EnableInstancingVariants = enabled; }
    uint32_t GetLightmapFlags() const { return m_LightmapFlags; }
    void SetLightmapFlags(uint32_t flags) { m_LightmapFlags = flags; }
    bool GetDoubleSidedGI() const { return m_DoubleSidedGI; }
    void SetDoubleSidedGI(bool on) { m_DoubleSidedGI = on; }
    const SharedMaterialData* PeekSharedData() const { return m_SharedData; }

private:
    void CreateSharedDataIfNeeded();
    void UnshareMaterialData();
    void EnsureBuilt();
    void ApplyShaderChange();
    void ResetWithShader(Shader* shader);
    void OnPropertyChanged(int32_t id);
    bool ShouldReportMissingProperty() const;
    void SetKeyword(const char* name, bool enabled);
    // The keywords changed: the data becomes this material's own and its hashes stale.
    void InvalidateKeywordState();

    PPtr<Shader> m_Shader;
    int32_t m_CustomRenderQueue = -1;
    InstanceID m_OwnerRenderer = 0;
    RederPropertySheet m_SavedProperties;
    core::string m_ShaderKeywords;
    bool m_EnableInstancingVariants = false;
    bool m_DoubleSidedGI = false;
    uint32_t m_LightmapFlags = 4;
    SharedMaterialData* m_SharedData = nullptr;
};

// Applies the pass with the data's sheet and the state record of its own values (its state hash
// as key); the caller has added the material's keywords to the context.
int32_t ApplyPassForMaterial(const SharedMaterialData& data, ShaderLabPass& pass, ShaderPassContext& context, Shader* shader, ShaderLabSubProgram* out[6]);

// Sets a texture property on a sheet as a material does: the texture with its texel size and HDR
// decode values, and with a scale and offset when given; a null texture clears the property.
void SetMaterialSheetTexture(ShaderPropertySheet& sheet, int32_t id, const Texture* texture, const Vector2f* scale, const Vector2f* offset);

// Made at graphics start: what renderers draw in their empty material slots.
void CreateEmptySlotMaterial();

// The active scriptable render pipeline's default material, or null; filled by the camera module.
typedef Material* (*RenderPipelineDefaultMaterialFunction)();
void SetRenderPipelineDefaultMaterialFunction(RenderPipelineDefaultMaterialFunction function);

// The engine's own material of the named shader, made on first use with the hide flags and kept
// by instance ID in `cached`; null while the script mapper has no such shader.
Material* GetOrCreateShaderMaterial(InstanceID& cached, const char* shaderName, uint32_t hideFlags);
