// The OpenGL ES back end's GPU program: one GLSL subprogram whose combined text is cut into its
// stages, compiled and linked, with its parameters reflected and a cache of uniform values. GPU
// instancing sizes per-instance arrays with a constant written into the text, so one program
// holds a linked GL program (a variant) per instancing size; variants beyond the first are
// compiled when a draw first needs them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/gles/UniformCacheGLES.h"
#include "engine/gfx/GpuProgramFactory.h"

class ConstantBufferManagerGLES;
class GfxDeviceGLES;
class GpuProgramParameters;
struct GpuProgramCreateInfo;

// What the device tests before treating a bound program as a GLSL one.
inline constexpr int32_t kGpuProgramBackEndGLSL = 6;

struct ProgramVariantGLES
{
    int32_t instancingSize = 0;
    uint32_t program = 0;
    uint32_t lastUploadStamp = 0;
    dynamic_array<int32_t> uniformLocations{kMemGfxDevice};
    int32_t builtinMatrixLocations[6] = {-1, -1, -1, -1, -1, -1};
};

// GL active-uniform indexes, kept for instancing programs so a new variant can find its
// locations by the names of the first variant's uniforms.
struct UniformIndexTableGLES
{
    dynamic_array<int32_t> globalUniformIndexes{kMemGfxDevice};
    int32_t builtinMatrixUniformIndexes[6] = {-1, -1, -1, -1, -1, -1};
    dynamic_array<int32_t> samplerUniformIndexes{kMemGfxDevice};
};

class GlslGpuProgramGLES : public GpuProgram
{
public:
    // Stage numbers of stageSources and instancingSizePositions.
    enum Stage { kStageVertex = 1, kStageFragment, kStageGeometry, kStageHull, kStageDomain, kStageCount };
    static constexpr uint32_t kRebindRequest = 0x80000000u;

    // info may be null (no shader name, flags or parameter output).
    GlslGpuProgramGLES(int32_t type, const char* source, GpuProgramCreateInfo* info);
    ~GlslGpuProgramGLES() override;

    // Writes one draw's value stream into the uniform cache and the constant buffers, binds its
    // textures and storage buffers; returns the position after what it read.
    const uint8_t* ApplyParameters(uint32_t generation, const GpuProgramParameters& table, const uint8_t* stream, bool bindConstantBuffers,
                                   ConstantBufferManagerGLES& constantBuffers, GfxDeviceGLES& device);
    // True when the current variant changed.
    bool GetOrCreateInstancingVariant(int32_t size);
    // Makes the right variant current and uploads the uniforms changed since its last upload.
    void PrepareForDraw(uint32_t generation, int32_t instancingSize);
    void SetDebugName(const char* name);
    void DeleteAllVariants();

    const ProgramVariantGLES& CurrentVariant() const { return variants[currentVariant & ~kRebindRequest]; }
    GpuProgramParameters* Parameters() const { return parameters; }

    std::vector<ProgramVariantGLES> variants;
    uint32_t currentVariant = 0;
    std::string stageSources[kStageCount];
    std::vector<size_t> instancingSizePositions[kStageCount];
    std::string debugName;
    UniformIndexTableGLES uniformIndexTable;
    bool stagePresent[5] = {};
    int32_t geometryInputTopology = 0;
    int32_t patchVertexCount = 0;
    UniformCacheGLES uniformCache;
    ValueParameterArray uniformParameters{kMemGfxDevice};
    uint32_t clipDistanceMask = 0;

private:
    bool CreateFromSource(const char* source);
    bool HasTessellation() const { return stagePresent[3] || stagePresent[4]; }

    GpuProgramParameters* parameters = nullptr;   // the creator's record when given, else our own
    bool ownsParameters = false;
};

// The factory the OpenGL ES device installs for GLSL program types.
GpuProgram* CreateGlslGpuProgramGLES(int32_t type, const char* source);
// The same, reflecting into the create info's output parameters.
GpuProgram* CreateGlslGpuProgramGLESWithInfo(int32_t type, const char* source, GpuProgramCreateInfo* info);
