// One shader stage of a variant as Metal sees it: Metal shading-language source and its entry
// point, compiled lazily into one function per attachment remap. A vertex program also owns the
// render pipeline states made with it and the settings of a post-tessellation vertex function.
#pragma once
#include <cstddef>
#include <atomic>
#include <cstdint>
#include <mutex>
#include "engine/core/containers/HashMap.h"
#include "engine/core/string/CoreString.h"
#include "engine/gfx/GpuProgramFactory.h"
#include "engine/gfx/metal/MetalApi.h"
#include "engine/gfx/metal/RenderPipelineMetal.h"
#include "engine/shaders/GfxDoubleCache.h"

// Low word the input remap, high word the output remap: eight 4-bit attachment indices each,
// element 0 lowest. This value means no remap.
inline constexpr uint64_t kMetalNoAttachmentRemap = 0x0123456701234567ull;

// The header of a program blob (all words little-endian).
struct GpuProgramMetalHeader
{
    uint32_t magic = 0xF00DCAFE;
    uint32_t entryNameOffset = 36;
    uint32_t version = 2;
    uint32_t sourceOffset = 0;
    uint32_t partitionMode = 0;
    uint32_t outputWinding = 0;
    uint32_t maxTessellationFactor = 0;
    uint32_t patchesPerThreadgroup = 0;
    uint32_t tessellationInputBufferIndex = 0;
};
inline constexpr uint32_t kGpuProgramMetalMagic = 0xF00DCAFE;
// GpuProgram::backEndValue of a Metal program.
inline constexpr int32_t kGpuProgramBackEndMetal = 2;

class GpuProgramMetal : public GpuProgram
{
public:
    explicit GpuProgramMetal(int32_t type);
    ~GpuProgramMetal() override;
    GpuProgramMetal(const GpuProgramMetal&) = delete;
    GpuProgramMetal& operator=(const GpuProgramMetal&) = delete;

    // For the built-in programs: attaches source and entry point for a stage (1 vertex, 2
    // fragment); true when the no-remap function exists. The failed flag is left alone.
    static bool CreateFromSource(GpuProgramMetal* program, int stage, const char* source, size_t length, const char* entryName);
    // The function for a remap (nil when the source does not compile or lacks the entry point; it
    // is then tried again next time). The program keeps the reference.
    MTLFunction* GetFunction(uint64_t remap);
    MTLFunction* GetPatchKernel() const { return m_PatchKernel; }

    void SetDebugName(const char* name) { m_DebugName = name != nullptr ? name : ""; }
    const core::string& GetDebugName() const { return m_DebugName; }
    const core::string& GetSource() const { return m_Source; }
    const core::string& GetEntryName() const { return m_EntryName; }
    int32_t GetStage() const { return m_Stage; }
    // Unique for the process's life: a program made where a deleted one was keeps none of the
    // deleted one's device caches.
    uint64_t GetSerial() const { return m_Serial; }

    GpuProgramMetalHeader header;
    uint64_t tessellationFactorStepFunction = 0;   // 1 per patch once a patch kernel was found
    uint64_t patchType = 0;
    int64_t patchControlPointCount = -1;
    uint32_t controlPointStride = 0;
    uint32_t patchStride = 0;
    GfxDoubleCache<metal::PipeKey, MTLRenderPipelineState*> pipelines;

private:
    friend void CreateFromShaderLabSource(GpuProgramMetal* program, int32_t type, const char* entryName, const char* source, size_t length);
    void AttachSource(int stage, const char* source, size_t length, const char* entryName);

    core::string m_DebugName;
    core::string m_Source;
    core::string m_EntryName;
    std::mutex m_FunctionsMutex;   // pipelines of two vertex programs may share a fragment program
    core::hash_map<uint64_t, MTLFunction*> m_Functions;
    MTLFunction* m_PatchKernel = nullptr;
    int32_t m_Stage = 0;
    uint64_t m_Serial;
};

// The program of a blob of type 23 (vertex) or 24 (fragment); never null. A blob whose offsets or
// entry name lie outside it gives a program without source, after an error.
GpuProgram* CreateGpuProgramMetal(int32_t type, const uint8_t* blob, size_t size);
// Attaches the source and compiles the no-remap function; the failed flag is set when it fails.
void CreateFromShaderLabSource(GpuProgramMetal* program, int32_t type, const char* entryName, const char* source, size_t length);
// Null when the source does not compile; compile errors and warnings go to the console with the
// source. The remap defines XLT_REMAP_I and XLT_REMAP_O unless it is the no-remap value.
MTLLibrary* CompileMetalLibrary(const char* source, size_t length, uint64_t remap);
// Retained (+1); null after "Metal: Failed to get shader entry point '%s'".
MTLFunction* GetShaderEntryPoint(MTLLibrary* library, const char* name);
