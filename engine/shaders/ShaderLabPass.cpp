#include "engine/shaders/ShaderLabPass.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceHelpers.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GpuProgramFactory.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/shaders/ShaderLabProgram.h"
#include "engine/shaders/ShaderLabShader.h"
#include "engine/shaders/ShaderLabSubProgram.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/shaders/ShaderPropertySheet.h"
#include "engine/shaders/ShaderValueBinding.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderHash.h"
#include <xxhash.h>

namespace
{
constexpr int kMaxProgramChoiceRounds = 10;

ShaderStateFloat ToStateFloat(const SerializedShaderFloatValue& stored)
{
    return ShaderStateFloat{stored.name.index == -1 ? stored.val : 0.0f, stored.name.index};
}

bool IsRunTimeStatePropertyID(int32_t property)
{
    return property >= 0 && property <= 0x3FFFFFFF;
}

float ReadStateValue(const ShaderStateFloat& state, const ShaderPropertySheet* material, const ShaderPropertySheet* global)
{
    if (state.property == -1)
        return state.value;
    for (const ShaderPropertySheet* sheet : {material, global})
    {
        if (sheet == nullptr)
            continue;
        int index = sheet->FindProperty(state.property, kShaderPropFloat);
        if (index >= 0)
            return sheet->GetFloat(index);
    }
    // A built-in vector or matrix reads its first component; a texture has no number to give.
    const int32_t kind = state.property & int32_t(0xC0000000u);
    const GfxDevice* device = GetGfxDevice();
    if (kind == 0 || kind == int32_t(0xC0000000u) || device == nullptr)
        return 0.0f;
    const ShaderValueRef found = ResolveFloatValue(nullptr, nullptr, device->GetBuiltinParams(), state.property);
    if (found.source != kShaderValueFromBuiltins)
        return 0.0f;
    float value;
    std::memcpy(&value, found.pointer, sizeof(value));
    return value;
}

// Truncation toward zero, saturating, NaN to 0.
int32_t StateValueToInt(float value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0f)
        return INT32_MAX;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    return int32_t(value);
}

int32_t ClampedStateValue(const ShaderStateFloat& state, const ShaderPropertySheet* material, const ShaderPropertySheet* global, int32_t low,
                          int32_t high)
{
    return std::clamp(StateValueToInt(ReadStateValue(state, material, global)), low, high);
}

void FillStencilFace(uint8_t face[4], const ShaderStencilOpState& op, const ShaderPropertySheet* material, const ShaderPropertySheet* global,
                     bool& enabled)
{
    if (op.IsDefault())
        return;
    face[0] = uint8_t(ClampedStateValue(op.comp, material, global, 0, 8));
    face[1] = uint8_t(ClampedStateValue(op.pass, material, global, 0, 7));
    face[2] = uint8_t(ClampedStateValue(op.fail, material, global, 0, 7));
    face[3] = uint8_t(ClampedStateValue(op.zFail, material, global, 0, 7));
    enabled = true;
}

ShaderStencilOpState ToStencilOpState(const SerializedStencilOp& stored)
{
    return ShaderStencilOpState{ToStateFloat(stored.comp), ToStateFloat(stored.pass), ToStateFloat(stored.fail), ToStateFloat(stored.zFail)};
}

bool IsDeviceBlendSupported(const GfxBlendState& blend, bool separate)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (separate && !caps.hasSeparateMRTBlend)
        return false;
    for (int i = 0; i < (separate ? 8 : 1); ++i)
    {
        const int o = blend.targets[i].blendOp, a = blend.targets[i].blendOpAlpha;
        if (((o >= 3 && o <= 4) || (a >= 3 && a <= 4)) && !caps.hasBlendMinMax)
            return false;
        if (o >= 5 && o <= 20 && !caps.hasBlendLogicOps)
            return false;
        if (o >= 21 && o <= 35 && (a != o || !caps.hasBlendAdvanced))
            return false;
        if (a >= 21 && a <= 35 && a != o)
            return false;
    }
    return true;
}

const ShaderPropertySheet* GlobalShaderSheet()
{
    ShaderPassContext* context = GetGlobalShaderPassContext();
    return context != nullptr ? &context->properties : nullptr;
}

ShaderGrabPassFunction s_ShaderGrabPassFunction = nullptr;
} // namespace

void SetShaderGrabPassFunction(ShaderGrabPassFunction function)
{
    s_ShaderGrabPassFunction = function;
}

bool ShaderStencilOpState::IsDefault() const
{
    return comp.property == -1 && pass.property == -1 && fail.property == -1 && zFail.property == -1 && comp.value == 8.0f && pass.value == 0.0f &&
           fail.value == 0.0f && zFail.value == 0.0f;
}

uint32_t ComputeStateValuesHash(const dynamic_array<int32_t>& properties, const ShaderPropertySheet* material, const ShaderPropertySheet* global)
{
    if (properties.empty())
        return 0;
    dynamic_array<float> values(kMemTempAlloc);
    values.reserve(properties.size());
    for (int32_t property : properties)
        values.push_back(ReadStateValue(ShaderStateFloat{0.0f, property}, material, global));
    return XXH32(values.data(), values.size() * sizeof(float), kShaderHashSeed);
}

void PrepareStateRecords(ShaderLabShader& shader, int32_t key, const ShaderPropertySheet* material, const ShaderPropertySheet* global)
{
    for (ShaderLabSubShader* subShader : shader.subShaders)
    {
        for (ShaderLabPass* pass : subShader->passes)
        {
            if (pass->GetKind() == kShaderLabPassNormal)
                pass->GetState().GetStateRecord(key, material, global);
        }
    }
}

int32_t GetRenderPathOfPassType(int32_t passType)
{
    switch (passType)
    {
    case 1: return 0;
    case 2:
    case 3: return 1;
    case 4:
    case 5: return 2;
    case 6:
    case 7: return 3;
    case 10: return 4;
    case 12: return 5;
    default: return -1;
    }
}

ShaderLabPassState::ShaderLabPassState()
{
    for (auto& block : rtBlend)
        for (ShaderStateFloat& value : block)
            value = ShaderStateFloat{};
}

ShaderLabPassState::~ShaderLabPassState()
{
    for (ShaderLabProgram*& program : programs)
    {
        if (program != nullptr)
            program->Release();
        program = nullptr;
    }
}

void ShaderLabPassState::ConvertFrom(const SerializedShaderState& state, dynamic_array<int32_t>& stencilProperties)
{
    culling = ToStateFloat(state.culling);
    offsetUnits = ToStateFloat(state.offsetUnits);
    offsetFactor = ToStateFloat(state.offsetFactor);
    zClip = ToStateFloat(state.zClip);
    auto lightMode = state.m_Tags.tags.find(g_ShaderTagLightMode);
    const bool shadowCaster = lightMode != state.m_Tags.tags.end() && lightMode->second == g_ShaderTagShadowCaster;
    // Shadow casters get their depth bias from the shadow settings instead.
    if (shadowCaster && offsetUnits.property == -1 && offsetFactor.property == -1 && offsetUnits.value == 1.0f && offsetFactor.value == 1.0f)
        offsetUnits.value = offsetFactor.value = 0.0f;
    separateBlend = state.rtSeparateBlend;
    for (int i = 0; i < (separateBlend ? 8 : 1); ++i)
    {
        const SerializedShaderRTBlendState& blend = state.rtBlend[i];
        const SerializedShaderFloatValue* values[7] = {&blend.srcBlend, &blend.destBlend, &blend.srcBlendAlpha, &blend.destBlendAlpha,
                                                       &blend.blendOp, &blend.blendOpAlpha, &blend.colMask};
        for (int v = 0; v < 7; ++v)
            rtBlend[i][v] = ToStateFloat(*values[v]);
    }
    alphaToMask = ToStateFloat(state.alphaToMask);
    zTest = ToStateFloat(state.zTest);
    zWrite = ToStateFloat(state.zWrite);
    stencilRef = ToStateFloat(state.stencilRef);
    if (IsRunTimeStatePropertyID(stencilRef.property))
    {
        int32_t* position = std::lower_bound(stencilProperties.begin(), stencilProperties.end(), stencilRef.property);
        if (position == stencilProperties.end() || *position != stencilRef.property)
            stencilProperties.insert(position, stencilRef.property);
    }
    stencilReadMask = ToStateFloat(state.stencilReadMask);
    stencilWriteMask = ToStateFloat(state.stencilWriteMask);
    stencilOp = ToStencilOpState(state.stencilOp);
    stencilOpFront = ToStencilOpState(state.stencilOpFront);
    stencilOpBack = ToStencilOpState(state.stencilOpBack);
    gpuProgramID = state.gpuProgramID;
    const ShaderPropertySheet* global = GlobalShaderSheet();
    GetStateRecord(0, global, global);
}

bool ShaderLabPassState::GetStateRecord(int32_t key, const ShaderPropertySheet* material, const ShaderPropertySheet* global)
{
    for (const ShaderStateRecord& record : m_StateCache)
    {
        if (record.key == key)
            return false;
    }
    ShaderStateRecord record = BuildDeviceStates(*GetGfxDevice(), material, global);
    record.key = key;
    m_StateCache.push_back(record);
    return true;
}

const ShaderStateRecord& ShaderLabPassState::FindRecord(int32_t key) const
{
    for (const ShaderStateRecord& record : m_StateCache)
    {
        if (record.key == key)
            return record;
    }
    return m_StateCache[0];
}

ShaderStateRecord ShaderLabPassState::BuildDeviceStates(GfxDevice& device, const ShaderPropertySheet* material, const ShaderPropertySheet* global) const
{
    GfxBlendState blend;
    for (int i = 0; i < (separateBlend ? 8 : 1); ++i)
    {
        GfxBlendTarget& target = blend.targets[i];
        const ShaderStateFloat* values = rtBlend[i];
        target.sourceBlend = uint8_t(ClampedStateValue(values[0], material, global, 0, 10));
        target.destinationBlend = uint8_t(ClampedStateValue(values[1], material, global, 0, 10));
        target.sourceBlendAlpha = uint8_t(ClampedStateValue(values[2], material, global, 0, 10));
        target.destinationBlendAlpha = uint8_t(ClampedStateValue(values[3], material, global, 0, 10));
        target.blendOp = uint8_t(ClampedStateValue(values[4], material, global, 0, 35));
        target.blendOpAlpha = uint8_t(ClampedStateValue(values[5], material, global, 0, 35));
        target.writeMask = uint8_t(ClampedStateValue(values[6], material, global, 0, 15));
    }
    blend.separateTargetBlend = separateBlend;
    blend.alphaToMask = ReadStateValue(alphaToMask, material, global) != 0.0f;

    GfxDepthState depth;
    depth.depthWrite = ReadStateValue(zWrite, material, global) != 0.0f ? 1 : 0;
    depth.depthFunc = uint8_t(ClampedStateValue(zTest, material, global, 0, 8));

    GfxRasterState raster;
    raster.cullMode = ClampedStateValue(culling, material, global, 0, 2);
    raster.depthBias = StateValueToInt(ReadStateValue(offsetUnits, material, global));
    raster.slopeDepthBias = ReadStateValue(offsetFactor, material, global);
    raster.depthClip = uint8_t(ClampedStateValue(zClip, material, global, 0, 1));

    GfxStencilState stencil;
    stencil.readMask = uint8_t(StateValueToInt(ReadStateValue(stencilReadMask, material, global)));
    stencil.writeMask = uint8_t(StateValueToInt(ReadStateValue(stencilWriteMask, material, global)));
    bool enabled = false;
    if (stencilOp.IsDefault())
    {
        FillStencilFace(stencil.front, stencilOpFront, material, global, enabled);
        FillStencilFace(stencil.back, stencilOpBack, material, global, enabled);
    }
    else
    {
        const int32_t cull = raster.cullMode;
        FillStencilFace(stencil.front, cull == 1 ? stencilOpFront : stencilOp, material, global, enabled);
        FillStencilFace(stencil.back, cull == 0 || cull == 1 ? stencilOp : stencilOpBack, material, global, enabled);
    }
    stencil.enabled = enabled ? 1 : 0;

    ShaderStateRecord record;
    record.blend = device.CreateBlendState(blend);
    record.depth = device.CreateDepthState(depth);
    record.raster = device.CreateRasterState(raster);
    record.stencil = device.CreateStencilState(stencil);
    return record;
}

void ShaderLabPassState::CollectStateProperties(const ShaderPropertySheet& defaults, dynamic_array<int32_t>& shaderList)
{
    stateProperties.clear();
    readsUndeclaredProperty = false;
    auto visit = [&](const ShaderStateFloat& value) {
        if (!IsRunTimeStatePropertyID(value.property))
            return;
        if (std::find(stateProperties.begin(), stateProperties.end(), value.property) == stateProperties.end())
            stateProperties.push_back(value.property);
        if (defaults.FindProperty(value.property, kShaderPropFloat) < 0)
            readsUndeclaredProperty = true;
    };
    for (int i = 0; i < (separateBlend ? 8 : 1); ++i)
        for (const ShaderStateFloat& value : rtBlend[i])
            visit(value);
    visit(alphaToMask);
    for (const ShaderStateFloat* value : {&zWrite, &zTest, &culling, &offsetUnits, &offsetFactor, &zClip, &stencilReadMask, &stencilWriteMask})
        visit(*value);
    for (const ShaderStencilOpState* op : {&stencilOp, &stencilOpFront, &stencilOpBack})
        for (const ShaderStateFloat* value : {&op->comp, &op->pass, &op->fail, &op->zFail})
            visit(*value);
    for (int32_t property : stateProperties)
    {
        if (std::find(shaderList.begin(), shaderList.end(), property) == shaderList.end())
            shaderList.push_back(property);
    }
}

void ShaderLabPassState::SetProgram(int stage, ShaderLabProgram* program)
{
    if (program == nullptr)
        return;
    if (!program->HasSubPrograms())
    {
        programsFailed = true;
        return;
    }
    {
        ReadWriteSpinLock::AutoWriteLock lock(m_Lock);
        for (const ShaderKeywordSet& failed : program->LockFailedKeywords())
            m_FailedVariants.push_back(failed);
        program->UnlockFailedKeywords();
    }
    programs[stage] = program;
    program->AddRef();
    program->UpdateUsesShadowKeywords();
}

void ShaderLabPassState::MergeFailedKeywords()
{
    ReadWriteSpinLock::AutoWriteLock lock(m_Lock);
    for (ShaderLabProgram* program : programs)
    {
        if (program == nullptr)
            continue;
        for (const ShaderKeywordSet& failed : program->LockFailedKeywords())
        {
            if (std::find(m_FailedVariants.begin(), m_FailedVariants.end(), failed) == m_FailedVariants.end())
                m_FailedVariants.push_back(failed);
        }
        program->UnlockFailedKeywords();
    }
}

bool ShaderLabPassState::HoldsFailedVariant() const
{
    ReadWriteSpinLock::AutoReadLock lock(m_Lock);
    for (ShaderLabProgram* program : programs)
    {
        if (program != nullptr && program->HasVariantWithKeywords(m_FailedVariants))
            return true;
    }
    return false;
}

void ShaderLabPassState::DropFailedVariants()
{
    if (!HoldsFailedVariant())
        return;
    dynamic_array<ShaderKeywordSet> failed(kMemTempAlloc);
    {
        ReadWriteSpinLock::AutoReadLock lock(m_Lock);
        failed = m_FailedVariants;
    }
    for (ShaderLabProgram* program : programs)
    {
        if (program == nullptr)
            continue;
        program->RemoveVariantsWithKeywords(failed);
        if (!program->HasSubPrograms())
            programsFailed = true;
    }
}

bool ShaderLabPassState::IsSupported() const
{
    if (programsFailed)
        return false;
    if (m_StateCache.empty())
        return true;
    return IsDeviceBlendSupported(m_StateCache[0].blend->sourceState, separateBlend);
}

ShaderLabSubProgram* const* ShaderLabPassState::ChooseErrorShaderPrograms(ShaderLabSubProgram* out[6]) const
{
    for (int stage = 0; stage < 6; ++stage)
        out[stage] = nullptr;
    Shader* errorShader = GetErrorShader();
    ShaderLabShader* runtime = errorShader != nullptr ? errorShader->GetShaderLabShader() : nullptr;
    if (runtime == nullptr || runtime->subShaders.empty())
        return out;
    ShaderLabSubShader& subShader = *runtime->subShaders[size_t(std::max(runtime->activeSubShader, 0))];
    if (subShader.passes.empty())
        return out;
    const ShaderLabPassState& errorState = subShader.passes[0]->GetState();
    for (int stage = 0; stage < 6; ++stage)
    {
        ShaderLabProgram* program = errorState.programs[stage];
        if (program == nullptr || program->GetSubPrograms().empty())
            continue;
        out[stage] = program->GetSubPrograms()[0];
        out[stage]->EnsureGpuProgram();
    }
    return out;
}

int32_t ShaderLabPassState::ChoosePrograms(const ShaderKeywordSet& keywords, Shader* shader, ShaderLabSubProgram* out[6])
{
    int retries = 0;
    bool failures = false;
    bool useFallback = false;
    auto runStages = [&]() {
        for (int stage = 0; stage < 6; ++stage)
        {
            ShaderLabProgram* program = programs[stage];
            out[stage] = nullptr;
            if (program == nullptr)
                continue;
            ShaderKeywordSet failedKeywords;
            int32_t status = kSubProgramUsable;
            out[stage] = program->FindSubProgram(keywords, &failedKeywords, status);
            if (status != kSubProgramFailed)
                continue;
            for (ShaderLabProgram* other : programs)
            {
                if (other == nullptr)
                    continue;
                other->AddFailedKeywords(keywords);
                other->AddFailedKeywords(failedKeywords);
            }
            for (int cleared = 0; cleared < 6; ++cleared)
                out[cleared] = nullptr;
            failures = true;
            if (++retries < kMaxProgramChoiceRounds)
                stage = -1;   // start again with the failed variants passed over
            else
                useFallback = true;
        }
    };
    auto fallback = [&](int32_t result) {
        ChooseErrorShaderPrograms(out);
        // Without an error shader nothing can stand in: nothing is bound and the shader is
        // looked at again outside the draw.
        if (GetErrorShader() == nullptr)
            result = kProgramsErrorShaderRevalidate;
        if (result == kProgramsErrorShaderReset)
            Shader::QueueReset(shader);
        else
            Shader::QueueRevalidate(shader);
        return result;
    };
    auto finish = [&](int32_t fallbackResult) {
        if (out[1] != nullptr)
            return int32_t(kProgramsChosen);
        GpuProgram* fragment = out[2] != nullptr ? out[2]->GetGpuProgram() : nullptr;
        if (fragment != nullptr && fragment->stage == 6)
            return fallback(fallbackResult);
        return int32_t(kProgramsChosen);
    };

    runStages();
    if (!failures)
        return finish(kProgramsErrorShaderReset);
    for (;;)
    {
        MergeFailedKeywords();
        if (HoldsFailedVariant())
        {
            DropFailedVariants();
            if (retries < kMaxProgramChoiceRounds)
            {
                runStages();
                continue;
            }
            return fallback(kProgramsErrorShaderRevalidate);
        }
        if (programsFailed || useFallback)
            return fallback(kProgramsErrorShaderRevalidate);
        return finish(kProgramsErrorShaderRevalidate);
    }
}

void ShaderLabPass::Release()
{
    if (--m_References > 0)
        return;
    ShaderLabPass* self = this;
    self->~ShaderLabPass();
    FreeWithLabel(self, kMemShader);
}

void ShaderLabPass::EvaluateTags()
{
    m_State.passType = 0;
    auto lightMode = tags.find(g_ShaderTagLightMode);
    if (lightMode != tags.end())
    {
        m_State.passType = 13;
        for (int type = 0; type < kShaderPassTypeCount; ++type)
        {
            if (g_ShaderPassTypeTags[type] == lightMode->second)
                m_State.passType = type;
        }
    }
    flags = 0;
    auto requireOptions = tags.find(g_ShaderTagRequireOptions);
    if (requireOptions != tags.end() && std::strstr(ToUpperASCII(GetShaderTagName(requireOptions->second)).c_str(), "SOFTVEGETATION") != nullptr)
        flags |= 1;
    auto passFlags = tags.find(g_ShaderTagPassFlags);
    if (passFlags != tags.end() && std::strstr(ToUpperASCII(GetShaderTagName(passFlags->second)).c_str(), "ONLYDIRECTIONAL") != nullptr)
        flags |= 2;
}

bool ShaderLabPass::IsSupported() const
{
    if (m_Kind == kShaderLabPassGrab)
        return GetGraphicsCaps().npotRT > 0;
    if (m_Kind != kShaderLabPassNormal)
        return false;
    if (m_State.programs[1] == nullptr || m_State.programs[2] == nullptr)
        return false;
    return m_State.IsSupported();
}

ShaderTagID ShaderLabPass::GetTag(ShaderTagID tag) const
{
    auto found = tags.find(tag);
    return found != tags.end() ? found->second : 0;
}

int32_t ShaderLabPass::Apply(int32_t key, const ShaderPropertySheet& material, ShaderPassContext& context, Shader* shader, ShaderLabSubProgram* out[6],
                             const ShaderRenderStateOverride* stateOverride)
{
    GfxDevice& device = *GetGfxDevice();
    device.CountPassApplication();
    ShaderLabSubProgram* chosen[6] = {};
    if (m_Kind != kShaderLabPassNormal)
    {
        if (m_Kind == kShaderLabPassGrab && s_ShaderGrabPassFunction != nullptr)
            s_ShaderGrabPassFunction(grabTexture, context);
        if (out != nullptr)
            std::fill(out, out + 6, nullptr);
        return -1;
    }
    if (m_State.ChoosePrograms(context.keywords, shader, chosen) == kProgramsErrorShaderRevalidate)
        return -1;
    if (out != nullptr)
        std::copy(chosen, chosen + 6, out);

    GpuProgram* gpuPrograms[6] = {};
    const GpuProgramParameters* parameters[6] = {};
    if (GfxThreadableDevice* threadable = dynamic_cast<GfxThreadableDevice*>(&device))
    {
        dynamic_array<uint8_t> values(kMemTempAlloc);
        const uint8_t* stageValues[6];
        PrepareStageParameters(values, gpuPrograms, parameters, stageValues, chosen, &material, &context.properties, &device);
        threadable->SetShadersThreadable(gpuPrograms, parameters, values.data());
    }
    else
    {
        for (int stage = 0; stage < 6; ++stage)
            gpuPrograms[stage] = chosen[stage] != nullptr ? chosen[stage]->GetGpuProgram() : nullptr;
        device.SetShadersMainThread(gpuPrograms, material, &context.properties);
    }
    // The bind sent the built-in matrices; only later changes need sending again.
    device.ClearMatrixChangeFlags();

    ShaderStateRecord fresh;
    const ShaderStateRecord* record = &fresh;
    if (m_State.readsUndeclaredProperty)
        fresh = m_State.BuildDeviceStates(device, &material, &context.properties);
    else
        record = &m_State.FindRecord(key);
    ShaderStateRecord states = *record;
    int32_t stencilReference = StateValueToInt(ReadStateValue(m_State.stencilRef, &material, &context.properties));
    if (stateOverride != nullptr)
    {
        if (stateOverride->mask & 1)
            states.blend = stateOverride->blend;
        if (stateOverride->mask & 4)
            states.depth = stateOverride->depth;
        if (stateOverride->mask & 2)
            states.raster = stateOverride->raster;
        if (stateOverride->mask & 8)
        {
            states.stencil = stateOverride->stencil;
            stencilReference = stateOverride->stencilRef;
        }
    }
    device.SetBlendState(states.blend);
    device.SetDepthState(states.depth);
    device.SetRasterState(states.raster);
    if (context.passStencil)
        device.SetStencilState(states.stencil, stencilReference);
    else
        device.SetStencilReference(stencilReference);
    return chosen[1] != nullptr ? chosen[1]->m_VertexInputMask : -1;
}

int32_t ApplyPassWithMaterialKeywords(ShaderLabPass& pass, int32_t key, const ShaderPropertySheet& material, const ShaderKeywordSet& materialKeywords,
                                      ShaderPassContext& context, Shader* shader, ShaderLabSubProgram* out[6])
{
    const ShaderKeywordSet global = context.keywords;
    for (int i = 0; i < 4; ++i)
        context.keywords.words[i] |= materialKeywords.words[i];
    const int32_t inputMask = pass.Apply(key, material, context, shader, out);
    context.keywords = global;
    return inputMask;
}
