// The variants of one program stage of a pass and the choice among them: the variant whose
// keywords best fit the requested set, answered from a cache keyed by the whole set. Variants
// whose device program fails are remembered by keyword set and passed over from then on.
#pragma once
#include <atomic>
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/containers/HashMap.h"
#include "engine/core/threads/ReadWriteSpinLock.h"
#include "engine/shaders/ShaderKeywords.h"

class ShaderLabSubProgram;

// Status of FindSubProgram.
enum SubProgramFindStatus : int32_t
{
    kSubProgramUsable = 0,   // usable, or nothing found
    kSubProgramFailed = 2,   // the chosen variant's device program could not be made
};

class ShaderLabProgram
{
public:
    ShaderLabProgram(size_t expectedVariantCount, int32_t stage);
    ~ShaderLabProgram();
    ShaderLabProgram(const ShaderLabProgram&) = delete;
    ShaderLabProgram& operator=(const ShaderLabProgram&) = delete;

    void AddRef() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // Destroys the program when the last reference goes.
    void Release();

    // Takes ownership of a loaded variant.
    void AddSubProgram(ShaderLabSubProgram* subProgram);
    // The best variant for the keywords, its device program made. failedKeywords, when given,
    // receives the failed variant's own keywords.
    ShaderLabSubProgram* FindSubProgram(const ShaderKeywordSet& keywords, ShaderKeywordSet* failedKeywords, int32_t& status);
    // The scoring search alone.
    ShaderLabSubProgram* FindBestSubProgram(const ShaderKeywordSet& keywords) const;
    bool HasSubPrograms() const { return m_HasVariants && !m_SubPrograms.empty(); }
    bool HasVariantWithKeywords(const dynamic_array<ShaderKeywordSet>& sets) const;
    void RemoveVariantsWithKeywords(const dynamic_array<ShaderKeywordSet>& sets);
    void AddFailedKeywords(const ShaderKeywordSet& keywords);
    // The failed list, read with the read side of the lock held until UnlockFailedKeywords.
    const dynamic_array<ShaderKeywordSet>& LockFailedKeywords() const;
    void UnlockFailedKeywords() const;
    void UpdateUsesShadowKeywords();

    const dynamic_array<ShaderLabSubProgram*>& GetSubPrograms() const { return m_SubPrograms; }
    size_t GetCachedAnswerCount() const { return m_VariantCache.size(); }

    int32_t gpuProgramID = -1;
    int32_t stage;
    bool usesShadowKeywords = false;

private:
    struct VariantKey
    {
        ShaderKeywordSet keywords;
        uint32_t hash;
        bool operator==(const VariantKey& other) const { return hash == other.hash && keywords == other.keywords; }
    };
    struct VariantKeyHash
    {
        uint32_t operator()(const VariantKey& key) const { return key.hash; }
    };

    bool IsFailed(const ShaderKeywordSet& keywords) const;

    std::atomic<int32_t> m_RefCount{1};
    dynamic_array<ShaderLabSubProgram*> m_SubPrograms{kMemShader};
    dynamic_array<ShaderKeywordSet> m_KeywordSets{kMemShader};
    core::hash_map<VariantKey, ShaderLabSubProgram*, VariantKeyHash> m_VariantCache;
    dynamic_array<ShaderKeywordSet> m_FailedKeywordSets{kMemShader};
    mutable ReadWriteSpinLock m_Lock;
    bool m_HasVariants = false;
};
