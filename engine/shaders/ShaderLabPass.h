// One pass of a runtime shader: its render state, each value a literal or a material property,
// the program of each stage, and applying it for the next draws: variants are chosen for the
// active keywords (with retries past variants that fail, else the error shader's programs), then
// programs and device states are bound.
#pragma once
#include <cstdint>
#include <map>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/string/CoreString.h"
#include "engine/core/threads/ReadWriteSpinLock.h"
#include "engine/shaders/SerializedShader.h"
#include "engine/shaders/ShaderKeywords.h"
#include "engine/shaders/ShaderTags.h"

class GfxDevice;
class Shader;
class ShaderLabProgram;
class ShaderLabSubProgram;
class ShaderPropertySheet;
struct DeviceBlendState;
struct DeviceDepthState;
struct DeviceRasterState;
struct DeviceStencilState;
struct ShaderPassContext;

// A render-state value: the literal, or (property >= 0) the property's float at draw time.
struct ShaderStateFloat
{
    float value = 0.0f;
    int32_t property = -1;
};

struct ShaderStencilOpState
{
    ShaderStateFloat comp{8.0f, -1}, pass, fail, zFail;
    bool IsDefault() const;
};

struct ShaderStateRecord
{
    int32_t key = 0;
    const DeviceBlendState* blend = nullptr;
    const DeviceDepthState* depth = nullptr;
    const DeviceRasterState* raster = nullptr;
    const DeviceStencilState* stencil = nullptr;
};

// What a render loop puts in place of a pass's own states for a draw: mask bit 1 the blend
// state, 4 the depth state, 2 the raster state, 8 the stencil state with its reference.
struct ShaderRenderStateOverride
{
    const DeviceBlendState* blend = nullptr;
    const DeviceDepthState* depth = nullptr;
    const DeviceRasterState* raster = nullptr;
    const DeviceStencilState* stencil = nullptr;
    int32_t stencilRef = 0;
    int32_t mask = 0;
};

// Results of ChoosePrograms.
enum ProgramChoice : int32_t
{
    kProgramsChosen = 0,
    kProgramsErrorShaderReset = 1,        // the error shader's programs; the shader is reset later
    kProgramsErrorShaderRevalidate = 2,   // nothing bound; the shader is re-validated later
};

class ShaderLabPassState
{
public:
    ShaderLabPassState();
    ~ShaderLabPassState();
    ShaderLabPassState(const ShaderLabPassState&) = delete;
    ShaderLabPassState& operator=(const ShaderLabPassState&) = delete;

    void ConvertFrom(const SerializedShaderState& state, dynamic_array<int32_t>& stencilProperties);
    // A record for key exists afterwards; true when it had to be made.
    bool GetStateRecord(int32_t key, const ShaderPropertySheet* material, const ShaderPropertySheet* global);
    ShaderStateRecord BuildDeviceStates(GfxDevice& device, const ShaderPropertySheet* material, const ShaderPropertySheet* global) const;
    void CollectStateProperties(const ShaderPropertySheet& defaults, dynamic_array<int32_t>& shaderList);
    // Keeps a usable program (one reference); an unusable one marks the programs failed.
    void SetProgram(int stage, ShaderLabProgram* program);
    void DropFailedVariants();
    bool IsSupported() const;
    int32_t ChoosePrograms(const ShaderKeywordSet& keywords, Shader* shader, ShaderLabSubProgram* out[6]);
    const ShaderStateRecord& FindRecord(int32_t key) const;

    ShaderLabProgram* programs[6] = {};
    bool programsFailed = false;
    dynamic_array<int32_t> stateProperties{kMemShader};
    bool readsUndeclaredProperty = false;
    ShaderStateFloat rtBlend[8][7];   // srcBlend, destBlend, srcBlendAlpha, destBlendAlpha, blendOp, blendOpAlpha, colMask
    ShaderStateFloat alphaToMask;
    bool separateBlend = false;
    ShaderStateFloat zWrite, zTest, culling, offsetUnits, offsetFactor, zClip{1.0f, -1};
    ShaderStateFloat stencilReadMask{255.0f, -1}, stencilWriteMask{255.0f, -1};
    ShaderStencilOpState stencilOp, stencilOpFront, stencilOpBack;
    ShaderStateFloat stencilRef;
    int32_t passType = 0;
    int32_t gpuProgramID = -1;

private:
    void MergeFailedKeywords();
    bool HoldsFailedVariant() const;
    ShaderLabSubProgram* const* ChooseErrorShaderPrograms(ShaderLabSubProgram* out[6]) const;

    dynamic_array<ShaderStateRecord> m_StateCache{kMemShader};
    dynamic_array<ShaderKeywordSet> m_FailedVariants{kMemShader};
    mutable ReadWriteSpinLock m_Lock;
};

enum ShaderLabPassKind : int32_t
{
    kShaderLabPassNormal = 0,
    kShaderLabPassGrab = 2,
};

class ShaderLabPass
{
public:
    explicit ShaderLabPass(int32_t kind) : m_Kind(kind) {}
    ShaderLabPass(const ShaderLabPass&) = delete;
    ShaderLabPass& operator=(const ShaderLabPass&) = delete;

    void Retain() { ++m_References; }
    void Release();
    // Pass type from "LIGHTMODE", flags from "REQUIREOPTIONS" and "PASSFLAGS".
    void EvaluateTags();
    bool IsSupported() const;
    ShaderTagID GetTag(ShaderTagID tag) const;

    // Binds the pass for the next draws; the vertex variant's input mask, -1 when nothing was bound.
    int32_t Apply(int32_t key, const ShaderPropertySheet& material, ShaderPassContext& context, Shader* shader, ShaderLabSubProgram* out[6],
                  const ShaderRenderStateOverride* stateOverride = nullptr);

    int32_t GetKind() const { return m_Kind; }
    ShaderLabPassState& GetState() { return m_State; }
    const ShaderLabPassState& GetState() const { return m_State; }
    int32_t GetPassType() const { return m_State.passType; }

    core::string name;
    int32_t flags = 0;
    std::map<ShaderTagID, ShaderTagID> tags;
    int32_t grabTexture = -1;
    dynamic_array<int32_t> stencilProperties{kMemShader};
    bool hasInstancingVariant = false;
    bool hasProceduralInstancingVariant = false;

private:
    ~ShaderLabPass() = default;

    ShaderLabPassState m_State;
    int32_t m_Kind;
    int32_t m_References = 1;
};

// Applies the pass with the material's keywords added to the context's for the call.
int32_t ApplyPassWithMaterialKeywords(ShaderLabPass& pass, int32_t key, const ShaderPropertySheet& material, const ShaderKeywordSet& materialKeywords,
                                      ShaderPassContext& context, Shader* shader, ShaderLabSubProgram* out[6]);

// Applying a grab pass copies the screen through this function, which the materials layer
// installs; grabTexture -1 is the unnamed "_GrabTexture".
typedef void (*ShaderGrabPassFunction)(int32_t grabTexture, ShaderPassContext& context);
void SetShaderGrabPassFunction(ShaderGrabPassFunction function);

// The render path of a pass type, -1 for none.
int32_t GetRenderPathOfPassType(int32_t passType);

class ShaderLabShader;
// A material's state key: the hash of the values its sheets give the shader's state properties;
// 0 when no state reads a property.
uint32_t ComputeStateValuesHash(const dynamic_array<int32_t>& properties, const ShaderPropertySheet* material, const ShaderPropertySheet* global);
// Makes sure every pass of every usable subshader has device states for the key.
void PrepareStateRecords(ShaderLabShader& shader, int32_t key, const ShaderPropertySheet* material, const ShaderPropertySheet* global);
