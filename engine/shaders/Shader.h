// The Shader asset: its parsed form and the active platform's program data as read, and the
// runtime shader built from them after load, after which both are released.
#pragma once
#include <cstdint>
#include <map>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/string/CoreString.h"
#include "engine/objects/NamedObject.h"
#include "engine/objects/PPtr.h"

struct SerializedShader;
struct StoredShaderProgramData;

class Shader : public NamedObject
{
    REDER_DECLARE_CLASS(Shader, NamedObject)
    REDER_DECLARE_TRANSFER()
public:
    explicit Shader(MemLabelId label);
    ~Shader() override;

    // The parsed form's name while it has one, else the object's name (which keeps the parsed
    // name once the parsed form is released).
    const char* GetName() const override;

    SerializedShader* GetParsedForm() const { return m_ParsedForm; }
    // Frees the parsed form and the program blob once the runtime shader is built from them.
    void ReleaseParsedForm();
    // Entry k of the program blob, in place; valid until the blob is released.
    bool GetProgramBlobEntry(uint32_t k, const uint8_t*& data, uint32_t& length) const;
    const dynamic_array<uint8_t>& GetProgramBlob() const { return m_ProgramBlob; }
    const dynamic_array<PPtr<Shader>>& GetDependencies() const { return m_Dependencies; }
    bool IsBaked() const { return m_ShaderIsBaked; }
    const std::map<core::string, InstanceID>& GetNonModifiableTextures() const { return m_NonModifiableTextures; }

private:
    friend dynamic_array<uint8_t> WriteShaderWithProgramData(Shader& shader, const StoredShaderProgramData& data, uint32_t flags);
    template<class TransferFunction>
    void TransferProgramData(TransferFunction& transfer);

    dynamic_array<uint8_t> m_ProgramBlob{kMemShader};
    dynamic_array<PPtr<Shader>> m_Dependencies{kMemShader};
    bool m_ShaderIsBaked = false;
    SerializedShader* m_ParsedForm = nullptr;
    std::map<core::string, InstanceID> m_NonModifiableTextures;   // name to the Texture's instance ID
    const StoredShaderProgramData* m_ProgramDataToWrite = nullptr;  // set by the packing tool's write only
};
