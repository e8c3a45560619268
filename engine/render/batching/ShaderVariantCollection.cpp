#include "engine/render/batching/ShaderVariantCollection.h"
#include <cstring>
#include "engine/gfx/DynamicVBO.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/objects/Serialize.h"
#include "engine/render/batching/InstancingBatcher.h"
#include "engine/render/mesh/MeshVertexFormat.h"
#include "engine/serialize/TransferImplement.h"
#include "engine/shaders/GpuProgramParameters.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderLabPass.h"
#include "engine/shaders/ShaderLabShader.h"
#include "engine/shaders/ShaderLabSubProgram.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/shaders/ShaderPropertySheet.h"

REDER_IMPLEMENT_CLASS(ShaderVariantCollection, "ShaderVariantCollection", "", 200, kTypeConcrete)
REDER_IMPLEMENT_TRANSFER(ShaderVariantCollection)

namespace
{
constexpr int kWarmUpVertexStride = 60;   // the first six channels
constexpr uint32_t kWarmUpChannelMask = 63;
constexpr int kMaxWarmUpPassType = 14;

int32_t ApplyPassForWarmUp(ShaderLabPass& pass, Shader* shader, ShaderLabShader& runtime, ShaderPassContext& context, ShaderLabSubProgram* out[6])
{
    ShaderPropertySheet empty(kMemTempAlloc);
    const ShaderPropertySheet& material = runtime.defaultProperties != nullptr ? *runtime.defaultProperties : empty;
    return pass.Apply(0, material, context, shader, out);
}

struct StoredVariantInfo
{
    ShaderVariantCollection::VariantInfo& info;
    static const char* GetTypeString() { return "VariantInfo"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        core::string text;
        if constexpr (TransferFunction::kIsWriting)
            text = info.keywords.ToString();
        const bool present = TransferString(transfer, text, "keywords");
        if constexpr (TransferFunction::kIsReading)
        {
            if (present)
                info.keywords.EnableKeywordsFromString(text.c_str());
        }
        transfer.Transfer(info.passType, "passType");
    }
};

struct StoredShaderInfo
{
    ShaderVariantCollection::ShaderInfo& info;
    static const char* GetTypeString() { return "ShaderInfo"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        int32_t count = int32_t(info.variants.size());
        if (!transfer.BeginArray("variants", "set", count))
            return;
        if constexpr (TransferFunction::kIsReading)
        {
            info.variants.clear();
            if (IsStoredCountPlausible(transfer, count, 8, "variants"))
                info.variants.resize(size_t(count));
        }
        if constexpr (TransferFunction::kIsBuildingTypeTree)
        {
            ShaderVariantCollection::VariantInfo variant;
            StoredVariantInfo stored{variant};
            transfer.Transfer(stored, "data");
        }
        else
        {
            for (ShaderVariantCollection::VariantInfo& variant : info.variants)
            {
                StoredVariantInfo stored{variant};
                transfer.Transfer(stored, "data");
            }
        }
        transfer.EndArray();
    }
};

struct StoredShaderEntry
{
    PPtr<Shader> first;
    ShaderVariantCollection::ShaderInfo second;
    static const char* GetTypeString() { return "pair"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        StoredShaderInfo stored{second};
        transfer.Transfer(stored, "second");
    }
};

struct StoredShaderMap
{
    std::map<InstanceID, ShaderVariantCollection::ShaderInfo>& shaders;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        int32_t count = int32_t(shaders.size());
        if (!transfer.BeginArray("m_Shaders", "map", count))
            return;
        if constexpr (TransferFunction::kIsReading)
        {
            shaders.clear();
            if (IsStoredCountPlausible(transfer, count, 20, "m_Shaders"))
            {
                for (int32_t i = 0; i < count; ++i)
                {
                    StoredShaderEntry entry;
                    transfer.Transfer(entry, "data");
                    shaders.emplace(entry.first.GetInstanceID(), std::move(entry.second));   // a repeated shader keeps its first entry
                }
            }
        }
        else if constexpr (TransferFunction::kIsBuildingTypeTree)
        {
            StoredShaderEntry entry;
            transfer.Transfer(entry, "data");
        }
        else if constexpr (TransferFunction::kIsWriting)
        {
            for (auto& stored : shaders)
            {
                StoredShaderEntry entry{PPtr<Shader>::FromInstanceID(stored.first), stored.second};
                transfer.Transfer(entry, "data");
            }
        }
        else
        {
            std::map<InstanceID, ShaderVariantCollection::ShaderInfo> remapped;
            for (auto& stored : shaders)
            {
                StoredShaderEntry entry{PPtr<Shader>::FromInstanceID(stored.first), stored.second};
                transfer.Transfer(entry, "data");
                remapped.emplace(entry.first.GetInstanceID(), std::move(entry.second));
            }
            shaders.swap(remapped);
        }
        transfer.EndArray();
    }
};

// The dummy triangle, drawn once per instance count the instanced variant may be asked for.
void DrawWarmUpTriangle(GfxDevice& device, ShaderLabPass& pass, const ShaderKeywordSet& keywords, ShaderLabSubProgram* const* programs,
                        VertexDeclaration* declaration)
{
    DynamicVBO& vbo = device.GetDynamicVBO();
    static const ShaderKeyword kInstancingOn = GetOrCreateShaderKeyword("INSTANCING_ON");
    if (!keywords.IsEnabled(kInstancingOn) || !pass.hasInstancingVariant)
    {
        vbo.DrawCommittedChunk(declaration);
        return;
    }
    const GpuProgramParameters* parameters[6] = {};
    for (int stage = 0; stage < 6; ++stage)
        parameters[stage] = programs[stage] != nullptr ? &programs[stage]->GetParameters() : nullptr;
    InstancingBatcher batcher;
    batcher.Build(parameters, 6);
    if (!batcher.HasInstancedData())
        return;
    // The buffers, sized once for the most instances, serve every count; the count itself goes
    // through the per-draw instancing set-up.
    const uint32_t limit = batcher.GetMaxInstances();
    dynamic_array<std::pair<int32_t, int32_t>> sizes(batcher.GetBuffers());
    BindSingleInstance(device, batcher, sizes);
    auto drawWith = [&](uint32_t instances) {
        device.SetInstancingState(nullptr, nullptr, nullptr, 0, int(instances));
        vbo.DrawCommittedChunk(declaration);
    };
    if (IsInstancingFixedLimit())
    {
        for (uint64_t k = 32; k < uint64_t(limit) + 32; k += 32)
            drawWith(uint32_t(std::min<uint64_t>(limit, k)));
    }
    else
    {
        drawWith(32);
    }
    device.SetInstancingState(nullptr, nullptr, nullptr, 0, 0);
    if (batcher.IsRuntimeSized())
    {
        dynamic_array<std::pair<int32_t, int32_t>> declared(batcher.GetBuffers());
        ConstantBufferHandle from[8], to[8];
        const int count = int(std::min<size_t>(declared.size(), 8));
        for (int i = 0; i < count; ++i)
        {
            from[i].object = reinterpret_cast<void*>(uintptr_t((uint64_t(uint32_t(sizes[size_t(i)].second)) << 32) | uint32_t(sizes[size_t(i)].first)));
            to[i].object = reinterpret_cast<void*>(uintptr_t((uint64_t(uint32_t(declared[size_t(i)].second)) << 32) | uint32_t(declared[size_t(i)].first)));
        }
        device.ChangeConstantBuffers(from, to, count, 0);
    }
}

// Position, normal, tangent, colour and two texture coordinates: 60 bytes a vertex.
StaticVertexFormat s_WarmUpVertexFormat(kWarmUpChannelMask);
} // namespace

void WarmUpShaderVariants(GfxDevice& device, Shader* shader, ShaderLabShader& runtime, const std::vector<ShaderVariantCollection::VariantInfo>& variants,
                          ShaderPassContext& context)
{
    MeshVertexFormat* format = s_WarmUpVertexFormat.GetVertexFormat();
    for (const ShaderVariantCollection::VariantInfo& variant : variants)
    {
        if (variant.passType < 0 || variant.passType > kMaxWarmUpPassType)
            continue;
        for (ShaderLabSubShader* subShader : runtime.subShaders)
        {
            if (subShader->lod > GetGlobalMaximumLOD())
                continue;
            for (ShaderLabPass* pass : subShader->passes)
            {
                if (pass->GetKind() != kShaderLabPassNormal || pass->GetPassType() != variant.passType)
                    continue;
                context.keywords = variant.keywords;
                ShaderLabSubProgram* programs[6] = {};
                const int32_t channels = ApplyPassForWarmUp(*pass, shader, runtime, context, programs);
                if (channels == -1)
                    continue;
                VertexDeclaration* declaration = format->GetVertexDeclaration(device, uint32_t(channels), nullptr);
                DrawWarmUpTriangle(device, *pass, variant.keywords, programs, declaration);
            }
        }
    }
}

template<class TransferFunction>
void ShaderVariantCollection::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    StoredShaderMap stored{m_Shaders};
    stored.Transfer(transfer);
}

void ShaderVariantCollection::WarmUp()
{
    if (m_IsWarmedUp)
        return;
    m_IsWarmedUp = true;
    if (m_Shaders.empty())
        return;
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    const bool beganFrame = !device->IsInsideFrame();
    if (beganFrame)
        device->BeginFrame();
    // The null proxy has no device behind it to warm.
    if (device->IsValidState() && device->GetRenderer() != kGfxRendererNull)
    {
        DynamicVBO& vbo = device->GetDynamicVBO();
        void* vertices = nullptr;
        void* indices = nullptr;
        if (vbo.AcquireChunk(kWarmUpVertexStride, 3, 0, 0, 1, &vertices, &indices))
        {
            std::memset(vertices, 0, 3 * kWarmUpVertexStride);
            vbo.CommitChunk(3, 0);
            const Matrix4x4f world = device->GetWorldMatrix(), view = device->GetViewMatrix(), projection = device->GetProjectionMatrix();
            Matrix4x4f ortho;
            ortho.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
            device->SetProjectionMatrix(ortho);
            device->SetViewMatrix(Matrix4x4f());
            ShaderPassContext context;
            if (const ShaderPassContext* global = GetGlobalShaderPassContext())
                context.CopyFrom(*global);
            for (const auto& [shaderID, info] : m_Shaders)
            {
                Shader* shader = PPtr<Shader>::FromInstanceID(shaderID).Resolve();
                if (ShaderLabShader* runtime = shader != nullptr ? shader->GetShaderLabShader() : nullptr)
                    WarmUpShaderVariants(*device, shader, *runtime, info.variants, context);
            }
            device->SetProjectionMatrix(projection);
            device->SetViewMatrix(view);
            device->SetWorldMatrix(world);
        }
    }
    if (beganFrame)
        device->EndFrame();
}

void WarmUpShaderVariantCollections(const std::vector<PPtr<ShaderVariantCollection>>& collections)
{
    for (const PPtr<ShaderVariantCollection>& reference : collections)
        if (ShaderVariantCollection* collection = reference.Resolve())
            collection->WarmUp();
}
