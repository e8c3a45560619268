// The streaming job's output: per texture the mip requirement, one result array per job
// (renderer slice) and the merged per-texture records. Shared by reference count and copied on
// write like the TextureStreamingTable.
#pragma once
#include <atomic>
#include <cfloat>
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/memory/MemLabel.h"

constexpr float kTextureStreamingNoRequirement = FLT_MAX;

struct TextureStreamingJobResult
{
    float requirement; // squared distance; kTextureStreamingNoRequirement when none yet
    uint8_t mip;
};

struct TextureStreamingTextureResult
{
    float requirement;
    uint8_t desiredMip;
    uint8_t keptMip;
};

class TextureStreamingResultTable
{
public:
    static TextureStreamingResultTable* Create(MemLabelId label = kMemTextureStreaming);
    void AddReference() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    void Release();
    // Acquires: a holder that finds itself the only one may change the data, after every read
    // the released holders made of it.
    int32_t GetRefCount() const { return m_RefCount.load(std::memory_order_acquire); }
    TextureStreamingResultTable* MakeUnique();

    // Ignored for n <= 0.
    void SetItemsPerJob(int32_t n);
    // Sizes the job arrays for count items and the per-texture arrays for textureCount textures.
    void Resize(int32_t textureCount, int32_t count);
    bool NeedsShrink(float threshold) const;

    uint8_t defaultMip = 0; // fills new results
    uint8_t minimumMip = 0;
    dynamic_array<dynamic_array<TextureStreamingJobResult>> jobResults;
    dynamic_array<TextureStreamingTextureResult> textureResults;
    dynamic_array<int32_t> loadOrder; // per texture
    dynamic_array<int32_t> actions;
    int32_t textureCount = 0;
    int32_t itemsPerJob = 512;
    int32_t jobCount = 1;
    int32_t itemCount = 0;
    int32_t actionCount = 0;

private:
    explicit TextureStreamingResultTable(MemLabelId label);
    TextureStreamingResultTable(const TextureStreamingResultTable& other);
    ~TextureStreamingResultTable() = default;
    TextureStreamingResultTable& operator=(const TextureStreamingResultTable&) = delete;
    void UpdateJobCount();

    MemLabelId m_Label;
    std::atomic<int32_t> m_RefCount;
};
