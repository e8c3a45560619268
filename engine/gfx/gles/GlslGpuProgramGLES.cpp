#include "engine/gfx/gles/GlslGpuProgramGLES.h"
#include <algorithm>
#include <cstdio>
#include <cstring>
#include "engine/core/logging/LogAssert.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/gles/ConstantBufferManagerGLES.h"
#include "engine/gfx/gles/GfxDeviceGLES.h"
#include "engine/gfx/gles/ApiGLES.h"
#include "engine/gfx/gles/DeviceStateGLES.h"
#include "engine/gfx/gles/GlslCompilerGLES.h"
#include "engine/gfx/gles/GlslReflectionGLES.h"
#include "engine/gfx/gles/GraphicsCapsGLES.h"
#include "engine/shaders/GpuProgramParameters.h"

namespace
{
constexpr std::string_view kInstancingSizeMacro = "REDER_RUNTIME_INSTANCING_ARRAY_SIZE";

std::string PaddedInstancingSize(int32_t size)
{
    char number[16];
    std::snprintf(number, sizeof(number), "%d", size);
    std::string padded = number;
    padded.resize(kInstancingSizeMacro.size(), ' ');
    return padded;
}

GlslStageTexts GlslTextsOf(const std::string (&texts)[GlslGpuProgramGLES::kStageCount])
{
    GlslStageTexts stages;
    stages.vertex = texts[GlslGpuProgramGLES::kStageVertex];
    stages.fragment = texts[GlslGpuProgramGLES::kStageFragment];
    stages.geometry = texts[GlslGpuProgramGLES::kStageGeometry];
    stages.hull = texts[GlslGpuProgramGLES::kStageHull];
    stages.domain = texts[GlslGpuProgramGLES::kStageDomain];
    return stages;
}

const char* GlslShaderNameOf(const GpuProgramCreateInfo* info)
{
    return info != nullptr && info->shaderName != nullptr ? info->shaderName->c_str() : "<unknown>";
}

// One run of the value stream: {index | count << 16, values...} entries up to the end word.
const uint8_t* WriteGlslValueRun(const dynamic_array<GpuProgramValueParam>& list, GlslValueTarget target, bool cacheMode, const uint8_t* stream)
{
    for (;;)
    {
        uint32_t word;
        std::memcpy(&word, stream, 4);
        stream += 4;
        const uint32_t index = word & 0xFFFF;
        if (index == 0xFFFF)
            return stream;
        const int32_t count = int32_t(word >> 16);
        if (index >= list.size())
            return nullptr;   // a stream built for another table: stop reading it
        const GpuProgramValueParam& parameter = list[index];
        if (cacheMode)
            target.entry = index;
        const float* values = reinterpret_cast<const float*>(stream);
        if (parameter.isMatrix & 1)
        {
            WriteMatrixParameter(target, parameter, values, count);
            stream += size_t(count) * 64;
        }
        else if (parameter.colCount == 1)
        {
            WriteScalarParameter(target, parameter, values, count);
            stream += size_t(count) * 4;
        }
        else
        {
            WriteVectorParameter(target, parameter, values, count);
            stream += size_t(count) * 16;
        }
    }
}

void UseGlslProgram(uint32_t program, bool hasTessellation, uint32_t patchVertices, uint32_t clipMask)
{
    if (gGL->deviceState != nullptr)
        UseProgram(*gGL->deviceState, program, hasTessellation, patchVertices, clipMask);
    else
        gGL->UseProgram(program, hasTessellation);
}
} // namespace

GlslGpuProgramGLES::GlslGpuProgramGLES(int32_t type, const char* source, GpuProgramCreateInfo* info) : GpuProgram(type)
{
    backEndValue = kGpuProgramBackEndGLSL;
    stage = 6;   // one linked program holds every stage
    if (info != nullptr)
        parameters = &info->CreateOutputParameters();
    else
    {
        parameters = new GpuProgramParameters();
        ownsParameters = true;
    }
    if (source == nullptr || *source == '\0')
        return;
    failed = 1;
    if (!CreateFromSource(source))
    {
        DeleteAllVariants();
        PrintConsole("Note: Creation of internal variant of shader '%s' failed.\n", GlslShaderNameOf(info));
        return;
    }
    if (info != nullptr)
        info->vertexInputMask = vertexInputMask;

    ProgramVariantGLES& first = variants[0];
    UseGlslProgram(first.program, HasTessellation(), uint32_t(patchVertexCount), 0);
    // Only an instancing program (one that kept its stage sources for variants) resolves uniforms again.
    const bool instancing = !stageSources[kStageVertex].empty();
    ReflectGlslProgram(*gGL, first.program, *parameters, info != nullptr ? info->usedNames : nullptr, instancing ? &uniformIndexTable : nullptr, 0);
    MakeValueParameters(*parameters, uniformParameters);
    BuildUniformCache(uniformCache, uniformParameters, first.uniformLocations);
    for (int i = 0; i < 6; ++i)
        first.builtinMatrixLocations[i] = parameters->perDrawMatrices[i].index;
    // The device makes each block's buffer now, keyed by size and name, not at the first draw.
    if (GfxDevice* device = GetRealGfxDevice())
        for (const GpuProgramConstantBuffer& buffer : parameters->constantBuffers)
        {
            const uint64_t key = (uint64_t(uint32_t(buffer.size)) << 32) | uint32_t(buffer.name);
            device->SetConstantBufferData(ConstantBufferHandle{reinterpret_cast<void*>(uintptr_t(key))}, nullptr, 0);
        }

    if (int64_t(parameters->textures.size()) > GetGraphicsCaps().maxTexUnits)
    {
        PrintConsole("Warning: Shader '%s' exceeds the number of texture image units, marking as unsupported.\n", GlslShaderNameOf(info));
        return;
    }
    failed = 0;
}

GlslGpuProgramGLES::~GlslGpuProgramGLES()
{
    DeleteAllVariants();
    if (ownsParameters)
        delete parameters;
}

bool GlslGpuProgramGLES::CreateFromSource(const char* source)
{
    std::string texts[kStageCount];
    CutGlslStages(source, texts);

    // The first two mentions declare and size the arrays' macro; later ones are the uses that
    // each variant rewrites.
    bool mentionsInstancing = false;
    for (int stage = kStageVertex; stage < kStageCount; ++stage)
    {
        int hits = 0;
        for (size_t at = texts[stage].find(kInstancingSizeMacro); at != std::string::npos; at = texts[stage].find(kInstancingSizeMacro, at + 1))
            if (++hits > 2)
                instancingSizePositions[stage].push_back(at);
        mentionsInstancing |= hits > 0;
    }
    if (mentionsInstancing)
    {
        const std::string padded = PaddedInstancingSize(int32_t(GetGraphicsCapsGLES().defaultInstancingSize));
        for (int stage = kStageVertex; stage < kStageCount; ++stage)
        {
            stageSources[stage] = texts[stage];
            for (size_t at : instancingSizePositions[stage])
                texts[stage].replace(at, padded.size(), padded);
        }
    }

    clipDistanceMask = 0;
    if (GetGraphicsCapsGLES().hasClipDistance)
    {
        constexpr std::string_view kClipDistance = "HLSLcc_ClipDistances_";
        const std::string& vertex = texts[kStageVertex];
        for (size_t at = vertex.find(kClipDistance); at != std::string::npos; at = vertex.find(kClipDistance, at + kClipDistance.size()))
        {
            const int index = std::atoi(vertex.c_str() + at + kClipDistance.size());
            if (index >= 0 && index < 32)
                clipDistanceMask |= 1u << index;
        }
    }

    variants.emplace_back();
    uint32_t mask = 0;
    if (!CreateGlslProgram(*gGL, variants[0].program, GlslTextsOf(texts), mask))
        return false;
    vertexInputMask = int32_t(mask);
    for (int k = 0; k < 5; ++k)
        stagePresent[k] = !texts[k + 1].empty();

    if (stagePresent[3])
        patchVertexCount = gGL->GetProgramInteger(variants[0].program, GL_TESS_CONTROL_OUTPUT_VERTICES);
    if (stagePresent[2])
    {
        switch (gGL->GetProgramInteger(variants[0].program, GL_GEOMETRY_INPUT_TYPE))
        {
            case GL_POINTS: geometryInputTopology = 5; break;
            case GL_LINES: geometryInputTopology = 3; break;
            case GL_LINE_STRIP: geometryInputTopology = 4; break;
            case GL_TRIANGLES: geometryInputTopology = 0; break;
            case GL_TRIANGLE_STRIP: geometryInputTopology = 1; break;
            default:
                ErrorString("GLSL shader program has a geometry shader with unsupported primitive input type");
                return false;
        }
    }
    return true;
}

const uint8_t* GlslGpuProgramGLES::ApplyParameters(uint32_t generation, const GpuProgramParameters& table, const uint8_t* stream,
                                                   bool bindConstantBuffers, ConstantBufferManagerGLES& constantBuffers, GfxDeviceGLES& device)
{
    if (variants.empty() || stream == nullptr)
        return stream;
    GlslValueTarget global;
    global.cache = &uniformCache;
    global.generation = generation;
    stream = WriteGlslValueRun(table.values, global, true, stream);
    for (const GpuProgramConstantBuffer& buffer : table.constantBuffers)
    {
        if (stream == nullptr)
            return nullptr;
        GlslValueTarget target;
        target.buffers = &constantBuffers;
        // The device keeps one buffer per key, made when a program first reads it.
        target.bufferIndex = constantBuffers.FindOrCreateClean((uint64_t(uint32_t(buffer.size)) << 32) | uint32_t(buffer.name));
        target.generation = generation;
        if (bindConstantBuffers)
            constantBuffers.SetBindingSlot(int32_t(target.bufferIndex), buffer.bindIndex);
        stream = WriteGlslValueRun(buffer.values, target, false, stream);
    }
    if (stream == nullptr)
        return nullptr;
    int32_t textureCount;
    std::memcpy(&textureCount, stream, 4);
    stream += 4;
    if (textureCount > 0)
    {
        device.SetTextures(1, textureCount, reinterpret_cast<const GfxTextureBinding*>(stream));
        stream += size_t(textureCount) * sizeof(GfxTextureBinding);
    }
    // Buffer pairs {parameter index, compute buffer ID}: storage blocks the shader reads.
    for (;;)
    {
        int32_t index;
        std::memcpy(&index, stream, 4);
        stream += 4;
        if (index == -1)
            break;
        uint32_t handle;
        std::memcpy(&handle, stream, 4);
        stream += 4;
        if (handle == 0 || index < 0 || size_t(index) >= table.buffers.size())
            continue;
        const GpuProgramBufferParam& param = table.buffers[size_t(index)];
        if (param.name == -1)
            continue;
        // Negative bindings carry the buffer-texture bits; -1 is a buffer bound only as a counter.
        const uint32_t binding = param.index == -1 ? 0x7FFFFFFFu : uint32_t(param.index);
        device.BindRandomWriteBuffer(handle, binding, param.deviceValue0, param.deviceValue1, false, false);
    }
    int32_t handleCount;
    std::memcpy(&handleCount, stream, 4);
    return stream + 4 + size_t(std::max(handleCount, 0)) * 8;
}

bool GlslGpuProgramGLES::GetOrCreateInstancingVariant(int32_t size)
{
    const uint32_t rebind = currentVariant & kRebindRequest;
    if (variants.empty() || CurrentVariant().instancingSize == size)
        return false;
    auto at = std::lower_bound(variants.begin(), variants.end(), size,
                               [](const ProgramVariantGLES& variant, int32_t wanted) { return variant.instancingSize < wanted; });
    if (at != variants.end() && at->instancingSize == size)
    {
        currentVariant = uint32_t(at - variants.begin()) | rebind;
        return true;
    }
    if (stageSources[kStageVertex].empty())
        return false;

    const std::string padded = PaddedInstancingSize(size);
    std::string texts[kStageCount];
    for (int stage = kStageVertex; stage < kStageCount; ++stage)
    {
        texts[stage] = stageSources[stage];
        for (size_t position : instancingSizePositions[stage])
            texts[stage].replace(position, padded.size(), padded);
    }
    ProgramVariantGLES variant;
    variant.instancingSize = size;
    uint32_t mask = 0;
    if (!CreateGlslProgram(*gGL, variant.program, GlslTextsOf(texts), mask))
        return false;
    const uint32_t source = variants[0].program;
    at = variants.insert(at, std::move(variant));
    currentVariant = uint32_t(at - variants.begin()) | rebind;
    UseGlslProgram(at->program, HasTessellation(), uint32_t(patchVertexCount), clipDistanceMask);
    ResolveVariantUniformLocations(*gGL, at->program, source, uniformIndexTable, at->uniformLocations, at->builtinMatrixLocations);
    if (!debugName.empty())
        gGL->SetObjectLabel(2, at->program, debugName.c_str());
    return true;
}

void GlslGpuProgramGLES::PrepareForDraw(uint32_t generation, int32_t instancingSize)
{
    if (variants.empty())
        return;
    if (GetOrCreateInstancingVariant(instancingSize) || (currentVariant & kRebindRequest) != 0)
    {
        currentVariant &= ~kRebindRequest;
        UseGlslProgram(CurrentVariant().program, HasTessellation(), uint32_t(patchVertexCount), clipDistanceMask);
    }
    ProgramVariantGLES& variant = variants[currentVariant];
    UploadChangedUniforms(uniformCache, variant.lastUploadStamp, uniformParameters, variant.uniformLocations, *gGL);
    variant.lastUploadStamp = generation;
}

void GlslGpuProgramGLES::SetDebugName(const char* name)
{
    if (!stageSources[kStageVertex].empty())
        debugName = name;
    for (const ProgramVariantGLES& variant : variants)
        if (variant.program != 0)
            gGL->SetObjectLabel(2, variant.program, name);
}

void GlslGpuProgramGLES::DeleteAllVariants()
{
    for (ProgramVariantGLES& variant : variants)
        if (gGL != nullptr)
            gGL->DeleteProgram(variant.program);
    variants.clear();
    currentVariant = 0;
}

GpuProgram* CreateGlslGpuProgramGLES(int32_t type, const char* source)
{
    return new GlslGpuProgramGLES(type, source, nullptr);
}

GpuProgram* CreateGlslGpuProgramGLESWithInfo(int32_t type, const char* source, GpuProgramCreateInfo* info)
{
    return new GlslGpuProgramGLES(type, source, info);
}
