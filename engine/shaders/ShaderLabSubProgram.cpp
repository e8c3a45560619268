#include "engine/shaders/ShaderLabSubProgram.h"
#include "engine/player/plugins/PluginHooks.h"
#include <cstring>
#include "engine/core/memory/Memory.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GpuProgramFactory.h"

void ShaderUsedPropertyNames::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_release) == 1)
    {
        std::atomic_thread_fence(std::memory_order_acquire);
        REDER_DELETE(this, kMemShader);
    }
}

void ShaderUsedPropertyNames::Merge(const int32_t* ids, size_t count)
{
    Mutex::AutoLock lock(m_Lock);
    AddUsedPropertyNames(&m_Names, ids, count);
}

dynamic_array<int32_t> ShaderUsedPropertyNames::Copy() const
{
    Mutex::AutoLock lock(m_Lock);
    return m_Names;
}

ShaderLabSubProgram::ShaderLabSubProgram(const core::string& shaderName, int32_t programType, const dynamic_array<uint8_t>& code,
                                         ShaderUsedPropertyNames* usedPropertyNames, const ShaderKeywordSet& keywords)
    : m_Parameters(REDER_NEW(GpuProgramParameters, kMemShader)()), m_KeywordSet(keywords), m_GpuProgramType(programType),
      m_ProgramCode(code), m_ShaderName(shaderName), m_UsedPropertyNames(usedPropertyNames)
{
    if (m_UsedPropertyNames != nullptr)
        m_UsedPropertyNames->AddRef();
    for (int32_t& slot : m_VertexInputSlots)
        slot = -1;
    ResetBatchingInfo();
}

ShaderLabSubProgram::~ShaderLabSubProgram()
{
    ReleaseGpuProgram();
    REDER_DELETE(m_Parameters, kMemShader);
    if (m_UsedPropertyNames != nullptr)
        m_UsedPropertyNames->Release();
}

void ShaderLabSubProgram::EnsureGpuProgram()
{
    if (GetGpuProgram() != nullptr)
        return;
    core::string name = m_ShaderName;
    // Program factories read the code as text: the copy ends with a terminator.
    dynamic_array<uint8_t> code = m_ProgramCode;
    code.push_back(0);
    GpuProgramCreateInfo info;
    info.parameters = *m_Parameters;
    info.keywords = m_KeywordSet;
    info.vertexInputMask = m_VertexInputMask;
    std::memcpy(info.vertexInputSlots, m_VertexInputSlots, sizeof(m_VertexInputSlots));
    // The device fills a list of its own: the shader's list is shared by every variant and
    // another thread may be creating one of them.
    dynamic_array<int32_t> outputNames(kMemShader);
    info.usedNames = &outputNames;
    info.shaderName = &name;
    info.pluginRegistered = AnyPluginProgramMask(uint32_t(m_GpuProgramType));
    GpuProgram* program = CreateGpuProgram(m_GpuProgramType, code.data(), code.size() - 1, info);
    if (program != nullptr)
    {
        GfxDevice* device = GetGfxDevice();
        if (device != nullptr && program->IsSupported())
            device->SetGpuProgramName(program, name.c_str());
        std::memcpy(program->vertexInputSlots, m_VertexInputSlots, sizeof(m_VertexInputSlots));
    }
    GpuProgram* expected = nullptr;
    if (program != nullptr && !m_GpuProgram.compare_exchange_strong(expected, program, std::memory_order_acq_rel))
    {
        // Another caller made it meanwhile.
        GetGfxDevice()->DestroyGpuProgram(program);
        return;
    }
    if (m_UsedPropertyNames != nullptr)
        m_UsedPropertyNames->Merge(outputNames.data(), outputNames.size());
    if (info.outputParameters != nullptr)
        m_Parameters->CopyFrom(*info.outputParameters);
    if (info.vertexInputMask != -1)
        m_VertexInputMask = info.vertexInputMask;
    if (program != nullptr)
    {
        program->parameters = m_Parameters;
        m_ProgramCode.clear_and_free();
        m_ShaderName = core::string();
    }
}

void ShaderLabSubProgram::ReleaseGpuProgram()
{
    GpuProgram* program = m_GpuProgram.exchange(nullptr, std::memory_order_acq_rel);
    if (program == nullptr)
        return;
    if (GfxDevice* device = GetGfxDevice())
        device->DestroyGpuProgram(program);
    else
        delete program;
}

void ShaderLabSubProgram::ResetBatchingInfo()
{
    m_BuiltinTextureCount = 0;
    for (int32_t& binding : m_BuiltinTextureBindings)
        binding = -1;
    m_PerMaterialBufferBinding = -1;
    m_PerDrawBufferBinding = -1;
    m_MaterialTextureCount = 0;
    std::memset(m_MaterialTextures, 0xFF, sizeof(m_MaterialTextures));
}

void ShaderLabSubProgram::AddMaterialTextureBinding(const MaterialTextureBinding& binding)
{
    if (m_MaterialTextureCount >= kMaxMaterialTextureBindings)
        return;
    m_MaterialTextures[m_MaterialTextureCount++] = binding;
}
