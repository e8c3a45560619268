#include "engine/render/batching/InstancingBatcher.h"
#include <algorithm>
#include <cstring>
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/text/StringFormat.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/materials/Material.h"
#include "engine/render/batching/RenderNodeData.h"
#include "engine/shaders/GpuProgramParameters.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderPropertySheet.h"

namespace
{
InstancingCaps s_InstancingCaps;

constexpr uint32_t kShaderCapsInstancing = 1u << 11;
constexpr int kInstancingOnKeyword = 25;
constexpr int kProceduralInstancingOnKeyword = 26;
constexpr uint32_t kInstancedMatrixBuiltins = (1u << 14) | (1u << 15);

void ComputeInstancingCapsOnGraphicsInit()
{
    const GfxDevice* device = GetGfxDevice();
    ComputeInstancingCaps(GetGraphicsCaps(), device != nullptr ? device->GetRenderer() : kGfxRendererNull);
}

void RegisterInstancingCaps(void*)
{
    GetGlobalCallbacks().graphicsInitialized.RegisterCallback(ComputeInstancingCapsOnGraphicsInit);
}

void UnregisterInstancingCaps(void*)
{
    GetGlobalCallbacks().graphicsInitialized.UnregisterCallback(ComputeInstancingCapsOnGraphicsInit);
}
RuntimeInitializeAndCleanup s_InstancingCapsRegistration(RegisterInstancingCaps, UnregisterInstancingCaps);

// The OpenGL ES back end limits instances per draw on the Adreno family only.
uint32_t InstancingLimitForGLES(const GraphicsCaps& caps)
{
    return caps.rendererString.find("Adreno") != std::string::npos ? 128u : 0xFFFFFFFFu;
}

ConstantBufferHandle InstancedBufferHandle(int32_t name, int32_t size)
{
    ConstantBufferHandle handle;
    handle.object = reinterpret_cast<void*>(uintptr_t((uint64_t(uint32_t(size)) << 32) | uint32_t(name)));
    return handle;
}

void RebindInstancedBuffers(GfxDevice& device, const dynamic_array<std::pair<int32_t, int32_t>>& from,
                            const dynamic_array<std::pair<int32_t, int32_t>>& to, int flags)
{
    ConstantBufferHandle oldHandles[8], newHandles[8];
    const int count = int(std::min<size_t>(to.size(), 8));
    for (int i = 0; i < count; ++i)
    {
        oldHandles[i] = InstancedBufferHandle(from[size_t(i)].first, from[size_t(i)].second);
        newHandles[i] = InstancedBufferHandle(to[size_t(i)].first, to[size_t(i)].second);
    }
    device.ChangeConstantBuffers(oldHandles, newHandles, count, flags);
}

// What a fill job owns: copies of the layout, the block pointers and its instances' entries, and
// a reference on the material's shared data (or, without it, on the sheet itself). A threaded
// upload does not wait for the job, and the caller refills its entries for the next batch at once.
struct InstancedFillJob
{
    dynamic_array<InstancedProperty> properties{kMemTempJobAlloc};
    dynamic_array<InstanceEntry> entries{kMemTempJobAlloc};
    uint32_t groupMask = 0;
    uint8_t* buffers[8] = {};
    uint32_t first = 0;
    int32_t count = 0;
    ShaderPropertySheet* material = nullptr;
    SharedMaterialData* materialData = nullptr;
    InstancedNodeBatch batch;
    InstancingDrawData drawData;
    bool fromNodes = true;
};

void RunInstancedFillJob(void* userData)
{
    InstancedFillJob* job = static_cast<InstancedFillJob*>(userData);
    const InstancingLayoutView layout{job->properties.data(), job->properties.size(), job->groupMask};
    if (job->fromNodes)
        FillInstancedPropertiesFromRenderNodes(layout, job->buffers, job->first, job->count, job->material, job->batch);
    else
        FillInstancedPropertiesFromArrays(layout, job->buffers, job->first, job->count, job->material, job->drawData);
    if (job->materialData != nullptr)
        job->materialData->Release();
    else if (job->material != nullptr)
        job->material->Release();
    REDER_DELETE(job, kMemTempJobAlloc);
}

InstancedFillJob* NewInstancedFillJob(const InstancingBatcher& batcher, const InstancedBufferBlocks& blocks, uint32_t first, int count,
                                      const ShaderPropertySheet* material, SharedMaterialData* materialData)
{
    InstancedFillJob* job = REDER_NEW(InstancedFillJob, kMemTempJobAlloc)();
    job->properties = batcher.GetProperties();
    job->groupMask = batcher.GetGroupMask();
    for (int i = 0; i < blocks.count; ++i)
        job->buffers[i] = static_cast<uint8_t*>(blocks.blocks[i]);
    job->first = first;
    job->count = count;
    job->material = const_cast<ShaderPropertySheet*>(material);
    job->materialData = materialData;
    if (materialData != nullptr)
        materialData->AddRef();
    else if (job->material != nullptr)
        job->material->AddRef();
    return job;
}

void UploadInstancedBlocks(GfxDevice& device, JobFence& fence, InstancedBufferBlocks& blocks)
{
    device.UpdateConstantBuffersScratch(fence, blocks.blocks, blocks.handles, blocks.sizes, blocks.count);
}

// The sheet form's batch loop: at most the batcher's maximum of instances per batch; fill gets the
// sized blocks, the first instance and the batch's count, draw the count.
template <class FillFunction, class DrawFunction>
void DrawInstancedBatches(GfxDevice& device, const InstancingBatcher& batcher, uint32_t n, dynamic_array<std::pair<int32_t, int32_t>>& bufferSizes,
                          FillFunction fill, DrawFunction draw)
{
    const uint32_t maxInstances = batcher.GetMaxInstances();
    for (uint32_t start = 0; start < n; start += maxInstances)
    {
        const uint32_t k = std::min(n - start, maxInstances);
        InstancedBufferBlocks blocks;
        batcher.SizeInstancedBuffers(device, blocks, bufferSizes, k);
        fill(blocks, start, k);
        draw(k);
    }
}
} // namespace

const InstancingCaps& GetInstancingCaps()
{
    return s_InstancingCaps;
}

void ComputeInstancingCaps(const GraphicsCaps& caps, int32_t renderer)
{
    s_InstancingCaps = InstancingCaps();
    if ((caps.shaderCaps & kShaderCapsInstancing) == 0)
        return;
    s_InstancingCaps.bits = kInstancingSupported;
    s_InstancingCaps.maxConstantBufferSize = uint32_t(std::clamp(caps.maxConstantBufferSize, 0, 65536));
    static const int32_t kRuntimeSizedRenderers[] = {2, 11, 13, 14, 16, 17, 18, 21, 22, 23};
    if (s_InstancingCaps.maxConstantBufferSize == 0 || std::find(std::begin(kRuntimeSizedRenderers), std::end(kRuntimeSizedRenderers), renderer) == std::end(kRuntimeSizedRenderers))
        return;
    s_InstancingCaps.bits |= kInstancingRuntimeSized;
    if (renderer == 16 || renderer == 21 || renderer == 22)
        s_InstancingCaps.bits |= kInstancingExactSizes;
    else if (renderer == 11 || renderer == 17)
    {
        s_InstancingCaps.bits |= kInstancingFixedLimit;
        s_InstancingCaps.instanceLimit = InstancingLimitForGLES(caps);
    }
}

bool IsInstancingSupported()
{
    return (s_InstancingCaps.bits & kInstancingSupported) != 0;
}

bool IsInstancingFixedLimit()
{
    const uint32_t both = kInstancingRuntimeSized | kInstancingFixedLimit;
    return (s_InstancingCaps.bits & both) == both;
}

void SetInstancingKeywords(uint64_t& keywordMask, int kind)
{
    keywordMask &= ~((uint64_t(1) << kInstancingOnKeyword) | (uint64_t(1) << kProceduralInstancingOnKeyword));
    if (kind == 1)
        keywordMask |= uint64_t(1) << kInstancingOnKeyword;
    else if (kind == 2)
        keywordMask |= uint64_t(1) << kProceduralInstancingOnKeyword;
}

void InstancingBatcher::Reset()
{
    m_RuntimeSized = (s_InstancingCaps.bits & kInstancingRuntimeSized) != 0;
    m_MaxInstances = kNoInstancedData;
    m_BuiltinMask = 0;
    m_GroupMask = 0;
    m_PropertyClasses.clear();
    m_Buffers.clear();
    m_LastProperty.clear();
    m_Properties.clear();
}

void InstancingBatcher::Build(const GpuProgramParameters* const* programs, int count)
{
    Reset();
    for (int p = 0; p < count; ++p)
    {
        if (programs[p] == nullptr)
            continue;
        for (const GpuProgramConstantBuffer& buffer : programs[p]->constantBuffers)
        {
            if (buffer.usage != 1)
                continue;
            ShaderPropertyName bufferName{buffer.name};
            if (!buffer.values.empty())
            {
                WarningString(FormatString("Instancing: CB '%s' has non-struct arrays. Ignoring.", bufferName.GetName()).c_str());
                continue;
            }
            if (buffer.structs.empty())
                continue;
            if (m_RuntimeSized && (buffer.structs.size() > 1 || buffer.structs[0].arraySize != 2))
                m_RuntimeSized = false;
            int bufferIndex = 0;
            while (size_t(bufferIndex) < m_Buffers.size() && m_Buffers[size_t(bufferIndex)] != std::make_pair(buffer.name, buffer.size))
                ++bufferIndex;
            if (size_t(bufferIndex) == m_Buffers.size())
                m_Buffers.push_back({buffer.name, buffer.size});
            for (const GpuProgramStructParam& array : buffer.structs)
            {
                if (array.arraySize <= 0)
                {
                    ShaderPropertyName arrayName{array.name};
                    WarningString(FormatString("Instancing: Ignore non-array property '%s' declared in CB '%s'.", arrayName.GetName(), bufferName.GetName()).c_str());
                    continue;
                }
                m_MaxInstances = std::min(m_MaxInstances, uint32_t(array.arraySize));
                for (const GpuProgramStructMember& member : array.members)
                {
                    const InstancedProperty* added = AddInstancedProperty(m_Properties, member.name, bufferIndex, member.dataType, member.rowCount,
                                                                          member.colCount, array.structSize, array.index + member.index);
                    if (added == nullptr)
                        continue;
                    if (added->builtinIndex < kBuiltinInstancedCount)
                        m_BuiltinMask |= 1u << added->builtinIndex;
                    else
                        m_PropertyClasses.push_back({added->name, added->Shape()});
                }
            }
        }
    }
    if (m_MaxInstances == kNoInstancedData)
        return;
    if (m_BuiltinMask != 0)
        FindInstancedPropertyGroups(m_Properties.data(), m_Properties.size(), m_GroupMask);

    m_LastProperty.resize_initialized(m_Buffers.size(), -1);
    for (size_t i = 0; i < m_Properties.size(); ++i)
    {
        const InstancedProperty& property = m_Properties[i];
        int32_t& last = m_LastProperty[property.bufferIndex];
        if (i == 0 || property.bufferIndex != m_Properties[i - 1].bufferIndex || last < 0 || m_Properties[size_t(last)].End() < property.End())
            last = int32_t(i);
    }

    if (m_RuntimeSized)
    {
        m_MaxInstances = s_InstancingCaps.instanceLimit;
        for (int32_t last : m_LastProperty)
        {
            if (last < 0)
                continue;
            const InstancedProperty& property = m_Properties[size_t(last)];
            const uint32_t room = s_InstancingCaps.maxConstantBufferSize > property.offset ? s_InstancingCaps.maxConstantBufferSize - property.offset : 0;
            m_MaxInstances = std::min(m_MaxInstances, property.stride != 0 ? room / property.stride : 0u);
        }
    }
    // Zero instances per draw would never finish a batch loop: draw without instancing instead.
    if (m_MaxInstances == 0)
        m_MaxInstances = kNoInstancedData;

    for (int p = 0; p < count; ++p)
    {
        if (programs[p] == nullptr)
            continue;
        // Plain parameters: values, textures and buffers; a property block's ones go to the draw.
        for (const GpuProgramValueParam& value : programs[p]->values)
            m_PropertyClasses.push_back({value.name, kPropertyClassUniform});
        for (const GpuProgramTextureParam& texture : programs[p]->textures)
            m_PropertyClasses.push_back({texture.name, kPropertyClassUniform});
        for (const GpuProgramBufferParam& buffer : programs[p]->buffers)
            m_PropertyClasses.push_back({buffer.name, kPropertyClassUniform});
        for (const GpuProgramConstantBuffer& buffer : programs[p]->constantBuffers)
        {
            if (buffer.usage == 1)
                continue;
            for (const GpuProgramValueParam& value : buffer.values)
                m_PropertyClasses.push_back({value.name, kPropertyClassUniform});
        }
    }
    std::stable_sort(m_PropertyClasses.begin(), m_PropertyClasses.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    auto unique = std::unique(m_PropertyClasses.begin(), m_PropertyClasses.end(), [](const auto& a, const auto& b) { return a.first == b.first; });
    m_PropertyClasses.erase(unique, m_PropertyClasses.end());
}

bool InstancingBatcher::IsSheetInstanceable(const ShaderPropertySheet& sheet) const
{
    const int32_t* kinds = sheet.GetKindBegin();
    if (kinds[kShaderPropTexture] != kinds[kShaderPropKindCount])
        return false;
    for (int kind = kShaderPropFloat; kind <= kShaderPropMatrix; ++kind)
    {
        for (int i = kinds[kind]; i < kinds[kind + 1]; ++i)
        {
            if (sheet.GetElementCount(i) != 1)
                return false;
            const int32_t name = sheet.GetName(i);
            auto found = std::lower_bound(m_PropertyClasses.begin(), m_PropertyClasses.end(), name, [](const auto& entry, int32_t n) { return entry.first < n; });
            if (found != m_PropertyClasses.end() && found->first == name && found->second != kind)
                return false;   // a plain uniform (class 3) never matches a sheet kind
        }
    }
    return true;
}

int InstancingBatcher::GetEntriesPerInstance() const
{
    int entries = 1;
    if (m_BuiltinMask & 0x7F0u)
        entries += 7;
    if (m_BuiltinMask & (1u << 11))
        entries += 1;
    if (m_BuiltinMask & ((1u << 12) | (1u << 13)))
        entries += 2;
    return entries;
}

void InstancingBatcher::SizeInstancedBuffers(GfxDevice& device, InstancedBufferBlocks& out, dynamic_array<std::pair<int32_t, int32_t>>& bufferSizes,
                                             uint32_t n) const
{
    dynamic_array<std::pair<int32_t, int32_t>> old(bufferSizes);
    uint32_t m = n;
    if (m_RuntimeSized && (s_InstancingCaps.bits & kInstancingFixedLimit))
        m = std::min(m_MaxInstances, (n + 31) / 32 * 32);
    out.count = int32_t(std::min<size_t>(m_Buffers.size(), 8));
    size_t neededSizes[8] = {};
    for (int b = 0; b < out.count; ++b)
    {
        const int32_t last = m_LastProperty[size_t(b)];
        const InstancedProperty* property = last >= 0 ? &m_Properties[size_t(last)] : nullptr;
        auto sizeFor = [&](uint32_t instances) -> uint32_t {
            return property == nullptr ? 0u : (instances - 1) * property->stride + property->End();
        };
        neededSizes[b] = sizeFor(n);
        out.sizes[b] = int32_t(neededSizes[b]);
        if (m_RuntimeSized)
            bufferSizes[size_t(b)].second = int32_t((s_InstancingCaps.bits & kInstancingExactSizes) ? sizeFor(n) : (sizeFor(m) + 2047) / 2048 * 2048);
        out.handles[b] = InstancedBufferHandle(bufferSizes[size_t(b)].first, bufferSizes[size_t(b)].second);
    }
    if (m_RuntimeSized)
        RebindInstancedBuffers(device, old, bufferSizes, int(m));
    device.AllocConstantBufferScratch(out.blocks, neededSizes, out.count);
}

void DrawInstancedNodes(GfxDevice& device, const InstancingBatcher& batcher, const InstancedNodeDraw& draw)
{
    const int w = batcher.GetEntriesPerInstance();
    const uint32_t n = uint32_t(draw.entryCount / w);
    const uint32_t maxInstances = batcher.GetMaxInstances();
    if (n == 0 || !batcher.HasInstancedData())
        return;
    const RenderNode& firstNode = draw.nodes[draw.entries[0].words[0]];
    if ((batcher.GetBuiltinMask() & kInstancedMatrixBuiltins) == 0)
        device.SetWorldMatrixAndType(firstNode.worldMatrix, int(firstNode.transformType));
    else
        device.SetOddNegativeScale((firstNode.transformType & 4) != 0);

    struct InstancedBatch
    {
        uint32_t start, count, offset;
        bool needsSetup;
    };
    dynamic_array<InstancedBatch> batches{kMemTempAlloc};
    uint32_t blockUsed = 0;
    for (uint32_t i = 0; i < n; ++i)
    {
        const InstanceEntry& reference = draw.entries[size_t(i) * size_t(w)];
        const InstanceEntry* previous = i == 0 ? nullptr : &draw.entries[size_t(i - 1) * size_t(w)];
        const bool changed = previous == nullptr || reference.words[1] != previous->words[1] ||
                             GetNodeMaterialKey(draw.nodes[reference.words[0]], reference.words[1]) !=
                                 GetNodeMaterialKey(draw.nodes[previous->words[0]], previous->words[1]);
        if (changed || blockUsed == maxInstances)
        {
            if (blockUsed == maxInstances)
                blockUsed = 0;
            batches.push_back({i, 0, blockUsed, changed});
        }
        ++batches.back().count;
        ++blockUsed;
    }

    const InstancedNodeBatch nodeBatch{0, draw.entries, w, 1, (batcher.GetBuiltinMask() & 0x7F0u) ? 8 : 1,
                                       ((batcher.GetBuiltinMask() & 0x7F0u) ? 8 : 1) + ((batcher.GetBuiltinMask() & (1u << 11)) ? 1 : 0), draw.nodes};
    dynamic_array<std::pair<int32_t, int32_t>> bufferSizes(batcher.GetBuffers());
    ShaderPropertySheet sheet(kMemTempAlloc);
    static ShaderPropertyName s_BaseInstanceID;
    if (s_BaseInstanceID.index == -1)
        s_BaseInstanceID.Init("reder_BaseInstanceID");
    sheet.SetFloat(s_BaseInstanceID.index, 0.0f);
    bool drawing = false;
    DrawBuffersRange range;
    for (const InstancedBatch& batch : batches)
    {
        if (batch.offset == 0)
        {
            InstancedBufferBlocks blocks;
            const uint32_t k = std::min(maxInstances, n - batch.start);
            batcher.SizeInstancedBuffers(device, blocks, bufferSizes, k);
            InstancedFillJob* job = NewInstancedFillJob(batcher, blocks, 0, int(k), draw.material, draw.materialData);
            const InstanceEntry* firstEntry = draw.entries + size_t(batch.start) * size_t(w);
            job->entries.assign(firstEntry, firstEntry + size_t(k) * size_t(w));
            job->batch = nodeBatch;
            job->batch.entries = job->entries.data();
            JobFence fence;
            ScheduleJob(fence, RunInstancedFillJob, job);
            if (draw.queue != nullptr)
                draw.queue->AddPendingFence(fence);
            UploadInstancedBlocks(device, fence, blocks);
        }
        if (batch.needsSetup)
        {
            const InstanceEntry& reference = draw.entries[size_t(batch.start) * size_t(w)];
            drawing = draw.setup != nullptr && draw.setup(draw.setupData, draw.nodes[reference.words[0]], reference.words[1], range);
        }
        if (!drawing)
            continue;
        sheet.SetFloat(s_BaseInstanceID.index, float(batch.offset) + 0.5f);
        device.SetShaderPropertiesCopied(sheet);
        range.reserved0 = batch.count;
        range.reserved1 = batch.offset;
        device.DrawBuffers(draw.mesh.indexBuffer, draw.mesh.indexStride, draw.mesh.vertexBuffers, draw.mesh.strides, draw.mesh.bufferCount, &range, 1,
                           draw.mesh.declaration);
    }
    if (batcher.IsRuntimeSized())
        RebindInstancedBuffers(device, bufferSizes, batcher.GetBuffers(), 0);
}

void DrawInstancedFromSheet(GfxDevice& device, const InstancingBatcher& batcher, const InstancedSheetDraw& draw)
{
    device.SetOddNegativeScale(false);
    if (!draw.prepared || draw.sheet == nullptr || !batcher.HasInstancedData())
        return;
    const int32_t objectToWorld = BuiltinInstancedProperties[14].plainName.index;
    const int arrayIndex = draw.sheet->FindProperty(objectToWorld, kShaderPropMatrix);
    const uint32_t n = arrayIndex >= 0 ? uint32_t(draw.sheet->GetElementCount(arrayIndex)) : 0;

    // The per-draw sheet: the base instance and every property the pass reads as a plain uniform.
    ShaderPropertySheet sheet(kMemTempAlloc);
    static ShaderPropertyName s_BaseInstanceID;
    if (s_BaseInstanceID.index == -1)
        s_BaseInstanceID.Init("reder_BaseInstanceID");
    sheet.SetFloat(s_BaseInstanceID.index, 0.0f);
    const auto& classes = batcher.GetPropertyClasses();
    const int32_t* kinds = draw.sheet->GetKindBegin();
    for (int kind = 0; kind < kShaderPropKindCount; ++kind)
    {
        for (int i = kinds[kind]; i < kinds[kind + 1]; ++i)
        {
            const int32_t name = draw.sheet->GetName(i);
            auto found = std::lower_bound(classes.begin(), classes.end(), name, [](const auto& entry, int32_t v) { return entry.first < v; });
            if (found == classes.end() || found->first != name || found->second != kPropertyClassUniform)
                continue;
            if (kind <= kShaderPropMatrix)
                sheet.SetArray(name, kind, draw.sheet->GetValueAddress(i), uint64_t(draw.sheet->GetElementCount(i)));
            else if (kind == kShaderPropTexture)
                sheet.SetTextureEntry(name, draw.sheet->GetTextureEntryAtOffset(int(ShaderDescOffset(draw.sheet->GetDescriptor(i)))));
            else
                sheet.SetBuffer(name, *reinterpret_cast<const int32_t*>(draw.sheet->GetValueAddress(i)));
        }
    }
    device.SetShaderPropertiesCopied(sheet);

    InstancingDrawData data;
    SetInstancingDrawData(data, const_cast<ShaderPropertySheet*>(draw.sheet), nullptr, nullptr, nullptr, -1);
    dynamic_array<std::pair<int32_t, int32_t>> bufferSizes(batcher.GetBuffers());
    auto fill = [&](InstancedBufferBlocks& blocks, uint32_t start, uint32_t k) {
        InstancedFillJob* job = NewInstancedFillJob(batcher, blocks, start, int(k), draw.material, draw.materialData);
        job->fromNodes = false;
        job->drawData = data;
        JobFence fence;
        ScheduleJob(fence, RunInstancedFillJob, job);
        UploadInstancedBlocks(device, fence, blocks);
    };
    auto drawBatch = [&](uint32_t k) {
        DrawBuffersRange range = draw.range;
        range.reserved0 = k;
        range.reserved1 = 0;
        device.DrawBuffers(draw.mesh.indexBuffer, draw.mesh.indexStride, draw.mesh.vertexBuffers, draw.mesh.strides, draw.mesh.bufferCount, &range, 1,
                           draw.mesh.declaration);
    };
    DrawInstancedBatches(device, batcher, n, bufferSizes, fill, drawBatch);
    if (batcher.IsRuntimeSized())
        RebindInstancedBuffers(device, bufferSizes, batcher.GetBuffers(), 0);
}

bool BindSingleInstance(GfxDevice& device, const InstancingBatcher& batcher, dynamic_array<std::pair<int32_t, int32_t>>& bufferSizes)
{
    if (!batcher.IsRuntimeSized() || !batcher.HasInstancedData())
        return false;
    InstancedBufferBlocks blocks;
    batcher.SizeInstancedBuffers(device, blocks, bufferSizes, batcher.GetMaxInstances());
    // Instances past the first read zeros rather than what the scratch memory held.
    for (int i = 0; i < blocks.count; ++i)
        std::memset(blocks.blocks[i], 0, size_t(blocks.sizes[i]));
    ShaderPropertySheet empty(kMemTempAlloc);
    InstancingDrawData data;
    SetInstancingDrawData(data, &empty, nullptr, nullptr, nullptr, -1);
    data.noBlockMask = (1u << 2) | (1u << 12);
    uint8_t* buffers[8] = {};
    for (int i = 0; i < blocks.count; ++i)
        buffers[i] = static_cast<uint8_t*>(blocks.blocks[i]);
    FillInstancedPropertiesFromArrays(batcher.GetLayoutView(), buffers, 0, 1, &empty, data);
    JobFence none;
    UploadInstancedBlocks(device, none, blocks);
    // The draw data's reference on the stack sheet goes before the sheet does.
    InitInstancingDrawData(data);
    return true;
}
