#include "engine/textures/TextureStreaming.h"
#include <algorithm>
#include <cfloat>
#include <cmath>
#include "engine/core/jobs/JobQueue.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/image/TextureFormat.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/player/PlayerModuleHooks.h"
#include "engine/player/QualitySettings.h"
#include "engine/textures/AsyncUploadManager.h"
#include "engine/textures/Texture2D.h"

namespace
{
constexpr uint8_t kStreamingNoForcedMip = 255;
constexpr uint8_t kStreamingNoMipWanted = 127;
constexpr uint8_t kStreamingMipMask = 0x7F;
constexpr uint8_t kStreamingReferencedBit = 0x80;
constexpr uint32_t kStreamingRebuildBit = 1u << 30;
constexpr uint32_t kStreamingActiveBit = 1u << 31;
constexpr float kStreamingRendererCompactThreshold = 0.2f;
constexpr float kStreamingUpdateCompactThreshold = 0.1f;
constexpr float kStreamingResultsShrinkThreshold = 0.1f;
constexpr size_t kStreamingResultsMinimumCapacity = 100;

TextureStreamingRendererAccess s_StreamingRendererAccess;
TextureStreamingManager* s_TextureStreamingManager = nullptr;

// Streamed data is read from the level on; a texture that keeps its pixels uploads them again.
bool DefaultStreamingRequestMip(Texture2D& texture, int mip)
{
    if (!texture.GetStreamData().path.empty())
        return texture.BeginStreamedLevelRead(mip);
    return texture.UploadStreamedMip(mip);
}

bool DefaultStreamingMipLoaded(Texture2D& texture, int)
{
    return GetAsyncUploadManager().IsUploadComplete(texture.GetUploadFence());
}

void RunStreamingJob(void* data)
{
    TextureStreamingManager::RunJob(static_cast<TextureStreamingManager::JobData*>(data));
}

const TextureStreamingTextureOps s_DefaultStreamingTextureOps = {&DefaultStreamingRequestMip, &DefaultStreamingMipLoaded};
const TextureStreamingTextureOps* s_StreamingTextureOps = &s_DefaultStreamingTextureOps;

uint64_t StreamingImageSize(int32_t width, int32_t height, int32_t format)
{
    return ComputeTextureFormatImageSize(width, height, format);
}

// Memory of a texture whose top level is mip; levels past the table's 9 count nothing.
int64_t StreamingMipSize(const TextureStreamingTexture& t, int mip)
{
    if (mip < 0)
        mip = 0;
    return mip >= kTextureStreamingMipLevels ? 0 : t.sizes[mip];
}

bool IsValidStreamingRecord(const TextureStreamingTable& table, size_t index)
{
    return table.GetValidFlags()[index] != 0;
}

float StreamingSqrDistance(const Vector3f& point, const AABB& bounds)
{
    const Vector3f lo = bounds.CalculateMin();
    const Vector3f hi = bounds.CalculateMax();
    float sum = 0.0f;
    const float p[3] = {point.x, point.y, point.z};
    const float a[3] = {lo.x, lo.y, lo.z};
    const float b[3] = {hi.x, hi.y, hi.z};
    for (int i = 0; i < 3; ++i)
    {
        const float d = p[i] < a[i] ? a[i] - p[i] : (p[i] > b[i] ? p[i] - b[i] : 0.0f);
        sum += d * d;
    }
    return sum;
}

float StreamingColumnLength(const Matrix4x4f& m, int column)
{
    const float x = m.Get(0, column), y = m.Get(1, column), z = m.Get(2, column);
    return std::sqrt(x * x + y * y + z * z);
}

void ReduceStreamingToBudget(TextureStreamingManager::JobData& job, int64_t& total)
{
    const TextureStreamingTable& table = *job.table;
    TextureStreamingResultTable& results = *job.results;
    const auto& textures = table.GetTextures();
    int level = 127;
    for (size_t i = 0; i < textures.size(); ++i)
        if (IsValidStreamingRecord(table, i))
            level = std::min<int>(level, textures[i].mipOffset);

    while (total > job.budget)
    {
        bool skipped = false, changed = false, withinBudget = false;
        for (size_t n = results.loadOrder.size(); n-- > 0 && !withinBudget;)
        {
            const int32_t index = results.loadOrder[n];
            TextureStreamingTextureResult& result = results.textureResults[size_t(index)];
            if (!IsValidStreamingRecord(table, size_t(index)) || result.keptMip > 7)
                continue;
            const TextureStreamingTexture& t = textures[size_t(index)];
            if (t.mipOffset > level)
            {
                skipped = true;
                continue;
            }
            if (result.keptMip >= job.maximumReduction)
                continue;
            total += StreamingMipSize(t, result.keptMip + 1) - StreamingMipSize(t, result.keptMip);
            ++result.keptMip;
            changed = true;
            withinBudget = total <= job.budget;
        }
        if (!skipped && !changed)
            break;
        ++level;
    }
}

void KeepStreamingRequestsWithinBudget(TextureStreamingManager::JobData& job, int64_t& total)
{
    const TextureStreamingTable& table = *job.table;
    TextureStreamingResultTable& results = *job.results;
    for (int32_t index : results.loadOrder)
    {
        if (!IsValidStreamingRecord(table, size_t(index)))
            continue;
        const TextureStreamingTexture& t = table.GetTextures()[size_t(index)];
        TextureStreamingTextureResult& result = results.textureResults[size_t(index)];
        const int requested = t.requested & kStreamingMipMask;
        if (requested == kStreamingNoMipWanted || requested >= result.keptMip)
            continue;
        const int64_t difference = StreamingMipSize(t, requested) - StreamingMipSize(t, result.keptMip);
        if (total + difference > job.budget)
            break;
        total += difference;
        result.keptMip = uint8_t(requested);
    }
}

void ChooseStreamingActions(TextureStreamingManager::JobData& job)
{
    const TextureStreamingTable& table = *job.table;
    TextureStreamingResultTable& results = *job.results;
    const auto& textures = table.GetTextures();
    const size_t limit = std::min(textures.size(), results.actions.size());

    int64_t inFlight = 0;
    for (size_t i = 0; i < textures.size(); ++i)
    {
        const TextureStreamingTexture& t = textures[i];
        if (IsValidStreamingRecord(table, i) && (t.requested & kStreamingMipMask) != (t.loaded & kStreamingMipMask))
            inFlight += StreamingMipSize(t, t.requested & kStreamingMipMask) - StreamingMipSize(t, t.loaded & kStreamingMipMask);
    }
    int64_t freeMemory = job.budget - job.currentMemory - inFlight;

    auto isCandidate = [&](int32_t index, bool drop) {
        if (!IsValidStreamingRecord(table, size_t(index)))
            return false;
        const TextureStreamingTexture& t = textures[size_t(index)];
        const int loaded = t.loaded & kStreamingMipMask;
        if ((t.requested & kStreamingMipMask) != loaded)
            return false;
        const int kept = results.textureResults[size_t(index)].keptMip;
        return drop ? kept > loaded : kept < loaded;
    };

    const int64_t count = int64_t(results.loadOrder.size());
    int64_t loadCursor = 0, dropCursor = count - 1;
    size_t actions = 0;
    while (actions < limit)
    {
        while (loadCursor < count && !isCandidate(results.loadOrder[size_t(loadCursor)], false))
            ++loadCursor;
        while (dropCursor >= 0 && !isCandidate(results.loadOrder[size_t(dropCursor)], true))
            --dropCursor;
        const bool hasLoad = loadCursor < count;
        const bool hasDrop = dropCursor >= 0;
        int64_t loadCost = 0;
        if (hasLoad)
        {
            const int32_t index = results.loadOrder[size_t(loadCursor)];
            const TextureStreamingTexture& t = textures[size_t(index)];
            loadCost = StreamingMipSize(t, results.textureResults[size_t(index)].keptMip) - StreamingMipSize(t, t.loaded & kStreamingMipMask);
        }
        if (!hasLoad || (hasDrop && loadCost > freeMemory))
        {
            if (!hasDrop)
                break;
            const int32_t index = results.loadOrder[size_t(dropCursor--)];
            const TextureStreamingTexture& t = textures[size_t(index)];
            freeMemory += StreamingMipSize(t, t.loaded & kStreamingMipMask) - StreamingMipSize(t, results.textureResults[size_t(index)].keptMip);
            results.actions[actions++] = index;
        }
        else
        {
            results.actions[actions++] = results.loadOrder[size_t(loadCursor++)];
            freeMemory -= loadCost;
        }
    }
    results.actionCount = int32_t(actions);
}
}

void TextureStreamingReferenceBuilder::Add(Texture* texture, float uvMetric, const Matrix4x4f& localToWorld, float scaleX, float scaleY)
{
    const int32_t record = m_Manager.FindStreamedRecord(texture);
    if (record < 0)
        return;
    const float scale = scaleX * scaleY;
    float density = 1.0f;
    if (scale > 1e-6f)
    {
        density = uvMetric * StreamingColumnLength(localToWorld, 0) * StreamingColumnLength(localToWorld, 1) * StreamingColumnLength(localToWorld, 2) / scale;
        if (!(density >= 1e-6f))
            density = 1.0f;
    }
    m_References.push_back({record, density});
    TextureStreamingTexture& t = m_Manager.EditTable().GetTextures()[size_t(record)];
    t.loaded |= kStreamingReferencedBit;
}

TextureStreamingManager::TextureStreamingManager() : m_Table(TextureStreamingTable::Create()), m_Results(TextureStreamingResultTable::Create())
{
    SetTextureStreamingImageSizeFunction(&StreamingImageSize);
}

TextureStreamingManager::~TextureStreamingManager()
{
    WaitForJob();
    if (m_Job.results != nullptr)
        m_Job.results->Release();
    for (Texture2D* texture : m_Textures)
        if (texture != nullptr)
            texture->SetStreamingSlot(-1);
    for (Texture2D* texture : m_NonStreamed)
        texture->SetStreamingSlot(-1);
    if (s_StreamingRendererAccess.slot != nullptr)
        for (void* renderer : m_Renderers)
            *s_StreamingRendererAccess.slot(renderer) = -1;
    m_Table->Release();
    m_Results->Release();
}

TextureStreamingManager::Settings TextureStreamingManager::GetSettings() const
{
    Settings settings{2, 1024, true};
    if (const QualitySettings* quality = FindQualitySettings();
        quality != nullptr && quality->GetLevelCount() > 0)
    {
        const QualitySetting& level = quality->GetCurrent();
        settings = {level.streamingMipmapsMaxLevelReduction, level.streamingMipmapsMaxFileIORequests, level.streamingMipmapsAddAllCameras};
    }
    settings.maximumLevelReduction = std::clamp(settings.maximumLevelReduction, 0, int(kStreamingNoMipWanted));
    settings.maxFileIORequests = std::max(settings.maxFileIORequests, 0);
    return settings;
}

TextureStreamingTable& TextureStreamingManager::EditTable()
{
    m_Table = m_Table->MakeUnique();
    return *m_Table;
}

int32_t TextureStreamingManager::FindStreamedRecord(const Texture* texture) const
{
    const Texture2D* texture2D = dynamic_cast<const Texture2D*>(texture);
    if (texture2D == nullptr)
        return -1;
    const int32_t slot = texture2D->GetStreamingSlot();
    if (slot < 0 || size_t(slot) >= m_Textures.size() || m_Textures[size_t(slot)] != texture2D)
        return -1;
    return slot;
}

bool TextureStreamingManager::IsSupported() const
{
    return GetGraphicsCaps().hasMipStreaming;
}

bool TextureStreamingManager::IsRunning() const
{
    return IsSupported() && m_Active && m_Budget != 0 && !m_Paused;
}

int TextureStreamingManager::GetMaximumReduction() const
{
    return std::max(GetSettings().maximumLevelReduction, GetGlobalMipSkip());
}

void TextureStreamingManager::WaitForJob()
{
    if (!m_JobScheduled)
        return;
    SyncFence(m_JobFence);
    m_JobScheduled = false;
}

void TextureStreamingManager::SetActive(bool active)
{
    if (active == m_Active)
        return;
    m_Active = active;
    ApplyActivation();
    if (active)
        m_Initialized = true;
    else
    {
        Reset();
        m_NeedsReset = true;
        m_Dirty = true;
    }
}

void TextureStreamingManager::SetMemoryBudget(float megabytes)
{
    const int64_t bytes = int64_t(double(megabytes) * 1024.0 * 1024.0);
    if (bytes != m_Budget)
    {
        m_Budget = bytes;
        m_Dirty = true;
    }
    if (bytes == 0)
    {
        Reset();
        m_NeedsReset = true;
    }
}

void TextureStreamingManager::SetRenderersPerFrame(int count)
{
    if (IsSupported() && m_Active && count > 0)
        m_RenderersPerFrame = count;
}

void TextureStreamingManager::ApplyActivation()
{
    if (IsSupported() && m_Active)
    {
        if (!m_Initialized)
        {
            m_Initialized = true;
            dynamic_array<Object*> textures(kMemTempAlloc);
            CollectObjectsOfType(TypeOf<Texture2D>(), textures, true);
            for (Object* object : textures)
                AddTexture(*static_cast<Texture2D*>(object));
        }
        if (s_StreamingRendererAccess.collectSceneRenderers != nullptr)
        {
            std::vector<void*> renderers;
            s_StreamingRendererAccess.collectSceneRenderers(renderers);
            for (void* renderer : renderers)
                AddRenderer(renderer);
        }
        return;
    }
    WaitForJob();
    m_Results = m_Results->MakeUnique();
    m_Results->Resize(0, 0);
}

void TextureStreamingManager::AddTexture(Texture2D& texture)
{
    if (!m_Initialized || texture.GetStreamingSlot() != -1)
        return;
    const bool streamed = texture.GetStreamingMipmaps() && texture.GetMipLevelCount() > 1 && texture.GetPixelData() != nullptr;
    if (streamed)
    {
        const int start = IsRunning() ? GetMaximumReduction() : 0;
        const int32_t record = EditTable().AddTexture(texture.GetDataWidth(), texture.GetDataHeight(), texture.GetTextureFormat(), kStreamingNoForcedMip,
                                                      texture.GetStreamingMipmapsPriority(), uint8_t(start));
        if (size_t(record) >= m_Textures.size())
        {
            m_Textures.resize(size_t(record) + 1, nullptr);
            m_DesiredMips.resize(size_t(record) + 1, 0);
            m_KeptMips.resize(size_t(record) + 1, 0);
        }
        m_Textures[size_t(record)] = &texture;
        m_DesiredMips[size_t(record)] = m_KeptMips[size_t(record)] = uint8_t(start);
        ++m_TextureCount;
        texture.SetStreamingSlot(record);
    }
    else
    {
        texture.SetStreamingSlot(int32_t(m_NonStreamed.size()));
        m_NonStreamed.push_back(&texture);
        m_NonStreamedSizes.push_back(texture.GetRuntimeMemorySize());
        m_Stats.nonStreamedMemory += m_NonStreamedSizes.back();
    }
    m_Dirty = true;
}

bool TextureStreamingManager::RemoveTexture(Texture2D& texture)
{
    const int32_t slot = texture.GetStreamingSlot();
    if (slot < 0)
        return false;
    if (FindStreamedRecord(&texture) == slot)
    {
        const TextureStreamingTexture& record = m_Table->GetTextures()[size_t(slot)];
        if ((record.requested & kStreamingMipMask) != (record.loaded & kStreamingMipMask))
            m_InFlight = std::max(m_InFlight - 1, 0);
        EditTable().RemoveTexture(slot);
        m_Textures[size_t(slot)] = nullptr;
        --m_TextureCount;
    }
    else if (size_t(slot) < m_NonStreamed.size() && m_NonStreamed[size_t(slot)] == &texture)
    {
        m_Stats.nonStreamedMemory -= m_NonStreamedSizes[size_t(slot)];
        m_NonStreamed[size_t(slot)] = m_NonStreamed.back();
        m_NonStreamedSizes[size_t(slot)] = m_NonStreamedSizes.back();
        m_NonStreamed[size_t(slot)]->SetStreamingSlot(slot);
        m_NonStreamed.pop_back();
        m_NonStreamedSizes.pop_back();
    }
    else
        return false;
    texture.SetStreamingSlot(-1);
    m_Dirty = true;
    return true;
}

void TextureStreamingManager::AddRenderer(void* renderer)
{
    if (!m_Initialized || s_StreamingRendererAccess.slot == nullptr)
        return;
    if (m_Table->NeedsCompaction(kStreamingRendererCompactThreshold))
    {
        TextureStreamingTable* compacted = m_Table->CloneCompacted();
        m_Table->Release();
        m_Table = compacted;
    }
    int32_t& slot = *s_StreamingRendererAccess.slot(renderer);
    if (slot == -1)
    {
        slot = EditTable().AddRenderer();
        m_Renderers.push_back(renderer);
    }
    UpdateRendererActiveBits(slot, false);
}

bool TextureStreamingManager::RemoveRenderer(void* renderer)
{
    if (s_StreamingRendererAccess.slot == nullptr)
        return false;
    int32_t& slot = *s_StreamingRendererAccess.slot(renderer);
    if (slot < 0 || size_t(slot) >= m_Renderers.size() || m_Renderers[size_t(slot)] != renderer)
        return false;
    EditTable().RemoveRenderer(slot);
    void* last = m_Renderers.back();
    m_Renderers[size_t(slot)] = last;
    m_Renderers.pop_back();
    if (last != renderer)
        *s_StreamingRendererAccess.slot(last) = slot;
    slot = -1;
    return true;
}

void TextureStreamingManager::OnMaterialTextureChanged(InstanceID owner)
{
    if (owner == 0 || s_StreamingRendererAccess.resolve == nullptr || s_StreamingRendererAccess.slot == nullptr)
        return;
    void* ownerRenderer = s_StreamingRendererAccess.resolve(owner);
    if (ownerRenderer == nullptr)
        return;
    const int32_t slot = *s_StreamingRendererAccess.slot(ownerRenderer);
    if (slot < 0 || size_t(slot) >= m_Renderers.size() || m_Renderers[size_t(slot)] != ownerRenderer)
        return;
    EditTable().FreeRendererTextures(slot);
    UpdateRendererActiveBits(slot, true);
}

void TextureStreamingManager::UpdateRendererActiveBits(int32_t record, bool forceRefresh)
{
    void* renderer = m_Renderers[size_t(record)];
    const bool active = s_StreamingRendererAccess.isActive != nullptr && s_StreamingRendererAccess.isActive(renderer);
    const uint32_t word = m_Table->GetRenderers()[size_t(record)].countWord;
    uint32_t updated = word;
    if (active && ((word & kStreamingActiveBit) == 0 || forceRefresh))
        updated |= kStreamingRebuildBit;
    updated = active ? (updated | kStreamingActiveBit) : (updated & ~kStreamingActiveBit);
    if (updated != word)
        EditTable().GetRenderers()[size_t(record)].countWord = updated;
}

void TextureStreamingManager::RebuildRendererTextures(int32_t record)
{
    if (s_StreamingRendererAccess.collectTextures == nullptr)
        return;
    TextureStreamingReferenceBuilder builder(*this);
    if (!s_StreamingRendererAccess.collectTextures(m_Renderers[size_t(record)], builder))
        return;
    EditTable().SetRendererTextures(record, int32_t(builder.m_References.size()), builder.m_References.data());
}

void TextureStreamingManager::RecountRequests()
{
    m_InFlight = 0;
    const auto& textures = m_Table->GetTextures();
    for (size_t i = 0; i < textures.size(); ++i)
    {
        const TextureStreamingTexture& t = textures[i];
        if (t.texelCount < 0 || m_Textures[i] == nullptr)
            continue;
        const int requested = t.requested & kStreamingMipMask;
        if (requested == (t.loaded & kStreamingMipMask))
            continue;
        if (s_StreamingTextureOps->isMipLoaded(*m_Textures[i], requested))
        {
            TextureStreamingTexture& edited = EditTable().GetTextures()[i];
            edited.loaded = uint8_t((edited.loaded & kStreamingReferencedBit) | requested);
        }
        else
            ++m_InFlight;
    }
}

void TextureStreamingManager::ApplyActions(int actionCount)
{
    const int allowed = std::clamp(GetSettings().maxFileIORequests - m_InFlight, 0, actionCount);
    for (int n = 0; n < allowed; ++n)
    {
        const int32_t index = m_Results->actions[size_t(n)];
        if (index < 0 || size_t(index) >= m_Textures.size() || m_Textures[size_t(index)] == nullptr)
            continue;
        const TextureStreamingTexture& t = m_Table->GetTextures()[size_t(index)];
        const int loaded = t.loaded & kStreamingMipMask;
        const int kept = m_KeptMips[size_t(index)];
        if ((t.requested & kStreamingMipMask) != loaded || kept == loaded)
            continue;
        if (!s_StreamingTextureOps->requestMip(*m_Textures[size_t(index)], kept))
            continue;
        TextureStreamingTexture& edited = EditTable().GetTextures()[size_t(index)];
        edited.requested = uint8_t((edited.requested & 0x80) | kept);
        ++m_InFlight;
        ++m_IssuedRequests;
    }
}

void TextureStreamingManager::Reset()
{
    WaitForJob();
    const uint8_t target = uint8_t(std::max(GetGlobalMipSkip(), 0));
    const auto& textures = m_Table->GetTextures();
    m_Results = m_Results->MakeUnique();
    for (size_t i = 0; i < textures.size(); ++i)
    {
        if (textures[i].texelCount < 0)
            continue;
        if (i < m_Results->textureResults.size())
            m_Results->textureResults[i].desiredMip = m_Results->textureResults[i].keptMip = target;
        m_DesiredMips[i] = m_KeptMips[i] = target;
    }
}

void TextureStreamingManager::RequestMipSkipForAll()
{
    const uint8_t target = uint8_t(std::max(GetGlobalMipSkip(), 0));
    int budget = GetSettings().maxFileIORequests - m_InFlight;
    bool pending = false;
    for (size_t i = 0; i < m_Textures.size(); ++i)
    {
        Texture2D* texture = m_Textures[i];
        if (texture == nullptr)
            continue;
        const TextureStreamingTexture& t = m_Table->GetTextures()[i];
        const int loaded = t.loaded & kStreamingMipMask;
        if (loaded == target)
            continue;
        pending = true;
        if (budget <= 0 || (t.requested & kStreamingMipMask) != loaded)
            continue;
        if (!s_StreamingTextureOps->requestMip(*texture, target))
            continue;
        TextureStreamingTexture& edited = EditTable().GetTextures()[i];
        edited.requested = uint8_t((edited.requested & 0x80) | target);
        ++m_InFlight;
        ++m_IssuedRequests;
        --budget;
    }
    m_NeedsReset = pending;
}

void TextureStreamingManager::RefreshRendererSlice()
{
    if (m_SliceCounter >= m_Results->jobCount)
        m_SliceCounter = 0;
    const size_t count = m_Renderers.size();
    const size_t begin = size_t(m_SliceCounter) * size_t(m_RenderersPerFrame);
    const size_t end = std::min(count, begin + size_t(m_RenderersPerFrame));
    for (size_t r = begin; r < end; ++r)
    {
        UpdateRendererActiveBits(int32_t(r), false);
        if ((m_Table->GetRenderers()[r].countWord & kStreamingRebuildBit) != 0)
        {
            RebuildRendererTextures(int32_t(r));
            EditTable().GetRenderers()[r].countWord &= ~kStreamingRebuildBit;
        }
        if (s_StreamingRendererAccess.worldBounds != nullptr)
            EditTable().GetRenderers()[r].bounds = s_StreamingRendererAccess.worldBounds(m_Renderers[r]);
    }
}

bool TextureStreamingManager::PrepareJob()
{
    if (m_TextureCount == 0 || m_Renderers.empty())
        return false;
    const Settings settings = GetSettings();
    const int skip = std::clamp(GetGlobalMipSkip(), 0, int(kStreamingNoMipWanted));
    const int maximumReduction = std::max(settings.maximumLevelReduction, skip);

    m_Results = m_Results->MakeUnique();
    TextureStreamingResultTable& results = *m_Results;
    results.defaultMip = uint8_t(maximumReduction);
    results.minimumMip = uint8_t(skip);
    const int32_t textureSlots = int32_t(m_Table->GetTextures().size());
    const int32_t rendererCount = int32_t(m_Renderers.size());
    // Slices other than this frame's keep their results from earlier frames.
    if (results.textureCount != textureSlots || results.itemCount != rendererCount || results.jobResults.size() != size_t(results.jobCount))
        results.Resize(textureSlots, rendererCount);
    results.actions.resize_initialized(size_t(settings.maxFileIORequests), -1);

    JobData& job = m_Job;
    job.slice = m_SliceCounter < results.jobCount ? m_SliceCounter : 0;
    job.budget = m_Budget;
    job.nonStreamedMemory = m_Stats.nonStreamedMemory;
    job.maximumReduction = uint8_t(maximumReduction);
    job.minimumMip = uint8_t(skip);
    job.forceReduction = m_ForceReduction;
    job.cameras = m_Cameras;
    if (m_AllowAllCameras && settings.addAllCameras && s_StreamingRendererAccess.collectCameras != nullptr)
        s_StreamingRendererAccess.collectCameras(job.cameras);
    EditTable().RefreshValidTextureFlags();
    m_Table->AddReference();
    m_Results->AddReference();
    job.table = m_Table;
    job.results = m_Results;
    return true;
}

void TextureStreamingManager::RunJob(JobData* data)
{
    JobData& job = *data;
    const TextureStreamingTable& table = *job.table;
    TextureStreamingResultTable& results = *job.results;
    const auto& textures = table.GetTextures();
    const size_t textureCount = textures.size();
    const auto clampMip = [&](int mip) { return uint8_t(std::max<int>(job.minimumMip, std::min<int>(mip, job.maximumReduction))); };

    // 1. This slice starts from the forced mips, or from "nothing wanted".
    dynamic_array<TextureStreamingJobResult>& slice = results.jobResults[size_t(job.slice)];
    for (size_t i = 0; i < textureCount; ++i)
    {
        const bool forced = IsValidStreamingRecord(table, i) && textures[i].value != kStreamingNoForcedMip;
        slice[i] = {FLT_MAX, clampMip(forced ? textures[i].value : kStreamingNoMipWanted)};
    }

    // 2. Each camera asks each reference of the slice's renderers for a level.
    const auto& renderers = table.GetRenderers();
    const size_t begin = size_t(job.slice) * size_t(results.itemsPerJob);
    const size_t end = std::min(renderers.size(), begin + size_t(results.itemsPerJob));
    for (const TextureStreamingCamera& camera : job.cameras)
    {
        const float halfAngle = camera.fieldOfView / 360.0f * 2.0f * 3.14159265358979f * 0.5f;
        const float k = float(camera.pixelHeight) / 2.0f / std::tan(halfAngle);
        const float kk = k * k;
        for (size_t r = begin; r < end; ++r)
        {
            const TextureStreamingRenderer& renderer = renderers[r];
            const uint32_t count = renderer.countWord & kTextureStreamingCountMask;
            if (count == 0 || renderer.firstReference < 0)
                continue;
            const TextureStreamingReference* references = table.GetReferences().data() + renderer.firstReference;
            const float d2 = StreamingSqrDistance(camera.position, renderer.bounds);
            for (uint32_t n = 0; n < count; ++n)
            {
                const int32_t index = references[n].textureIndex;
                if (index < 0 || size_t(index) >= textureCount || !IsValidStreamingRecord(table, size_t(index)))
                    continue;
                const TextureStreamingTexture& t = textures[size_t(index)];
                TextureStreamingJobResult& entry = slice[size_t(index)];
                if (t.value != kStreamingNoForcedMip)
                {
                    entry = {FLT_MAX, t.value};
                    continue;
                }
                int mip = 0;
                if (d2 >= 1e-6f)
                {
                    const float level = 0.5f * std::log2(d2 * t.texelCount / (kk * references[n].uvDensity)) + camera.mipBias;
                    // A camera without pixels (or a bad bias) tells nothing about this texture.
                    if (std::isnan(level))
                        continue;
                    mip = int(std::floor(std::clamp(level, -1000.0f, 1000.0f)));
                }
                entry.mip = std::min(entry.mip, clampMip(mip));
                entry.requirement = d2;
            }
        }
    }

    // 3. Merge the slices.
    for (size_t i = 0; i < textureCount; ++i)
    {
        uint8_t mip = results.defaultMip;
        float distance = FLT_MAX;
        for (const dynamic_array<TextureStreamingJobResult>& other : results.jobResults)
        {
            mip = std::min(mip, other[i].mip);
            distance = std::min(distance, other[i].requirement);
        }
        results.textureResults[i] = {distance, mip, mip};
    }

    // 4. Totals.
    int64_t full = 0, desired = 0, current = 0;
    for (size_t i = 0; i < textureCount; ++i)
    {
        if (!IsValidStreamingRecord(table, i))
            continue;
        full += StreamingMipSize(textures[i], 0);
        desired += StreamingMipSize(textures[i], results.textureResults[i].desiredMip);
        current += StreamingMipSize(textures[i], textures[i].loaded & kStreamingMipMask);
    }
    job.fullResolutionMemory = full + job.nonStreamedMemory;
    job.desiredMemory = desired + job.nonStreamedMemory;
    job.currentMemory = current + job.nonStreamedMemory;

    // 5. Load order: higher priority first, then nearer.
    job.sortKeys.resize_uninitialized(textureCount);
    for (size_t i = 0; i < textureCount; ++i)
    {
        const float distance = std::min(results.textureResults[i].requirement, 16777215.0f);
        job.sortKeys[i] = (uint32_t(127 - int(textures[i].mipOffset)) << 24) | uint32_t(distance);
        results.loadOrder[i] = int32_t(i);
    }
    std::stable_sort(results.loadOrder.begin(), results.loadOrder.end(),
                     [&](int32_t a, int32_t b) { return job.sortKeys[size_t(a)] < job.sortKeys[size_t(b)]; });

    // 6. Fit the budget.
    int64_t total = job.desiredMemory;
    if (job.forceReduction || total > job.budget)
        ReduceStreamingToBudget(job, total);
    else
        KeepStreamingRequestsWithinBudget(job, total);
    job.keptMemory = total;

    // 7. What to load and drop next.
    ChooseStreamingActions(job);

    job.table->Release();
    job.table = nullptr;
}

void TextureStreamingManager::Update()
{
    if (!m_Initialized)
        return;
    WaitForJob();
    const bool jobFinished = m_Job.results != nullptr;
    if (jobFinished)
    {
        m_Job.results->Release();
        m_Job.results = nullptr;
        m_Stats.currentMemory = m_Job.currentMemory;
        m_Stats.desiredMemory = m_Job.desiredMemory;
        m_Stats.fullResolutionMemory = m_Job.fullResolutionMemory;
    }
    if (m_InFlight > 0)
        RecountRequests();
    m_Stats.budget = m_Budget;

    if (IsRunning())
    {
        const size_t finals = std::min(m_Results->textureResults.size(), m_DesiredMips.size());
        for (size_t i = 0; i < finals; ++i)
        {
            m_DesiredMips[i] = m_Results->textureResults[i].desiredMip;
            m_KeptMips[i] = m_Results->textureResults[i].keptMip;
        }
        const int actionCount = finals > 0 ? m_Results->actionCount : 0;
        if (m_RenderersPerFrame != m_Results->itemsPerJob)
        {
            m_Results = m_Results->MakeUnique();
            m_Results->SetItemsPerJob(m_RenderersPerFrame);
            m_Results->Resize(m_Results->textureCount, int32_t(m_Renderers.size()));
        }
        if (!jobFinished)
            m_Stats.currentMemory = m_Stats.desiredMemory = m_Stats.fullResolutionMemory = m_Stats.nonStreamedMemory;
        ApplyActions(actionCount);
        if (m_Table->NeedsCompaction(kStreamingUpdateCompactThreshold))
        {
            TextureStreamingTable* compacted = m_Table->CloneCompacted();
            m_Table->Release();
            m_Table = compacted;
        }
        // A rebuilt table keeps every slice's results; below the arrays' smallest growth step
        // there is nothing to give back.
        if (m_Results->textureResults.capacity() > kStreamingResultsMinimumCapacity && m_Results->NeedsShrink(kStreamingResultsShrinkThreshold))
        {
            TextureStreamingResultTable* original = m_Results;
            original->AddReference();
            m_Results = original->MakeUnique();
            original->Release();
        }
        RefreshRendererSlice();
        if (PrepareJob())
        {
            ScheduleJob(m_JobFence, &RunStreamingJob, &m_Job);
            m_JobScheduled = true;
            ++m_SliceCounter;
        }
    }
    else
    {
        if (m_NeedsReset)
            RequestMipSkipForAll();
        if (m_Dirty)
        {
            int64_t full = 0;
            const auto& textures = m_Table->GetTextures();
            for (size_t i = 0; i < textures.size(); ++i)
                if (textures[i].texelCount >= 0)
                    full += StreamingMipSize(textures[i], 0);
            m_Stats.currentMemory = m_Stats.desiredMemory = m_Stats.fullResolutionMemory = full + m_Stats.nonStreamedMemory;
            m_Dirty = false;
        }
    }
    m_Cameras.clear();
}

int TextureStreamingManager::GetDesiredMip(const Texture2D& texture) const
{
    const int32_t record = FindStreamedRecord(&texture);
    if (record < 0 || !IsSupported() || !m_Active)
        return -1;
    return m_DesiredMips[size_t(record)];
}

int TextureStreamingManager::GetLoadedMip(const Texture2D& texture) const
{
    const int32_t record = FindStreamedRecord(&texture);
    return record < 0 ? 0 : m_Table->GetTextures()[size_t(record)].loaded & kStreamingMipMask;
}

int TextureStreamingManager::GetForcedMip(const Texture2D& texture) const
{
    const int32_t record = FindStreamedRecord(&texture);
    return record < 0 ? -1 : m_Table->GetTextures()[size_t(record)].value;
}

void TextureStreamingManager::SetForcedMip(const Texture2D& texture, int mip)
{
    const int32_t record = FindStreamedRecord(&texture);
    if (record >= 0)
        EditTable().GetTextures()[size_t(record)].value = mip < 0 ? kStreamingNoForcedMip : uint8_t(std::min(mip, int(kStreamingNoMipWanted)));
}

void SetTextureStreamingRendererAccess(const TextureStreamingRendererAccess& access)
{
    s_StreamingRendererAccess = access;
}

void SetTextureStreamingTextureOps(const TextureStreamingTextureOps* ops)
{
    s_StreamingTextureOps = ops != nullptr ? ops : &s_DefaultStreamingTextureOps;
}

TextureStreamingManager* GetTextureStreamingManager()
{
    return s_TextureStreamingManager;
}

void CreateTextureStreamingManager()
{
    if (s_TextureStreamingManager == nullptr)
        s_TextureStreamingManager = new TextureStreamingManager();
}

void DestroyTextureStreamingManager()
{
    delete s_TextureStreamingManager;
    s_TextureStreamingManager = nullptr;
}

void InstallTextureStreaming()
{
    GetPlayerModuleHooks().updateTextureStreaming = []() {
        if (TextureStreamingManager* manager = GetTextureStreamingManager())
            manager->Update();
    };
    GetQualityLevelServices().setStreamingMipmaps = [](bool active, float memoryBudgetMB, int renderersPerFrame) {
        if (TextureStreamingManager* manager = GetTextureStreamingManager())
        {
            manager->SetActive(active);
            manager->SetMemoryBudget(memoryBudgetMB);
            manager->SetRenderersPerFrame(renderersPerFrame);
        }
    };
}
