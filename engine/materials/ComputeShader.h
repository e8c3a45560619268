// A ComputeShader carries GPU kernels compiled per graphics API and level. After load it picks
// the variant that fits the device, makes one device program per kernel and one device constant
// buffer per constant buffer, and keeps fixed-size binding tables per kernel. What callers do not
// set by name is filled at dispatch from a pass context's property sheet.
#pragma once
#include <cstdint>
#include <map>
#include <vector>
#include "engine/core/containers/DynamicArray.h"
#include "engine/gfx/ComputeShaderKernel.h"
#include "engine/gfx/GfxDeviceTypes.h"
#include "engine/objects/NamedObject.h"

class ShaderPropertySheet;
struct ShaderPassContext;

inline constexpr int kComputeMaxConstantBuffers = 16;
inline constexpr int kComputeMaxTextures = 64;
inline constexpr int kComputeMaxBuiltinSamplers = 32;
inline constexpr int kComputeMaxBuffers = 32;
inline constexpr int kComputeMaxOutputs = 8;
inline constexpr int32_t kComputeMaxConstantBufferBytes = 65536;
inline constexpr int32_t kComputeOutputIsTexture = int32_t(0x80000000u);

struct ComputeShaderVariant
{
    static const char* GetTypeString() { return "ComputeShaderVariant"; }
    int32_t targetRenderer = 0;
    int32_t targetLevel = 0;
    dynamic_array<ComputeShaderKernel> kernels;
    dynamic_array<ComputeShaderCB> constantBuffers;
    bool resourcesResolved = false;
};

struct ComputeShaderKernelState
{
    ComputeShaderKernelState();

    ComputeProgramHandle program;
    int32_t cbBindPoints[kComputeMaxConstantBuffers];
    int32_t textureBindPoints[kComputeMaxTextures];
    int32_t samplerBindPoints[kComputeMaxTextures];
    int32_t textureIDs[kComputeMaxTextures];
    int32_t textureDimensions[kComputeMaxTextures];
    uint32_t builtinSamplerStates[kComputeMaxBuiltinSamplers];
    int32_t builtinSamplerBindPoints[kComputeMaxBuiltinSamplers];
    int32_t bufferBindPoints[kComputeMaxBuffers];
    uint64_t bufferCounters[kComputeMaxBuffers];   // bind point in the low word, offset in the high
    uint32_t bufferIDs[kComputeMaxBuffers];
    int32_t uavBindPoints[kComputeMaxOutputs];
    uint64_t uavCounters[kComputeMaxOutputs];
    uint32_t uavBufferIDs[kComputeMaxOutputs];
    int32_t uavTextureIDs[kComputeMaxOutputs];
    int32_t uavTextureDimensions[kComputeMaxOutputs];
    uint8_t uavMipLevels[kComputeMaxOutputs];
    dynamic_array<ComputeShaderParam> programParams;
    // List lengths clamped to the capacities.
    int32_t textureCount = 0;
    int32_t builtinSamplerCount = 0;
    int32_t bufferCount = 0;
    int32_t outputCount = 0;
};

class ComputeShader : public NamedObject
{
    REDER_DECLARE_CLASS(ComputeShader, NamedObject)
    REDER_DECLARE_TRANSFER()
public:
    explicit ComputeShader(MemLabelId label);
    ~ComputeShader() override;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeMode mode) override;

    // -1 (logged) when the chosen variant has no kernel of that name.
    int32_t FindKernel(int32_t name);
    int32_t GetKernelCount() const { return m_KernelCount; }

    bool SetValueParam(int32_t name, int32_t byteCount, const void* data, bool fromGlobal);
    bool SetTextureParam(uint32_t kernelIndex, int32_t name, int32_t textureID, int32_t dimension, uint8_t mipLevel, bool fromGlobal, bool notRandomWrite);
    bool SetBufferParam(uint32_t kernelIndex, int32_t name, uint32_t bufferID, bool fromGlobal);

    // context null: the global pass context.
    bool Dispatch(uint32_t kernelIndex, int32_t x, int32_t y, int32_t z, ShaderPassContext* context);
    bool DispatchIndirect(uint32_t kernelIndex, uint32_t argsBufferID, uint32_t argsOffset, ShaderPassContext* context);
    bool PrepareDispatch(uint32_t kernelIndex, ShaderPassContext* context);
    bool ValidateKernelResources(uint32_t kernelIndex);

    // renderer 24: the running device, with fallback to lower levels of its family.
    ComputeShaderVariant& GetVariant(int32_t renderer, int32_t level = 0);
    dynamic_array<ComputeShaderVariant>& GetVariants() { return m_Variants; }
    const ComputeShaderKernelState* GetKernelState(uint32_t kernelIndex) const;
    uint32_t GetConstantBufferDirtyMask() const { return m_CBDirtyMask; }
    const uint8_t* GetConstantBufferData() const { return m_CBData.data(); }

    void CreateRuntimeData();
    void DestroyRuntimeData();
    void ReleaseGpuResources();

private:
    struct PendingParam
    {
        int32_t kind;
        int32_t count;
    };

    ComputeShaderVariant& ChosenVariant() { return m_Variants[size_t(m_ChosenVariant)]; }
    void MarkKernelConstantBuffersClean(uint32_t kernelIndex);
    void FillValueFromSheet(int32_t name, PendingParam param, const ShaderPropertySheet& sheet);
    void LogKernelLimit(const char* what, size_t count, int limit, const ComputeShaderKernel& kernel);

    dynamic_array<ComputeShaderVariant> m_Variants;
    int32_t m_ChosenVariant = -1;
    dynamic_array<ComputeShaderKernelState> m_KernelStates;
    int32_t m_KernelCount = 0;
    dynamic_array<uint8_t> m_CBData;
    int32_t m_CBDataSize = 0;
    uint32_t m_CBDirtyMask = 0;
    int32_t m_CBCount = 0;
    int32_t m_CBOffsets[kComputeMaxConstantBuffers] = {};
    int32_t m_CBSizes[kComputeMaxConstantBuffers] = {};
    ConstantBufferHandle m_CBHandles[kComputeMaxConstantBuffers] = {};
    std::map<int32_t, PendingParam> m_ValueParams;
    std::vector<std::map<int32_t, PendingParam>> m_KernelResourceParams;
};

namespace ComputeShaderScripting
{
// The kernel of this property-name ID; on -1 error receives the argument exception's message.
int32_t FindKernel(ComputeShader& shader, int32_t name, core::string* error);
}
