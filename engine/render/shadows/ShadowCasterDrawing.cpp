#include "engine/render/shadows/ShadowCasterDrawing.h"
#include <algorithm>
#include <span>
#include "engine/core/memory/TempAllocScope.h"
#include "engine/gfx/BuiltinShaderParams.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceMatrixHelpers.h"
#include "engine/materials/Material.h"
#include "engine/objects/TransformHierarchy.h"
#include "engine/render/batching/InstancingBatcher.h"
#include "engine/render/loops/DrawBatcher.h"
#include "engine/render/loops/ProbeLighting.h"
#include "engine/render/nodes/RenderNode.h"
#include "engine/render/scenelighting/LightmapBinding.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderLabShader.h"
#include "engine/shaders/ShaderPassContext.h"

uint64_t ShadowCasterSortKey(const ShadowCasterKeyInput& in, const Matrix4x4f& worldToClip)
{
    uint64_t key = 0;
    if (in.twoSided)
        key |= uint64_t(1) << 63;
    key |= uint64_t(in.shaderStateHash & 0x3FFFFFu) << 40;
    if (in.mirrored)
        key |= uint64_t(1) << 39;
    key |= uint64_t(in.instancingKey & 0x7FFFu) << 24;
    const bool staticBatched = in.staticBatchSubMeshCount != 0;
    if (!staticBatched)
        key |= uint64_t(in.subMesh & 0xFFu) << 16;
    if (staticBatched)
        key |= in.firstStaticBatchSubMesh;
    else
    {
        const Vector4f clip = worldToClip.MultiplyVector4(Vector4f(in.boundsCentre, 1.0f));
        const float z = clip.w != 0.0f ? clip.z / clip.w : 0.0f;
        if (z > 0.0f)
            key |= uint64_t(std::min(z, 1.0f) * 16383.0f);
    }
    return key;
}

bool ShadowCasterZeroesNormalBias(uint32_t rendererType) { return rendererType >= 5 && rendererType <= 7; }

void SortShadowCasterEntries(ShadowCasterSortEntry* entries, size_t count)
{
    std::sort(entries, entries + count, [](const ShadowCasterSortEntry& a, const ShadowCasterSortEntry& b) { return a.key < b.key; });
}

ShadowCasterBreakReason GetShadowCasterBreakReason(const ShadowCasterDrawState& previous, const ShadowCasterDrawState& current)
{
    const uint64_t a = previous.key & kShadowCasterKeyHeadMask, b = current.key & kShadowCasterKeyHeadMask;
    if (a != b)
    {
        const uint64_t diff = a ^ b;
        if (diff >> 63)
            return kShadowCasterBreakTwoSided;
        if (diff & (uint64_t(0x3FFFFF) << 40))
            return kShadowCasterBreakMaterial;
        if (diff & (uint64_t(1) << 39))
            return kShadowCasterBreakMirror;
        return kShadowCasterBreakState;
    }
    if (ShadowCasterZeroesNormalBias(previous.rendererType) != ShadowCasterZeroesNormalBias(current.rendererType) ||
        (previous.lodFade > 0.0f) != (current.lodFade > 0.0f))
        return kShadowCasterBreakState;
    return kShadowCasterAskBatcher;
}

int ShadowCasterCullMode(uint64_t key) { return (key >> 63) ? 0 : -1; }

Vector4f ShadowCasterLightBias(const Vector4f& bias, uint32_t rendererType)
{
    return ShadowCasterZeroesNormalBias(rendererType) ? Vector4f(bias.x, bias.y, 0.0f, bias.w) : bias;
}

void AddShadowCasterDraws(const RenderNode& node, uint32_t nodeIndex, Shader* replacement, int32_t replacementTag,
                          std::vector<ShadowCasterDraw>& draws)
{
    const ShaderLabShader* replacementRuntime = replacement != nullptr ? replacement->GetShaderLabShader() : nullptr;
    if (replacement != nullptr && replacementRuntime == nullptr)
        return;
    const uint32_t first = node.rendererData.staticBatchFirstSubMesh, count = node.rendererData.staticBatchSubMeshCount;
    for (int slot = 0; slot < node.materialCount; ++slot)
    {
        const SharedMaterialData* material = node.materials != nullptr ? node.materials[slot].sharedData : nullptr;
        Shader* shader = material != nullptr ? material->GetBuiltForShader() : nullptr;
        const ShaderLabShader* runtime = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
        if (runtime == nullptr)
            continue;
        const int32_t subShader = GetReplacementSubshaderIndex(*runtime, replacementRuntime, replacementTag, &material->m_TagOverrides);
        Shader* drawn = replacement != nullptr ? replacement : shader;
        int passIndex = 0;
        if (subShader < 0 || drawn->GetShadowCasterPass(subShader, passIndex) == nullptr)
            continue;
        uint32_t subMesh = first + uint32_t(slot);
        if (count != 0 && uint32_t(slot) >= count)
            subMesh = first + count - 1;
        draws.push_back({nodeIndex, subMesh, subShader, drawn, material});
    }
}

ShadowCasterKeyInput MakeShadowCasterKeyInput(const RenderNode& node, const ShadowCasterDraw& draw)
{
    const SharedMaterialData* material = draw.material;
    ShadowCasterKeyInput in;
    in.twoSided = ((node.rendererData.m_RendererFlags >> kRendererCastShadowsShift) & 3u) == 2u;
    in.shaderStateHash = material->m_ShadowCasterHash;
    in.mirrored = (node.transformType & kTransformTypeOddNegativeScale) != 0;
    in.instancingKey = material->m_InstancingVariants ? node.meshDataWord : 0u;
    in.subMesh = draw.subMesh;
    in.staticBatchSubMeshCount = node.rendererData.staticBatchSubMeshCount;
    in.firstStaticBatchSubMesh = node.rendererData.staticBatchFirstSubMesh;
    in.boundsCentre = node.worldBounds.GetCenter();
    return in;
}

size_t AddShadowCasterSortKeys(const ShadowCasterRange& range, const RenderNodeQueue& nodes, const ShadowCasterDraw* draws,
                               const Matrix4x4f& worldToClip, ShadowCasterSortEntry* entries, size_t count)
{
    for (int32_t d = range.firstDraw; d < range.endDraw; ++d)
    {
        const ShadowCasterDraw& draw = draws[d];
        entries[count++] = {ShadowCasterSortKey(MakeShadowCasterKeyInput(nodes.nodes[draw.node], draw), worldToClip), draw.node, uint32_t(d)};
    }
    return count;
}

namespace
{
int BuiltinVector(const char* name)
{
    int index = -1;
    FindBuiltinVectorParam(name, &index);
    return index;
}

void WriteVector(GfxDevice& device, int index, const Vector4f& value)
{
    if (index < 0)
        return;
    BuiltinShaderParamValues& builtins = device.GetBuiltinParams();
    builtins.vectors[index] = value;
    builtins.dirty = true;
}

} // namespace

int DrawShadowCasterChunk(GfxDevice& device, ShaderPassContext& passContext, const ShadowCasterChunk& chunk)
{
    RenderNodeQueue& nodes = *chunk.nodes;
    // Room for every draw of the chunk: a small chunk sorts on the stack, a large one in
    // temporary memory.
    size_t capacity = 0;
    for (int i = 0; i < chunk.count; ++i)
        capacity += size_t(std::max(0, chunk.ranges[i].endDraw - chunk.ranges[i].firstDraw));
    TempAllocScope buffer(capacity * sizeof(ShadowCasterSortEntry), alignof(ShadowCasterSortEntry));
    ShadowCasterSortEntry* sortEntries = buffer.Get<ShadowCasterSortEntry>();
    size_t count = 0;
    CollectShadowCasterEntries(chunk.split, chunk.ranges, chunk.masks, chunk.count, [&](const ShadowCasterRange& range) {
        count = AddShadowCasterSortKeys(range, nodes, chunk.draws, chunk.worldToClip, sortEntries, count);
    });
    SortShadowCasterEntries(sortEntries, count);
    const std::span<const ShadowCasterSortEntry> entries(sortEntries, count);
    device.GetFrameStats().shadowCasters += int32_t(entries.size());
    if (entries.empty())
        return 0;

    const bool wireframe = device.GetWireframe();
    device.SetWireframe(false);
    DeviceMatrixScope matrices(device);
    const uint64_t instancingWord = passContext.keywords.words[0];
    device.SetGlobalDepthBias(1.0f, 1.0f);
    const int biasIndex = BuiltinVector("reder_LightShadowBias");
    const int transformIndex = BuiltinVector("reder_WorldTransformParams");
    const Vector4f bias = biasIndex >= 0 ? device.GetBuiltinParams().vectors[biasIndex] : Vector4f(0, 0, 0, 0);
    const Vector4f zeroNormalBias(bias.x, bias.y, 0.0f, bias.w);
    SetLODFadeDirect(device.GetBuiltinParams(), passContext.keywords, 0.0f);

    const DrawJobState jobState{&device, &passContext};
    DrawBatcher batcher(jobState, nodes, chunk.dynamicBatching, true, false);
    LODFadeTracker lodFade;
    lodFade.Init(batcher);
    bool havePrevious = false;
    ShadowCasterDrawState previous;
    bool zeroed = false;
    int cullMode = -1;
    ShaderLabPass* pass = nullptr;
    int passIndex = 0;
    for (const ShadowCasterSortEntry& entry : entries)
    {
        const ShadowCasterDraw& draw = chunk.draws[entry.draw];
        const RenderNode& node = nodes.nodes[draw.node];
        ShadowCasterDrawState state{entry.key, node.GetRendererKind(), node.lodFade};
        lodFade.Set(node.lodFade);
        const ShadowCasterBreakReason reason = havePrevious ? GetShadowCasterBreakReason(previous, state) : kShadowCasterBreakState;
        const bool headChanged = !havePrevious || ((previous.key ^ entry.key) & kShadowCasterKeyHeadMask) != 0;
        int flushReason = int(reason);
        if (reason == kShadowCasterAskBatcher)
        {
            flushReason = pass != nullptr ? batcher.GetJoinReason(draw.node, draw.subMesh) : 13;
            if (flushReason == 0)
            {
                previous = state;
                batcher.Add(draw.node, draw.subMesh);
                continue;
            }
        }
        batcher.Flush(flushReason);
        previous = state;
        havePrevious = true;
        const bool zero = ShadowCasterZeroesNormalBias(state.rendererType);
        if (zero != zeroed)
        {
            WriteVector(device, biasIndex, zero ? zeroNormalBias : bias);
            zeroed = zero;
        }
        SetLODFadeKeyword(passContext.keywords, node.lodFade > 0.0f);
        if (transformIndex >= 0)
        {
            Vector4f params = device.GetBuiltinParams().vectors[transformIndex];
            params.w = (entry.key >> 39) & 1u ? -1.0f : 1.0f;
            WriteVector(device, transformIndex, params);
        }
        const int cull = ShadowCasterCullMode(entry.key);
        if (cull != cullMode)
        {
            device.SetForcedCullMode(cull);
            cullMode = cull;
        }
        if (headChanged || pass == nullptr)
            pass = draw.shader->GetShadowCasterPass(draw.subShader, passIndex);
        if (pass == nullptr)
        {
            // Gathering found the pass; a shader re-parsed since has none to draw.
            havePrevious = false;
            continue;
        }
        batcher.SetupPass(passContext, *draw.material, draw.shader, *pass, passIndex, GetRenderNodeDrawFlags(node), false, false, 0, nullptr);
        batcher.Add(draw.node, draw.subMesh);
    }
    batcher.Finish();
    if (zeroed)
        WriteVector(device, biasIndex, bias);
    device.SetGlobalDepthBias(0.0f, 0.0f);
    device.SetForcedCullMode(-1);
    passContext.keywords.words[0] = instancingWord;
    device.SetWireframe(wireframe);
    return int(entries.size());
}
