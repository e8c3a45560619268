// The parameter set of a compiled shader variant: every value, texture, random-write texture,
// buffer, constant buffer and sampler the program reads, each with the property name it is looked
// up by and the place it is bound to; and the creation of device programs by program type.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/string/CoreString.h"
#include "engine/gfx/GpuProgramFactory.h"
#include "engine/shaders/ShaderKeywords.h"

// Data types of value parameters; values are always stored as 32-bit words.
enum ShaderParamDataType : int32_t
{
    kShaderParamFloat = 0,
    kShaderParamInt = 1,
    kShaderParamBool = 2,
    kShaderParamHalf = 3,
    kShaderParamUInt = 5,
};

inline constexpr int kVertexInputSlotCount = 14;

struct GpuProgramValueParam
{
    int32_t name;
    int32_t index;       // byte offset in its buffer, or the register of a top-level value
    int32_t arraySize;   // 0 for a plain value
    int32_t dataType;
    uint8_t rowCount;
    uint8_t colCount;
    uint8_t isMatrix;
};

struct GpuProgramTextureParam
{
    int32_t name;
    int32_t index;          // texture unit
    int32_t samplerIndex;   // -1 none
    uint8_t multisampled;
    int32_t dimension;
};

struct GpuProgramUAVParam
{
    int32_t name;
    int32_t index;
    int32_t originalIndex;
};

struct GpuProgramBufferParam
{
    int32_t name;
    int32_t index;
    int32_t deviceValue0;   // the OpenGL ES device's own; -1 for buffers loaded from data
    int32_t deviceValue1;
};

struct GpuProgramStructMember
{
    int32_t name;
    int32_t index;
    int32_t dataType;
    uint8_t rowCount;
    uint8_t colCount;
};

struct GpuProgramStructParam
{
    int32_t name = -1;
    int32_t index = 0;
    int32_t structSize = 0;
    int32_t arraySize = 0;
    dynamic_array<GpuProgramStructMember> members{kMemShader};
};

// Usage 0 ordinary, 1 instanced properties, 2 stereo.
struct GpuProgramConstantBuffer
{
    int32_t name = -1;
    dynamic_array<GpuProgramValueParam> values{kMemShader};
    dynamic_array<GpuProgramStructParam> structs{kMemShader};
    int32_t size = 0;
    int32_t bindIndex = -1;
    int32_t usage = 0;
    uint32_t floatCount = 0, vectorCount = 0, matrixCount = 0;
    uint64_t backEndValue = 0;
};

// Where a program reads one of the six built-in per-draw matrices.
struct GpuProgramPerDrawMatrix
{
    int32_t index = -1;   // -1: not read
    int16_t rowCount = 0;
    int16_t colCount = 0;
    int64_t bufferKey = 0;   // (size << 32) | name of the constant buffer, 0 at top level
    uint8_t flag = 0;
};

class GpuProgramParameters
{
public:
    GpuProgramParameters() = default;
    GpuProgramParameters(const GpuProgramParameters& other) { CopyFrom(other); }
    GpuProgramParameters& operator=(const GpuProgramParameters& other)
    {
        CopyFrom(other);
        return *this;
    }
    void CopyFrom(const GpuProgramParameters& source);

    // Each add turns the name into its property ID and, with a used-names list, inserts the ID
    // (sorted, once) unless it names a built-in. A constant buffer index < 0 means top level; a
    // struct index >= 0 adds a member of that struct.
    void AddValueParam(const char* name, int32_t index, int32_t arraySize, int32_t dataType, int32_t colCount, int32_t bufferIndex,
                       int32_t structIndex, dynamic_array<int32_t>* usedNames);
    void AddMatrixParam(const char* name, int32_t index, int32_t arraySize, int32_t dataType, int32_t rowCount, int32_t colCount,
                        int32_t bufferIndex, int32_t structIndex, uint8_t flag, dynamic_array<int32_t>* usedNames);
    void AddTextureParam(const char* name, int32_t index, int32_t samplerIndex, bool multisampled, int32_t dimension, dynamic_array<int32_t>* usedNames);
    void AddUAVParam(const char* name, int32_t index, int32_t originalIndex, dynamic_array<int32_t>* usedNames);
    void AddBufferParam(const char* name, int32_t index, dynamic_array<int32_t>* usedNames, int32_t deviceValue0 = -1, int32_t deviceValue1 = -1);
    void AddSampler(uint32_t sampler, uint32_t bindPoint) { samplers.push_back((uint64_t(sampler) << 32) | bindPoint); }
    // Sorts every value group into floats, vectors, matrices, counts them and sizes the prepared
    // value stream.
    void Finalize();

    uint32_t floatCount = 0, vectorCount = 0, matrixCount = 0;
    int32_t preparedSize = 0;
    dynamic_array<GpuProgramValueParam> values{kMemShader};
    dynamic_array<GpuProgramTextureParam> textures{kMemShader};
    dynamic_array<GpuProgramUAVParam> uavs{kMemShader};
    dynamic_array<GpuProgramBufferParam> buffers{kMemShader};
    dynamic_array<uint64_t> samplers{kMemShader};
    dynamic_array<GpuProgramConstantBuffer> constantBuffers{kMemShader};
    dynamic_array<uint64_t> glesUniforms{kMemShader};   // the OpenGL ES device's reflection
    dynamic_array<int32_t> glesLocations{kMemShader};
    GpuProgramPerDrawMatrix perDrawMatrices[6];
};

// Inserts each ID into the sorted list once; a null list takes nothing.
void AddUsedPropertyNames(dynamic_array<int32_t>* list, const int32_t* ids, size_t count);

// Passed with the code to program creation, owned by the caller for the call.
struct GpuProgramCreateInfo
{
    GpuProgramCreateInfo();
    ~GpuProgramCreateInfo();
    GpuProgramCreateInfo(const GpuProgramCreateInfo&) = delete;
    GpuProgramCreateInfo& operator=(const GpuProgramCreateInfo&) = delete;
    GpuProgramParameters& CreateOutputParameters();

    GpuProgramParameters* outputParameters = nullptr;   // owned once set
    dynamic_array<int32_t>* usedNames = nullptr;
    core::string* shaderName = nullptr;
    int32_t vertexInputMask = -1;
    int32_t vertexInputSlots[kVertexInputSlotCount];
    GpuProgramParameters parameters;
    ShaderKeywordSet keywords;
    bool pluginRegistered = false;
};

// A Metal vertex program without code: it binds no function.
class GpuProgramDummyMetal : public GpuProgram
{
public:
    GpuProgramDummyMetal() : GpuProgram(23) {}
};

// The program of a type for the back-end device, made by the installed program factory; null
// when the type does not belong to the running renderer, and null with a warning for a type
// nobody knows.
GpuProgram* CreateGpuProgram(int32_t type, const uint8_t* code, size_t codeSize, GpuProgramCreateInfo& info);
// GLSL back ends reflect a program into the create info's output parameters, which the
// sub-program keeps; when one is installed it makes the GLSL program types instead of the
// plain factory.
typedef GpuProgram* (*GlslGpuProgramFactory)(int32_t type, const char* source, GpuProgramCreateInfo* info);
void SetGlslGpuProgramFactory(GlslGpuProgramFactory factory);
GlslGpuProgramFactory GetGlslGpuProgramFactory();
// 0 when the main-thread device can make a program of the type, 1 when it cannot.
int IsGpuProgramTypeSupported(int32_t type);
