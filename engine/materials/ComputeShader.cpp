#include "engine/materials/ComputeShader.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/logging/LogSystem.h"
#include "engine/core/text/StringFormat.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/objects/ClassRegistration.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/shaders/ShaderPropertySheet.h"
#include "engine/textures/Texture.h"

REDER_IMPLEMENT_CLASS(ComputeShader, "ComputeShader", "", 72, kTypeConcrete)

namespace
{
// The capability bit the back ends set when they run compute programs.
constexpr uint32_t kComputeShaderCapsBit = 1u << 14;


bool IsComputeGLESRenderer(int32_t renderer)
{
    return renderer == 8 || renderer == 11 || renderer == 17;
}

bool IsComputeShaderSupported()
{
    return (GetGraphicsCaps().shaderCaps & kComputeShaderCapsBit) != 0;
}

uint64_t PackComputeCounter(int32_t bindPoint, int32_t offset)
{
    return uint64_t(uint32_t(bindPoint)) | (uint64_t(uint32_t(offset)) << 32);
}

// Float to integer with truncation; values outside the target's range saturate (NaN gives 0).
int32_t ComputeFloatToInt(float value)
{
    if (!(value == value))
        return 0;
    if (value >= 2147483647.0f)
        return INT32_MAX;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    return int32_t(value);
}

uint32_t ComputeFloatToUInt(float value)
{
    if (!(value > 0.0f))
        return 0;
    if (value >= 4294967295.0f)
        return UINT32_MAX;
    return uint32_t(value);
}

// Callers clip the result to the buffer; the clamps only keep the product inside 64 bits.
int64_t ComputeParamBytes(const ComputeShaderParam& param)
{
    const int64_t columns = std::clamp(param.colCount, 0, 1 << 20);
    const int64_t arraySize = std::clamp(param.arraySize, 0, 1 << 20);
    if (param.rowCount >= 2)
        return columns * 16 * (arraySize >= 1 ? arraySize : 1);
    if (arraySize >= 1)
        return arraySize * 16;
    return columns * 4;
}
} // namespace

ComputeShaderKernelState::ComputeShaderKernelState() : programParams(kMemShader)
{
    std::fill(std::begin(cbBindPoints), std::end(cbBindPoints), -1);
    std::fill(std::begin(textureBindPoints), std::end(textureBindPoints), -1);
    std::fill(std::begin(samplerBindPoints), std::end(samplerBindPoints), -1);
    std::fill(std::begin(textureIDs), std::end(textureIDs), 0);
    std::fill(std::begin(textureDimensions), std::end(textureDimensions), 2);
    std::fill(std::begin(builtinSamplerStates), std::end(builtinSamplerStates), 0u);
    std::fill(std::begin(builtinSamplerBindPoints), std::end(builtinSamplerBindPoints), -1);
    std::fill(std::begin(bufferBindPoints), std::end(bufferBindPoints), -1);
    std::fill(std::begin(bufferCounters), std::end(bufferCounters), PackComputeCounter(-1, -1));
    std::fill(std::begin(bufferIDs), std::end(bufferIDs), 0u);
    std::fill(std::begin(uavBindPoints), std::end(uavBindPoints), -1);
    std::fill(std::begin(uavCounters), std::end(uavCounters), PackComputeCounter(-1, -1));
    std::fill(std::begin(uavBufferIDs), std::end(uavBufferIDs), 0u);
    std::fill(std::begin(uavTextureIDs), std::end(uavTextureIDs), 0);
    std::fill(std::begin(uavTextureDimensions), std::end(uavTextureDimensions), 2);
    std::fill(std::begin(uavMipLevels), std::end(uavMipLevels), uint8_t(0));
}

ComputeShader::ComputeShader(MemLabelId label) : NamedObject(label), m_Variants(kMemShader), m_KernelStates(kMemShader), m_CBData(kMemShader)
{
}

ComputeShader::~ComputeShader()
{
    DestroyRuntimeData();
}

void ComputeShader::CleanupBeforeDestroy()
{
    ReleaseGpuResources();
    Super::CleanupBeforeDestroy();
}

void ComputeShader::AwakeAfterLoad(AwakeMode mode)
{
    Super::AwakeAfterLoad(mode);
    ReleaseGpuResources();
    DestroyRuntimeData();
    CreateRuntimeData();
}

ComputeShaderVariant& ComputeShader::GetVariant(int32_t renderer, int32_t level)
{
    bool fallback = false;
    if (renderer == 24)
    {
        renderer = int32_t(GetGfxDevice()->GetRenderer());
        fallback = true;
        if (IsComputeGLESRenderer(renderer))
            level = GetGraphicsCaps().gles.deviceLevel;
    }
    if (IsComputeGLESRenderer(renderer))
    {
        const bool es = level >= 1 && level <= 4;
        int candidate = -1;
        for (size_t i = 0; i < m_Variants.size(); ++i)
        {
            const ComputeShaderVariant& variant = m_Variants[i];
            if (variant.targetRenderer != renderer)
                continue;
            if (variant.targetLevel == level)
                return m_Variants[i];
            const bool sameFamily = es ? (variant.targetLevel >= 1 && variant.targetLevel <= 4) : (variant.targetLevel >= 5 && variant.targetLevel <= 12);
            if (fallback && sameFamily && variant.targetLevel < level && (candidate < 0 || variant.targetLevel > m_Variants[size_t(candidate)].targetLevel))
                candidate = int(i);
        }
        if (candidate >= 0)
            return m_Variants[size_t(candidate)];
    }
    else
    {
        for (ComputeShaderVariant& variant : m_Variants)
        {
            if (variant.targetRenderer == renderer)
                return variant;
        }
    }
    ComputeShaderVariant& added = m_Variants.emplace_back();
    added.targetRenderer = renderer;
    added.targetLevel = level;
    return added;
}

void ComputeShader::LogKernelLimit(const char* what, size_t count, int limit, const ComputeShaderKernel& kernel)
{
    ErrorStringObject(FormatString("There are more %s (%d) than the maximum supported (%d) in ComputeShader '%s' kernel '%s'.", what, int(count), limit,
                                   GetName(), kernel.name.GetName())
                          .c_str(),
                      GetInstanceID());
}

void ComputeShader::CreateRuntimeData()
{
    GfxDevice& device = *GetGfxDevice();
    ComputeShaderVariant& variant = GetVariant(24);
    m_ChosenVariant = int32_t(&variant - m_Variants.data());
    if (IsComputeGLESRenderer(int32_t(device.GetRenderer())))
        variant.constantBuffers.clear();   // the device rebuilds them from the linked programs

    m_KernelCount = int32_t(variant.kernels.size());
    m_KernelStates.clear();
    m_KernelStates.resize_initialized(size_t(m_KernelCount));
    m_KernelResourceParams.assign(size_t(m_KernelCount), {});
    for (int32_t i = 0; i < m_KernelCount; ++i)
    {
        ComputeShaderKernel& kernel = variant.kernels[size_t(i)];
        ComputeShaderKernelState& state = m_KernelStates[i];
        std::map<int32_t, PendingParam>& resources = m_KernelResourceParams[size_t(i)];
        core::string label = FormatString("%s.%s", GetName(), kernel.name.GetName());
        state.program = device.CreateComputeProgram(kernel.code.data(), kernel.code.size(), label.c_str());
        ComputeKernelRecord record{kernel};
        ComputeResources constantBuffers{variant.constantBuffers};
        ComputeBindings bindings{state.programParams};
        device.ResolveComputeProgramResources(state.program, &record, &constantBuffers, &bindings, variant.resourcesResolved);

        struct Limit
        {
            const char* what;
            size_t count;
            int limit;
        };
        for (const Limit& limit : {Limit{"constant buffers", kernel.cbs.size(), kComputeMaxConstantBuffers},
                                   Limit{"textures", kernel.textures.size(), kComputeMaxTextures},
                                   Limit{"texture samplers", kernel.builtinSamplers.size(), kComputeMaxBuiltinSamplers},
                                   Limit{"buffers", kernel.inBuffers.size(), kComputeMaxBuffers}, Limit{"uavs", kernel.outBuffers.size(), kComputeMaxOutputs}})
        {
            if (limit.count > size_t(limit.limit))
                LogKernelLimit(limit.what, limit.count, limit.limit, kernel);
        }
        const size_t cbCount = std::min(kernel.cbs.size(), size_t(kComputeMaxConstantBuffers));
        state.textureCount = int32_t(std::min(kernel.textures.size(), size_t(kComputeMaxTextures)));
        state.builtinSamplerCount = int32_t(std::min(kernel.builtinSamplers.size(), size_t(kComputeMaxBuiltinSamplers)));
        state.bufferCount = int32_t(std::min(kernel.inBuffers.size(), size_t(kComputeMaxBuffers)));
        state.outputCount = int32_t(std::min(kernel.outBuffers.size(), size_t(kComputeMaxOutputs)));

        const size_t variantCBs = std::min(variant.constantBuffers.size(), size_t(kComputeMaxConstantBuffers));
        for (size_t j = 0; j < cbCount; ++j)
        {
            for (size_t k = 0; k < variantCBs; ++k)
            {
                if (variant.constantBuffers[k].name.index == kernel.cbs[j].name.index)
                {
                    state.cbBindPoints[k] = kernel.cbs[j].bindPoint;
                    break;
                }
            }
        }
        for (int32_t j = 0; j < state.textureCount; ++j)
        {
            const ComputeShaderResource& texture = kernel.textures[size_t(j)];
            state.textureBindPoints[j] = texture.bindPoint;
            state.samplerBindPoints[j] = texture.samplerBindPoint;
            resources.emplace(texture.name.index, PendingParam{kShaderPropTexture, 1});
        }
        for (int32_t j = 0; j < state.builtinSamplerCount; ++j)
        {
            state.builtinSamplerStates[j] = kernel.builtinSamplers[size_t(j)].sampler;
            state.builtinSamplerBindPoints[j] = kernel.builtinSamplers[size_t(j)].bindPoint;
        }
        for (int32_t j = 0; j < state.bufferCount; ++j)
        {
            const ComputeShaderResource& buffer = kernel.inBuffers[size_t(j)];
            state.bufferBindPoints[j] = buffer.bindPoint;
            state.bufferCounters[j] = PackComputeCounter(buffer.counterBindPoint, buffer.counterOffset);
            resources.emplace(buffer.name.index, PendingParam{kShaderPropBuffer, 1});
        }
        for (int32_t j = 0; j < state.outputCount; ++j)
        {
            const ComputeShaderResource& output = kernel.outBuffers[size_t(j)];
            state.uavBindPoints[j] = output.bindPoint & ~kComputeOutputIsTexture;
            state.uavCounters[j] = PackComputeCounter(output.counterBindPoint, output.counterOffset);
            resources.emplace(output.name.index, PendingParam{kShaderPropBuffer, 1});
        }
    }

    // Constant buffers packed back to back; past the limit they are dropped, like a kernel's.
    if (variant.constantBuffers.size() > size_t(kComputeMaxConstantBuffers))
        ErrorStringObject(FormatString("There are more constant buffers (%d) than the maximum supported (%d) in ComputeShader '%s' kernel '%s'.",
                                       int(variant.constantBuffers.size()), kComputeMaxConstantBuffers, GetName(), "*")
                              .c_str(),
                          GetInstanceID());
    m_CBCount = int32_t(std::min(variant.constantBuffers.size(), size_t(kComputeMaxConstantBuffers)));
    int64_t total = 0;
    m_CBDirtyMask = 0;
    for (int32_t i = 0; i < m_CBCount; ++i)
    {
        // Devices bind at most 64 KiB per constant buffer; a larger stored size would only make
        // a file of a few bytes allocate gigabytes.
        int32_t size = std::max(variant.constantBuffers[size_t(i)].byteSize, 0);
        if (size > kComputeMaxConstantBufferBytes)
        {
            ErrorStringObject(FormatString("Constant buffer (%d) of ComputeShader '%s' is %d bytes, more than the %d supported; it is left empty.", int(i),
                                           GetName(), size, kComputeMaxConstantBufferBytes)
                                  .c_str(),
                              GetInstanceID());
            size = 0;
        }
        m_CBSizes[i] = size;
        m_CBOffsets[i] = int32_t(total);
        total += size;
        m_CBDirtyMask |= 1u << i;
    }
    m_CBDataSize = int32_t(total);
    m_CBData.resize_initialized(size_t(total), 0);
    device.CreateComputeConstantBuffers(m_CBCount, m_CBSizes, m_CBHandles);

    for (int32_t i = 0; i < m_CBCount; ++i)
    {
        for (const ComputeShaderParam& param : variant.constantBuffers[size_t(i)].params)
        {
            const int32_t kind = param.colCount == 1 ? kShaderPropFloat : (param.rowCount == 1 ? kShaderPropVector : kShaderPropMatrix);
            m_ValueParams.emplace(param.name.index, PendingParam{kind, param.arraySize > 1 ? param.arraySize : 1});
        }
    }
}

void ComputeShader::DestroyRuntimeData()
{
    m_KernelStates.clear();
    m_KernelCount = 0;
    m_CBData.clear();
    m_CBDataSize = 0;
    m_CBDirtyMask = 0;
    m_ValueParams.clear();
    m_KernelResourceParams.clear();
    m_ChosenVariant = -1;
}

void ComputeShader::ReleaseGpuResources()
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    for (int32_t i = 0; i < m_KernelCount; ++i)
    {
        device->DestroyComputeProgram(m_KernelStates[i].program);
        m_KernelStates[i].program = ComputeProgramHandle();
        m_KernelStates[i].programParams.clear();
    }
    device->DestroyComputeConstantBuffers(m_CBCount, m_CBHandles);
}

const ComputeShaderKernelState* ComputeShader::GetKernelState(uint32_t kernelIndex) const
{
    return kernelIndex < uint32_t(m_KernelCount) ? &m_KernelStates[kernelIndex] : nullptr;
}

int32_t ComputeShader::FindKernel(int32_t name)
{
    for (int32_t i = 0; i < m_KernelCount; ++i)
    {
        if (ChosenVariant().kernels[size_t(i)].name.index == name)
            return i;
    }
    ErrorStringObject(FormatString("Kernel '%s' not found", ShaderPropertyName{name}.GetName()).c_str(), GetInstanceID());
    return -1;
}

bool ComputeShader::SetValueParam(int32_t name, int32_t byteCount, const void* data, bool fromGlobal)
{
    if (!fromGlobal)
        m_ValueParams.erase(name);
    if (m_ChosenVariant < 0)
        return true;
    for (int32_t i = 0; i < m_CBCount; ++i)
    {
        for (const ComputeShaderParam& param : ChosenVariant().constantBuffers[size_t(i)].params)
        {
            if (param.name.index != name)
                continue;
            uint32_t converted = 0;
            const void* source = data;
            if (fromGlobal && param.colCount == 1 && param.rowCount == 1 && param.arraySize == 0 && byteCount >= 4)
            {
                float value;
                std::memcpy(&value, data, 4);
                if (param.type == 1 || param.type == 4)
                {
                    int32_t asInt = ComputeFloatToInt(value);
                    std::memcpy(&converted, &asInt, 4);
                    source = &converted;
                }
                else if (param.type == 5)
                {
                    converted = ComputeFloatToUInt(value);
                    source = &converted;
                }
            }
            // Writes stay inside the buffer whatever offset and size the stored data gives.
            int64_t bytes = std::min<int64_t>(ComputeParamBytes(param), std::max(byteCount, 0));
            const int64_t room = int64_t(m_CBSizes[i]) - param.offset;
            bytes = (param.offset < 0 || room <= 0) ? 0 : std::min(bytes, room);
            if (bytes == 0)
                return true;
            uint8_t* destination = m_CBData.data() + m_CBOffsets[i] + param.offset;
            const uint32_t bit = 1u << i;
            if ((m_CBDirtyMask & bit) != 0 || std::memcmp(destination, source, size_t(bytes)) != 0)
            {
                m_CBDirtyMask |= bit;
                std::memcpy(destination, source, size_t(bytes));
            }
            return true;
        }
    }
    GfxDevice& device = *GetGfxDevice();
    for (int32_t k = 0; k < m_KernelCount; ++k)
    {
        for (const ComputeShaderParam& entry : m_KernelStates[k].programParams)
        {
            if (entry.name.index == name)
            {
                ComputeUniformInfo uniform{entry};
                device.SetComputeUniform(m_KernelStates[k].program, &uniform, byteCount, data);
            }
        }
    }
    return true;
}

bool ComputeShader::SetTextureParam(uint32_t kernelIndex, int32_t name, int32_t textureID, int32_t dimension, uint8_t mipLevel, bool fromGlobal,
                                    bool notRandomWrite)
{
    if (kernelIndex >= uint32_t(m_KernelCount))
        return false;
    if (!fromGlobal)
        m_KernelResourceParams[kernelIndex].erase(name);
    // A memoryless surface has nothing to bind; the dispatch then finds the input unset.
    if (textureID != 0)
    {
        const Texture* texture = LookupTextureByID(TextureID(textureID));
        if (texture != nullptr && texture->CannotBeSampled())
            return true;
    }
    const ComputeShaderKernel& kernel = ChosenVariant().kernels[kernelIndex];
    ComputeShaderKernelState& state = m_KernelStates[kernelIndex];
    for (int32_t j = 0; j < state.textureCount; ++j)
    {
        if (kernel.textures[size_t(j)].name.index == name)
        {
            state.textureIDs[j] = textureID;
            state.textureDimensions[j] = dimension;
        }
    }
    for (int32_t j = 0; j < state.outputCount; ++j)
    {
        if (kernel.outBuffers[size_t(j)].name.index != name)
            continue;
        if (notRandomWrite)
        {
            ErrorString(FormatString("Attempting to bind Texture ID %d as UAV, the texture wasn't created with the UAV usage flag set!", textureID).c_str());
            return false;
        }
        state.uavTextureIDs[j] = textureID;
        state.uavBindPoints[j] |= kComputeOutputIsTexture;
        state.uavTextureDimensions[j] = dimension;
        state.uavMipLevels[j] = mipLevel;
        return true;
    }
    return true;
}

bool ComputeShader::SetBufferParam(uint32_t kernelIndex, int32_t name, uint32_t bufferID, bool fromGlobal)
{
    if (kernelIndex >= uint32_t(m_KernelCount))
    {
        ErrorStringObject(FormatString("Kernel index (%i) out of range", int(kernelIndex)).c_str(), GetInstanceID());
        return false;
    }
    if (!fromGlobal)
        m_KernelResourceParams[kernelIndex].erase(name);
    const ComputeShaderKernel& kernel = ChosenVariant().kernels[kernelIndex];
    ComputeShaderKernelState& state = m_KernelStates[kernelIndex];
    for (int32_t j = 0; j < state.bufferCount; ++j)
    {
        if (kernel.inBuffers[size_t(j)].name.index == name)
        {
            state.bufferIDs[j] = bufferID;
            break;
        }
    }
    for (int32_t j = 0; j < state.outputCount; ++j)
    {
        if (kernel.outBuffers[size_t(j)].name.index == name)
        {
            state.uavBufferIDs[j] = bufferID;
            state.uavBindPoints[j] &= ~kComputeOutputIsTexture;
            break;
        }
    }
    return true;
}

void ComputeShader::FillValueFromSheet(int32_t name, PendingParam param, const ShaderPropertySheet& sheet)
{
    const uint8_t* data = nullptr;
    int found = 0;
    const uint32_t kindBits = uint32_t(name) & 0xC0000000u;
    if (name != -1 && kindBits != 0)
    {
        const BuiltinShaderParamValues& builtins = GetGfxDevice()->GetBuiltinParams();
        const int index = name & 0x3FFFFFFF;
        if (kindBits == 0x40000000u && index < kBuiltinVectorCount)
        {
            data = reinterpret_cast<const uint8_t*>(&builtins.vectors[index]);
            found = std::min(GetBuiltinVectorArraySize(index), kBuiltinVectorCount - index);
        }
        else if (kindBits == 0x80000000u && index < kBuiltinMatrixCount)
        {
            data = reinterpret_cast<const uint8_t*>(&builtins.matrices[index]);
            found = std::min(GetBuiltinMatrixArraySize(index), kBuiltinMatrixCount - index);
        }
        else if (kindBits == 0xC0000000u && index < kBuiltinTextureCount)
        {
            data = reinterpret_cast<const uint8_t*>(&builtins.textures[index]);
            found = 1;
        }
    }
    else
    {
        int index = sheet.FindProperty(name, param.kind);
        if (index < 0 && param.kind == kShaderPropVector)
        {
            index = sheet.FindProperty(name, kShaderPropMatrix);
            if (index >= 0)
                param.kind = kShaderPropMatrix;
        }
        if (index >= 0)
        {
            data = sheet.GetValueAddress(index);
            found = sheet.GetElementCount(index);
        }
    }
    if (data == nullptr || found <= 0)
        return;
    const int count = std::min(param.count, found);
    if (param.kind == kShaderPropFloat)
    {
        if (count == 1)
        {
            SetValueParam(name, 4, data, true);
            return;
        }
        // Array elements sit in 16-byte slots.
        dynamic_array<uint8_t> slots(size_t(count) * 16, 0, kMemTempAlloc);
        for (int i = 0; i < count; ++i)
            std::memcpy(slots.data() + size_t(i) * 16, data + size_t(i) * 4, 4);
        SetValueParam(name, int32_t(slots.size()), slots.data(), true);
        return;
    }
    SetValueParam(name, count * (param.kind == kShaderPropMatrix ? 64 : 16), data, true);
}

bool ComputeShader::PrepareDispatch(uint32_t kernelIndex, ShaderPassContext* context)
{
    if (!IsComputeShaderSupported())
    {
        ErrorStringObject("Platform does not support compute shaders", GetInstanceID());
        return false;
    }
    if (kernelIndex >= uint32_t(m_KernelCount))
    {
        ErrorStringObject(FormatString("Kernel index (%i) out of range", int(kernelIndex)).c_str(), GetInstanceID());
        return false;
    }
    ComputeShaderKernelState& state = m_KernelStates[kernelIndex];
    if (state.program.object == nullptr)
    {
        ErrorStringObject(FormatString("Kernel at index (%i) is invalid", int(kernelIndex)).c_str(), GetInstanceID());
        return false;
    }
    GfxDevice& device = *GetGfxDevice();
    device.SetComputeProgram(state.program);

    if (context == nullptr)
        context = GetGlobalShaderPassContext();
    if (context != nullptr)
    {
        const ShaderPropertySheet& sheet = context->properties;
        for (const auto& entry : m_ValueParams)
            FillValueFromSheet(entry.first, entry.second, sheet);
        for (const auto& entry : m_KernelResourceParams[kernelIndex])
        {
            if (entry.second.kind == kShaderPropBuffer)
            {
                int offset = sheet.FindBufferOffset(entry.first);
                if (offset >= 0)
                {
                    int32_t bufferID;
                    std::memcpy(&bufferID, sheet.GetValues() + offset, 4);
                    SetBufferParam(kernelIndex, entry.first, uint32_t(bufferID), true);
                }
            }
            else
            {
                int offset = sheet.FindTextureOffset(entry.first);
                if (offset >= 0)
                {
                    const ShaderTextureEntry& texture = sheet.GetTextureEntryAtOffset(offset);
                    SetTextureParam(kernelIndex, entry.first, texture.textureID, texture.textureDimension, 0, true, false);
                }
            }
        }
    }
    if (!ValidateKernelResources(kernelIndex))
        return false;

    device.UpdateComputeConstantBuffers(m_CBCount, m_CBHandles, int(m_CBDirtyMask), m_CBData.data(), m_CBSizes, m_CBOffsets, state.cbBindPoints);
    ComputeResourceBindings bindings;
    bindings.textureCount = state.textureCount;
    bindings.textureValues[0] = reinterpret_cast<const uint32_t*>(state.textureIDs);
    bindings.textureValues[1] = reinterpret_cast<const uint32_t*>(state.textureDimensions);
    bindings.textureValues[2] = reinterpret_cast<const uint32_t*>(state.textureBindPoints);
    bindings.textureValues[3] = reinterpret_cast<const uint32_t*>(state.samplerBindPoints);
    bindings.secondCount = state.builtinSamplerCount;
    bindings.secondValues[0] = state.builtinSamplerStates;
    bindings.secondValues[1] = reinterpret_cast<const uint32_t*>(state.builtinSamplerBindPoints);
    bindings.bufferCount = state.bufferCount;
    bindings.bufferValues[0] = state.bufferIDs;
    bindings.bufferValues[1] = reinterpret_cast<const uint32_t*>(state.bufferBindPoints);
    bindings.bufferWords = state.bufferCounters;
    bindings.randomWriteCount = state.outputCount;
    bindings.randomWriteValues[0] = state.uavBufferIDs;
    bindings.randomWriteValues[1] = reinterpret_cast<const uint32_t*>(state.uavTextureIDs);
    bindings.randomWriteValues[2] = reinterpret_cast<const uint32_t*>(state.uavTextureDimensions);
    bindings.randomWriteBytes = state.uavMipLevels;
    bindings.randomWriteBindings = state.uavBindPoints;
    bindings.randomWriteWords = state.uavCounters;
    device.UpdateComputeResources(bindings);
    return true;
}

bool ComputeShader::ValidateKernelResources(uint32_t kernelIndex)
{
    const ComputeShaderKernel& kernel = ChosenVariant().kernels[kernelIndex];
    const ComputeShaderKernelState& state = m_KernelStates[kernelIndex];
    auto notSet = [&](const ComputeShaderResource& resource) {
        LogStringOnce(FormatString("Compute shader (%s): Property (%s) at kernel index (%i) is not set", GetName(), resource.name.GetName(), int(kernelIndex)),
                      kError, GetInstanceID());
        return false;
    };
    for (int32_t j = 0; j < state.textureCount; ++j)
    {
        const ComputeShaderResource& texture = kernel.textures[size_t(j)];
        if (state.textureIDs[j] == 0)
            return notSet(texture);
        if (texture.texDimension != -1 && texture.texDimension != state.textureDimensions[j])
        {
            LogStringOnce(FormatString("Compute shader (%s): Property (%s) at kernel index (%i) has mismatching texture dimension (expected %d, got %d)", GetName(),
                                       texture.name.GetName(), int(kernelIndex), texture.texDimension, state.textureDimensions[j]),
                          kError, 0);
            return false;
        }
    }
    for (int32_t j = 0; j < state.bufferCount; ++j)
    {
        if (state.bufferIDs[j] == 0)
            return notSet(kernel.inBuffers[size_t(j)]);
    }
    for (int32_t j = 0; j < state.outputCount; ++j)
    {
        const ComputeShaderResource& output = kernel.outBuffers[size_t(j)];
        const bool isTexture = (state.uavBindPoints[j] & kComputeOutputIsTexture) != 0;
        if (isTexture)
        {
            if (state.uavTextureIDs[j] == 0)
                return notSet(output);
            if (output.texDimension != -1 && output.texDimension != state.uavTextureDimensions[j])
            {
                LogStringOnce(FormatString("Compute shader (%s): Property (%s) at kernel index (%i) has mismatching output texture dimension (expected %d, got %d)",
                                           GetName(), output.name.GetName(), int(kernelIndex), output.texDimension, state.uavTextureDimensions[j]),
                              kError, 0);
                return false;
            }
        }
        if (state.uavBufferIDs[j] != 0 || isTexture || std::strstr(output.name.GetName(), "_counterBuf") != nullptr)
            continue;
        return notSet(output);
    }
    return true;
}

void ComputeShader::MarkKernelConstantBuffersClean(uint32_t kernelIndex)
{
    const ComputeShaderKernelState& state = m_KernelStates[kernelIndex];
    for (int32_t i = 0; i < m_CBCount; ++i)
    {
        if (state.cbBindPoints[i] >= 0)
            m_CBDirtyMask &= ~(1u << i);
    }
}

bool ComputeShader::Dispatch(uint32_t kernelIndex, int32_t x, int32_t y, int32_t z, ShaderPassContext* context)
{
    if (!PrepareDispatch(kernelIndex, context))
        return false;
    if (x <= 0 || y <= 0 || z <= 0)
    {
        ErrorStringObject("Thread group size must be above zero", GetInstanceID());
        return false;
    }
    GetGfxDevice()->DispatchCompute(m_KernelStates[kernelIndex].program, x, y, z);
    MarkKernelConstantBuffersClean(kernelIndex);
    return true;
}

bool ComputeShader::DispatchIndirect(uint32_t kernelIndex, uint32_t argsBufferID, uint32_t argsOffset, ShaderPassContext* context)
{
    if (!PrepareDispatch(kernelIndex, context))
        return false;
    GetGfxDevice()->DispatchComputeIndirect(m_KernelStates[kernelIndex].program, argsBufferID, int(argsOffset));
    MarkKernelConstantBuffersClean(kernelIndex);
    return true;
}

int32_t ComputeShaderScripting::FindKernel(ComputeShader& shader, int32_t name, core::string* error)
{
    const int32_t index = shader.FindKernel(name);
    // A null name (ID -1) has no text.
    if (index < 0 && error != nullptr)
        *error = FormatString("Kernel '%s' not found.", name == -1 ? "" : ShaderPropertyName{name}.GetName());
    return index;
}
