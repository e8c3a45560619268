#include "engine/core/streaming/TextureStreamingResultTable.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/streaming/TextureStreamingGrowth.h"

TextureStreamingResultTable* TextureStreamingResultTable::Create(MemLabelId label)
{
    return REDER_NEW(TextureStreamingResultTable, label)(label);
}

TextureStreamingResultTable::TextureStreamingResultTable(MemLabelId label)
    : jobResults(label), textureResults(label), loadOrder(label), actions(label), m_Label(label), m_RefCount(1)
{
}

TextureStreamingResultTable::TextureStreamingResultTable(const TextureStreamingResultTable& other)
    : defaultMip(other.defaultMip), minimumMip(other.minimumMip), jobResults(other.jobResults), textureResults(other.textureResults),
      loadOrder(other.loadOrder), actions(other.actions), textureCount(other.textureCount), itemsPerJob(other.itemsPerJob),
      jobCount(other.jobCount), itemCount(other.itemCount), actionCount(other.actionCount), m_Label(other.m_Label), m_RefCount(1)
{
}

void TextureStreamingResultTable::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    const MemLabelId label = m_Label;
    this->~TextureStreamingResultTable();
    DeleteWithLabel(this, label);
}

TextureStreamingResultTable* TextureStreamingResultTable::MakeUnique()
{
    if (GetRefCount() == 1)
        return this;
    TextureStreamingResultTable* copy = REDER_NEW(TextureStreamingResultTable, m_Label)(*this);
    Release();
    return copy;
}

void TextureStreamingResultTable::UpdateJobCount()
{
    // ceil(items / itemsPerJob), at least 1, without overflow near the int32 limit.
    const int32_t items = itemCount > 0 ? itemCount : 0;
    const int32_t jobs = items / itemsPerJob + (items % itemsPerJob != 0 ? 1 : 0);
    jobCount = jobs > 1 ? jobs : 1;
}

void TextureStreamingResultTable::SetItemsPerJob(int32_t n)
{
    if (n <= 0)
        return;
    itemsPerJob = n;
    UpdateJobCount();
}

void TextureStreamingResultTable::Resize(int32_t newTextureCount, int32_t count)
{
    const size_t textures = newTextureCount > 0 ? size_t(newTextureCount) : 0;
    itemCount = count;
    UpdateJobCount();

    const TextureStreamingJobResult none{kTextureStreamingNoRequirement, defaultMip};
    jobResults.resize_initialized(size_t(jobCount), dynamic_array<TextureStreamingJobResult>(m_Label));
    for (dynamic_array<TextureStreamingJobResult>& results : jobResults)
    {
        GrowTextureStreamingArray(results, textures);
        results.resize_uninitialized(textures);
        for (TextureStreamingJobResult& r : results)
            r = none;
    }
    if (newTextureCount != textureCount)
    {
        textureCount = newTextureCount;
        GrowTextureStreamingArray(textureResults, textures);
        GrowTextureStreamingArray(loadOrder, textures);
        textureResults.resize_uninitialized(textures);
        loadOrder.resize_uninitialized(textures);
        for (TextureStreamingTextureResult& r : textureResults)
            r = {kTextureStreamingNoRequirement, defaultMip, defaultMip};
        for (int32_t& v : loadOrder)
            v = 0;
    }
}

bool TextureStreamingResultTable::NeedsShrink(float threshold) const
{
    if (textureResults.capacity() == 0)
        return false;
    return threshold < 1.0f - float(textureResults.size()) / float(textureResults.capacity());
}
