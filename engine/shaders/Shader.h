// The Shader asset: its parsed form and the active platform's program data as read, and the
// runtime shader built from them after load, after which both are released.
#pragma once
#include <cstdint>
#include <map>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/string/CoreString.h"
#include "engine/objects/NamedObject.h"
#include "engine/objects/PPtr.h"
#include "engine/shaders/ShaderErrors.h"

class ShaderLabPass;
class ShaderLabShader;
struct SerializedShader;
struct StoredShaderProgramData;

// A texture property that the shader's programs sample.
struct ShaderMaterialTexture
{
    int32_t name = -1;
    int32_t dimension = 0;
};

// A member of the shader's "RederPerMaterial" constant buffer.
struct ShaderPerMaterialMember
{
    int32_t name;
    int32_t kind;     // 0 float, 1 vector, 2 matrix
    int32_t offset;   // bytes
    int32_t extent;   // 4-byte units
    bool integer;
};

inline constexpr int kMaxShaderMaterialTextures = 64;

class Shader : public NamedObject
{
    REDER_DECLARE_CLASS(Shader, NamedObject)
    REDER_DECLARE_TRANSFER()
public:
    // Unless made by the loading thread (mode 1), the new shader selects among the default
    // runtime shader's subshaders at once.
    Shader(MemLabelId label, ObjectCreationMode mode = kCreateObjectDefault);
    ~Shader() override;
    // Builds the runtime shader once loading is finished.
    void AwakeAfterLoad(AwakeMode mode) override;
    void CleanupBeforeDestroy() override;

    const char* GetName() const override { return GetNameString(); }
    // The parsed form's name while it has one, else the object's name (which keeps the parsed
    // name once the parsed form is released).
    const char* GetNameString() const;

    SerializedShader* GetParsedForm() const { return m_ParsedForm; }
    // Frees the parsed form and the program blob once the runtime shader is built from them.
    void ReleaseParsedForm();
    // Entry k of the program blob, in place; valid until the blob is released.
    bool GetProgramBlobEntry(uint32_t k, const uint8_t*& data, uint32_t& length) const;

    // Builds the runtime shader from the parsed form, then releases the parsed form and blob.
    void Parse();
    void SelectSubShaders();
    // Parses now when the shader still needs it (a shader named during another's build).
    void EnsureBuilt();
    // A shader standing on the default runtime shader lets go of it and builds again on its next
    // awake; one with its own runtime shader keeps it.
    void MarkForReparse();
    // Marks which subshaders may share per-material and per-draw constant buffers.
    bool AnalyzeConstantBuffers();
    // The runtime shader; the error shader's while this one has none of its own. May be null.
    ShaderLabShader* GetShaderLabShader() const { return m_RuntimeShader; }
    bool HasOwnRuntimeShader() const;
    // -1 without a runtime shader.
    int GetActiveSubShaderIndex() const;
    ShaderLabPass* GetShadowCasterPass(int subShaderIndex, int& passIndex) const;
    int FindSubShaderWithTag(int32_t tag, int32_t value) const;

    // Draw-time failures are handled later, outside the draw.
    static void QueueReset(const Shader* shader);
    static void QueueRevalidate(const Shader* shader);
    static void ProcessPendingShaderChanges();

    int32_t m_MaterialTextureCount = 0;
    ShaderMaterialTexture m_MaterialTextures[kMaxShaderMaterialTextures];
    dynamic_array<ShaderPerMaterialMember> m_PerMaterialLayout{kMemShader};
    int32_t m_PerMaterialBufferSize = -1;
    bool m_BufferCompatible = false;
    const dynamic_array<uint8_t>& GetProgramBlob() const { return m_ProgramBlob; }
    const dynamic_array<PPtr<Shader>>& GetDependencies() const { return m_Dependencies; }
    bool IsBaked() const { return m_ShaderIsBaked; }
    const std::map<core::string, InstanceID>& GetNonModifiableTextures() const { return m_NonModifiableTextures; }
    ShaderErrors& GetErrors() { return m_Errors; }

private:
    friend dynamic_array<uint8_t> WriteShaderWithProgramData(Shader& shader, const StoredShaderProgramData& data, uint32_t flags);
    friend void SetErrorShader(Shader* shader);
    friend void ReleaseDefaultRuntimeShader();
    template<class TransferFunction>
    void TransferProgramData(TransferFunction& transfer);

    void ReleaseRuntimeShader();
    void FindShadowCasterPass();

    ShaderLabShader* m_RuntimeShader = nullptr;
    bool m_OwnsRuntimeShader = false;
    ShaderLabPass* m_ShadowCasterPass = nullptr;
    int32_t m_ShadowCasterPassIndex = 0;
    bool m_NeedsParsing = false;
    dynamic_array<uint8_t> m_ProgramBlob{kMemShader};
    dynamic_array<PPtr<Shader>> m_Dependencies{kMemShader};
    bool m_ShaderIsBaked = false;
    SerializedShader* m_ParsedForm = nullptr;
    std::map<core::string, InstanceID> m_NonModifiableTextures;   // name to the Texture's instance ID
    const StoredShaderProgramData* m_ProgramDataToWrite = nullptr;  // set by the packing tool's write only
    ShaderErrors m_Errors;
};

// The built-in error shader, loaded on first use; its runtime shader stands in for every
// shader that has none. Null (tried again next time) when it cannot be loaded.
Shader* GetErrorShader();
Shader* GetCachedErrorShader();
// The player loads the error shader from the built-in resources; tests install their own.
void SetErrorShader(Shader* shader);
Shader* GetClearShader();
int32_t GetGlobalMaximumLOD();
void ReleaseDefaultRuntimeShader();
void ReleaseBuiltinShaders();
// The player's graphics start loads the error and clear shaders; its clean-up releases them.
void RegisterShadersModuleStatic();

// What materials (a layer up) do when shaders change under their built data: with a shader, that
// shader goes away; with null, pending shader changes were worked off. The materials module
// installs it.
typedef void (*ShaderMaterialsChangedFunction)(const Shader* destroyed);
void SetShaderMaterialsChangedFunction(ShaderMaterialsChangedFunction function);
