#include "engine/gfx/metal/GpuProgramMetal.h"
#include <cstring>
#include <string>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/logging/LogSystem.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/metal/HostMetal.h"

namespace
{
uint32_t ReadBlobWordMetal(const uint8_t* blob, size_t offset)
{
    uint32_t word;
    std::memcpy(&word, blob + offset, 4);
    return word;
}

} // namespace

GpuProgramMetal::GpuProgramMetal(int32_t type) : GpuProgram(type)
{
    static std::atomic<uint64_t> s_NextSerial{1};
    m_Serial = s_NextSerial.fetch_add(1, std::memory_order_relaxed);
    backEndValue = kGpuProgramBackEndMetal;
}

GpuProgramMetal::~GpuProgramMetal()
{
    for (auto& entry : m_Functions)
        entry.second->release();
    m_Functions.clear();
    if (m_PatchKernel != nullptr)
        m_PatchKernel->release();
    if (m_Stage == 1)
    {
        pipelines.ForEachValue([](MTLRenderPipelineState* state) {
            if (state != nullptr)
                state->release();
        });
        pipelines.Clear();
    }
}

void GpuProgramMetal::AttachSource(int stageNumber, const char* source, size_t length, const char* entryName)
{
    m_Stage = stageNumber == 1 ? 1 : 2;
    stage = m_Stage;
    m_Source = core::string(source, length);
    m_EntryName = core::string(entryName);
}

bool GpuProgramMetal::CreateFromSource(GpuProgramMetal* program, int stageNumber, const char* source, size_t length, const char* entryName)
{
    program->AttachSource(stageNumber, source, length, entryName);
    return program->GetFunction(kMetalNoAttachmentRemap) != nullptr;
}

void CreateFromShaderLabSource(GpuProgramMetal* program, int32_t type, const char* entryName, const char* source, size_t length)
{
    program->AttachSource(type == 23 ? 1 : 2, source, length, entryName);
    if (program->GetFunction(kMetalNoAttachmentRemap) == nullptr)
        program->failed = 1;
}

MTLFunction* GpuProgramMetal::GetFunction(uint64_t remap)
{
    std::lock_guard<std::mutex> lock(m_FunctionsMutex);
    auto found = m_Functions.find(remap);
    if (found != m_Functions.end())
        return found->second;
    if (m_Source.empty() && m_EntryName.empty())
        return nullptr;
    MTLLibrary* library = CompileMetalLibrary(m_Source.c_str(), m_Source.size(), remap);
    if (library == nullptr)
        return nullptr;
    MTLFunction* function = GetShaderEntryPoint(library, m_EntryName.c_str());
    if (function != nullptr)
        m_Functions.insert(remap, function);
    if (function != nullptr && m_Stage == 1 && GetGraphicsCaps().metal.hasTessellation && function->patchType() != MTLPatchTypeNone)
    {
        patchType = function->patchType();
        patchControlPointCount = function->patchControlPointCount();
        if (header.patchesPerThreadgroup == 0)
            header.patchesPerThreadgroup = patchControlPointCount > 0 ? uint32_t(32 / patchControlPointCount) : 0;
        if (header.maxTessellationFactor == 0)
            header.maxTessellationFactor = 64;
        else if (header.maxTessellationFactor % 2 != 0)
            ++header.maxTessellationFactor;
        MTLFunction* kernel = library->newFunctionWithName("patchKernel");
        if (kernel != nullptr)
        {
            if (m_PatchKernel != nullptr)
                m_PatchKernel->release();
            m_PatchKernel = kernel;
            tessellationFactorStepFunction = 1;
        }
    }
    library->release();
    return function;
}

GpuProgram* CreateGpuProgramMetal(int32_t type, const uint8_t* blob, size_t size)
{
    GpuProgramMetal* program = new GpuProgramMetal(type);
    if (blob == nullptr || size == 0)
        return program;
    GpuProgramMetalHeader header;
    const bool hasMagic = size >= 4 && ReadBlobWordMetal(blob, 0) == kGpuProgramMetalMagic;
    if (hasMagic && size >= 32)
    {
        header.entryNameOffset = ReadBlobWordMetal(blob, 4);
        header.version = ReadBlobWordMetal(blob, 8);
        header.sourceOffset = ReadBlobWordMetal(blob, 12);
        header.partitionMode = ReadBlobWordMetal(blob, 16);
        header.outputWinding = ReadBlobWordMetal(blob, 20);
        header.maxTessellationFactor = ReadBlobWordMetal(blob, 24);
        header.patchesPerThreadgroup = ReadBlobWordMetal(blob, 28);
        header.tessellationInputBufferIndex = header.version >= 2 && size >= 36 ? ReadBlobWordMetal(blob, 32) : 0;
    }
    else if (!hasMagic && size >= 4)
    {
        header.entryNameOffset = 4;
        header.version = 0;
        header.sourceOffset = ReadBlobWordMetal(blob, 0);
    }
    else
    {
        ErrorString("Metal: GPU program data is too short for its header");
        return program;
    }
    if (header.sourceOffset >= size)
        return program;
    // The entry name must end inside the blob.
    if (header.entryNameOffset >= size || std::memchr(blob + header.entryNameOffset, 0, size - header.entryNameOffset) == nullptr)
    {
        ErrorString("Metal: GPU program data has no entry-point name inside it");
        return program;
    }
    program->header = header;
    program->header.magic = kGpuProgramMetalMagic;
    CreateFromShaderLabSource(program, type, reinterpret_cast<const char*>(blob + header.entryNameOffset),
                              reinterpret_cast<const char*>(blob + header.sourceOffset), size - header.sourceOffset);
    return program;
}

MTLLibrary* CompileMetalLibrary(const char* source, size_t length, uint64_t remap)
{
    MTLDevice* device = HostMetalDevice();
    if (device == nullptr)
        return nullptr;
    MTLCompileOptions options;
    const std::string text(source, length);
    options.fastMathEnabled = text.find("REDER_DISABLE_FASTMATH") == std::string::npos;
    std::string compiled;
    if (remap == kMetalNoAttachmentRemap)
        compiled = text;
    else
    {
        int nibbles[16];
        for (int i = 0; i < 16; ++i)
            nibbles[i] = int((remap >> (4 * i)) & 0xF);
        char defines[160];
        std::snprintf(defines, sizeof(defines), "#define XLT_REMAP_I {%d,%d,%d,%d,%d,%d,%d,%d}\n#define XLT_REMAP_O {%d,%d,%d,%d,%d,%d,%d,%d}",
                      nibbles[0], nibbles[1], nibbles[2], nibbles[3], nibbles[4], nibbles[5], nibbles[6], nibbles[7], nibbles[8], nibbles[9],
                      nibbles[10], nibbles[11], nibbles[12], nibbles[13], nibbles[14], nibbles[15]);
        compiled = std::string(defines) + "\n" + std::string(text.c_str());
    }
    NSError* error = nullptr;
    MTLLibrary* library = device->newLibraryWithSource(compiled, options, &error);
    if (error != nullptr)
    {
        PrintConsole("%s\n%s\n\n", error->localizedDescription.empty() ? "<unknown>" : error->localizedDescription.c_str(),
                     error->localizedFailureReason.c_str());
        PrintLongTextToConsole(compiled.c_str(), -1);
        error->release();
    }
    return library;
}

MTLFunction* GetShaderEntryPoint(MTLLibrary* library, const char* name)
{
    MTLFunction* function = library->newFunctionWithName(name);
    if (function == nullptr)
        PrintConsole("Metal: Failed to get shader entry point '%s'\n", name);
    return function;
}
