// One loaded variant of one program stage: its keywords, parameters and vertex inputs, and the
// device program, made on first use. Until the device program exists the variant keeps its code
// and its shader's name.
#pragma once
#include <atomic>
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/string/CoreString.h"
#include "engine/core/threads/Mutex.h"
#include "engine/shaders/GpuProgramParameters.h"
#include "engine/shaders/ShaderKeywords.h"

class GpuProgram;

struct MaterialTextureBinding
{
    int32_t materialSlot;
    int16_t textureIndex;
    int16_t samplerIndex;
};

inline constexpr int kMaxMaterialTextureBindings = 64;
inline constexpr int kBuiltinBatchingTextureCount = 7;

// The sorted property name IDs a shader's programs read. Its sub-programs each hold a reference:
// a use-pass keeps another shader's passes, and so their sub-programs, past that shader's end.
class ShaderUsedPropertyNames
{
public:
    void AddRef() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    void Release();
    // Loading fills the list of a runtime shader that no other thread sees yet.
    dynamic_array<int32_t>* GetListForLoading() { return &m_Names; }
    // A device program made on any thread adds what it read.
    void Merge(const int32_t* ids, size_t count);
    dynamic_array<int32_t> Copy() const;

private:
    dynamic_array<int32_t> m_Names{kMemShader};
    mutable Mutex m_Lock;
    std::atomic<int32_t> m_RefCount{1};
};

class ShaderLabSubProgram
{
public:
    ShaderLabSubProgram(const core::string& shaderName, int32_t programType, const dynamic_array<uint8_t>& code,
                        ShaderUsedPropertyNames* usedPropertyNames, const ShaderKeywordSet& keywords);
    ~ShaderLabSubProgram();
    ShaderLabSubProgram(const ShaderLabSubProgram&) = delete;
    ShaderLabSubProgram& operator=(const ShaderLabSubProgram&) = delete;

    // Makes the device program when there is none; a device that makes none leaves it null and
    // the next call tries again.
    void EnsureGpuProgram();
    void ReleaseGpuProgram();
    GpuProgram* GetGpuProgram() const { return m_GpuProgram.load(std::memory_order_acquire); }

    void ResetBatchingInfo();
    // At most 64 bindings are kept; later ones are not entered.
    void AddMaterialTextureBinding(const MaterialTextureBinding& binding);

    GpuProgramParameters& GetParameters() { return *m_Parameters; }
    const ShaderKeywordSet& GetKeywords() const { return m_KeywordSet; }
    int32_t GetProgramType() const { return m_GpuProgramType; }
    const dynamic_array<uint8_t>& GetProgramCode() const { return m_ProgramCode; }

    int32_t m_VertexInputMask = -1;
    int32_t m_VertexInputSlots[kVertexInputSlotCount];
    int32_t m_BuiltinTextureCount = 0;
    int32_t m_BuiltinTextureBindings[kBuiltinBatchingTextureCount];
    int32_t m_PerMaterialBufferBinding = -1;
    int32_t m_PerDrawBufferBinding = -1;
    int32_t m_MaterialTextureCount = 0;
    MaterialTextureBinding m_MaterialTextures[kMaxMaterialTextureBindings];

private:
    GpuProgramParameters* m_Parameters;
    std::atomic<GpuProgram*> m_GpuProgram{nullptr};
    ShaderKeywordSet m_KeywordSet;
    int32_t m_GpuProgramType;
    dynamic_array<uint8_t> m_ProgramCode{kMemShader};
    core::string m_ShaderName;
    ShaderUsedPropertyNames* m_UsedPropertyNames;
};
