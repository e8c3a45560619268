#include "engine/shaders/Shader.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/files/archive/Compression.h"
#include "engine/objects/ClassRegistration.h"
#include "engine/serialize/TransferImplement.h"
#include "engine/shaders/SerializedShader.h"
#include "engine/shaders/ShaderBlob.h"
#include "engine/shaders/ShaderProgramWriter.h"

REDER_IMPLEMENT_CLASS(Shader, "Shader", "", 48, kTypeConcrete)
REDER_IMPLEMENT_TRANSFER(Shader)

namespace
{
// A texture reference of m_NonModifiableTextures; the Texture class lives above this layer.
struct ShaderAssetTextureReference
{
    InstanceID id = 0;
    static const char* GetTypeString() { return "PPtr<Texture>"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer) { TransferInstanceID(transfer, id, kReferenceMetaFlags); }
};

struct ShaderAssetTextureEntry
{
    core::string first;
    ShaderAssetTextureReference second;
    static const char* GetTypeString() { return "pair"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferString(transfer, first, "first");
        transfer.Transfer(second, "second");
    }
};

template<class TransferFunction>
void TransferShaderAssetTextures(TransferFunction& transfer, std::map<core::string, InstanceID>& textures)
{
    int32_t count = int32_t(textures.size());
    if (!transfer.BeginArray("m_NonModifiableTextures", "map", count))
        return;
    if constexpr (TransferFunction::kIsReading)
    {
        textures.clear();
        if (IsStoredCountPlausible(transfer, count, 16, "m_NonModifiableTextures"))
        {
            ShaderAssetTextureEntry entry;
            for (int32_t i = 0; i < count; ++i)
            {
                transfer.Transfer(entry, "data");
                textures.emplace(entry.first, entry.second.id);   // a repeated name keeps its first entry
            }
        }
    }
    else if constexpr (TransferFunction::kIsBuildingTypeTree)
    {
        ShaderAssetTextureEntry entry;
        transfer.Transfer(entry, "data");
    }
    else
    {
        for (auto& stored : textures)
        {
            ShaderAssetTextureEntry entry{stored.first, ShaderAssetTextureReference{stored.second}};
            transfer.Transfer(entry, "data");
            stored.second = entry.second.id;   // the remap writes new IDs back
        }
    }
    transfer.EndArray();
}
} // namespace

Shader::Shader(MemLabelId label)
    : NamedObject(label), m_ParsedForm(REDER_NEW(SerializedShader, kMemShader)())
{
}

Shader::~Shader()
{
    REDER_DELETE(m_ParsedForm, kMemShader);
}

const char* Shader::GetName() const
{
    if (m_ParsedForm != nullptr && !m_ParsedForm->m_Name.empty())
        return m_ParsedForm->m_Name.c_str();
    return NamedObject::GetName();
}

void Shader::ReleaseParsedForm()
{
    if (m_ParsedForm != nullptr && !m_ParsedForm->m_Name.empty())
        NamedObject::SetName(m_ParsedForm->m_Name.c_str());
    REDER_DELETE(m_ParsedForm, kMemShader);
    m_ParsedForm = nullptr;
    m_ProgramBlob.clear_and_free();
}

bool Shader::GetProgramBlobEntry(uint32_t k, const uint8_t*& data, uint32_t& length) const
{
    return FindProgramBlobEntry(m_ProgramBlob, k, data, length);
}

// The stored per-platform arrays live only inside the transfer: only the active platform's
// block outlives it, decompressed. A write has none to give and stores five empty arrays.
template<class TransferFunction>
void Shader::TransferProgramData(TransferFunction& transfer)
{
    dynamic_array<uint32_t> platforms(kMemTempAlloc), offsets(kMemTempAlloc), compressedLengths(kMemTempAlloc),
        decompressedLengths(kMemTempAlloc);
    dynamic_array<uint8_t> compressedBlob(kMemTempAlloc);
    if constexpr (TransferFunction::kIsWriting)
    {
        if (m_ProgramDataToWrite != nullptr)
        {
            platforms = m_ProgramDataToWrite->platforms;
            offsets = m_ProgramDataToWrite->offsets;
            compressedLengths = m_ProgramDataToWrite->compressedLengths;
            decompressedLengths = m_ProgramDataToWrite->decompressedLengths;
            compressedBlob = m_ProgramDataToWrite->compressedBlob;
        }
    }
    TransferArray(transfer, platforms, "platforms", sizeof(uint32_t));
    TransferArray(transfer, offsets, "offsets", sizeof(uint32_t));
    TransferArray(transfer, compressedLengths, "compressedLengths", sizeof(uint32_t));
    TransferArray(transfer, decompressedLengths, "decompressedLengths", sizeof(uint32_t));
    TransferArray(transfer, compressedBlob, "compressedBlob", 1);
    if (!TransferFunction::kIsReading || platforms.empty())
        return;
    IDecompressor* codec = CreateDecompressor(kCompressionLz4Alternate, kMemTempAlloc);
    if (codec == nullptr)
        return;
    uint32_t index = FindShaderPlatformIndex(platforms);
    if (index < decompressedLengths.size() && index < offsets.size() && index < compressedLengths.size())
        DecompressShaderPlatformBlob(*codec, compressedBlob, m_ProgramBlob, decompressedLengths[index], compressedLengths[index], offsets[index]);
    REDER_DELETE(codec, kMemTempAlloc);
}

template<class TransferFunction>
void Shader::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::kIsWriting)
    {
        if (m_ParsedForm == nullptr)
        {
            ErrorStringObject(FormatString("Trying to clone shader (%s) at runtime.\nAs we unload shader source data after loading it, we "
                                           "cannot create a copy, so error shader will be used instead.",
                                           GetName()).c_str(),
                              GetInstanceID());
            m_ParsedForm = REDER_NEW(SerializedShader, kMemShader)();
        }
    }
    if constexpr (TransferFunction::kIsReading)
    {
        // A shader read again after its build gets a parsed form to fill.
        if (m_ParsedForm == nullptr)
            m_ParsedForm = REDER_NEW(SerializedShader, kMemShader)();
    }
    if constexpr (!TransferFunction::kIsRemapping)
    {
        transfer.Transfer(*m_ParsedForm, "m_ParsedForm");
        TransferProgramData(transfer);
    }
    TransferArrayElementByElement(transfer, m_Dependencies, "m_Dependencies", 12);
    TransferShaderAssetTextures(transfer, m_NonModifiableTextures);
    if constexpr (TransferFunction::kIsWriting)
    {
        bool baked = true;
        transfer.Transfer(baked, "m_ShaderIsBaked", kMetaAlign);
    }
    else
        transfer.Transfer(m_ShaderIsBaked, "m_ShaderIsBaked", kMetaAlign);
}
