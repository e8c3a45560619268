#include "engine/shaders/ShaderLabProgram.h"
#include <cstring>
#include "engine/player/plugins/PluginHooks.h"
#include <bit>
#include <climits>
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GpuProgramFactory.h"
#include "engine/shaders/ShaderLabSubProgram.h"

namespace
{
bool IsNullRendererForVariants()
{
    GfxDevice* device = GetRealGfxDevice();
    return device == nullptr || device->GetRenderer() == kGfxRendererNull;
}

// Requested keywords a variant holds count once; keywords it holds beyond them cost 16 each.
int32_t KeywordMatchScore(const ShaderKeywordSet& requested, const ShaderKeywordSet& candidate)
{
    uint32_t matched = 0, extra = 0;
    for (int i = 0; i < 4; ++i)
    {
        matched += uint32_t(std::popcount(requested.words[i] & candidate.words[i]));
        extra += uint32_t(std::popcount(candidate.words[i] & ~requested.words[i]));
    }
    return int32_t(matched - 16 * extra);
}

// Through the device, so that a render thread still drawing with it frees it only afterwards.
void DestroySubProgram(ShaderLabSubProgram* subProgram)
{
    if (GfxDevice* device = GetGfxDevice())
        device->DestroySubProgram(subProgram);
    else
        REDER_DELETE(subProgram, kMemShader);
}

bool IsEveryKeyword(const ShaderKeywordSet& keywords)
{
    return (keywords.words[0] & keywords.words[1] & keywords.words[2] & keywords.words[3]) == ~uint64_t(0);
}
} // namespace

ShaderLabProgram::ShaderLabProgram(size_t expectedVariantCount, int32_t programStage) : stage(programStage)
{
    m_SubPrograms.reserve(expectedVariantCount);
    m_KeywordSets.reserve(expectedVariantCount);
}

ShaderLabProgram::~ShaderLabProgram()
{
    for (ShaderLabSubProgram* subProgram : m_SubPrograms)
        DestroySubProgram(subProgram);
}

void ShaderLabProgram::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        ShaderLabProgram* self = this;
        REDER_DELETE(self, kMemShader);
    }
}

void ShaderLabProgram::AddSubProgram(ShaderLabSubProgram* subProgram)
{
    m_HasVariants = true;
    GpuProgram* program = subProgram->GetGpuProgram();
    if (program == nullptr || program->IsSupported() || IsNullRendererForVariants())
    {
        m_SubPrograms.push_back(subProgram);
        m_KeywordSets.push_back(subProgram->GetKeywords());
        return;
    }
    {
        ReadWriteSpinLock::AutoWriteLock lock(m_Lock);
        m_FailedKeywordSets.push_back(subProgram->GetKeywords());
    }
    REDER_DELETE(subProgram, kMemShader);
}

bool ShaderLabProgram::IsFailed(const ShaderKeywordSet& keywords) const
{
    for (const ShaderKeywordSet& failed : m_FailedKeywordSets)
    {
        if (failed == keywords)
            return true;
    }
    return false;
}

ShaderLabSubProgram* ShaderLabProgram::FindBestSubProgram(const ShaderKeywordSet& keywords) const
{
    ReadWriteSpinLock::AutoReadLock lock(m_Lock);
    int32_t best = INT_MIN;
    ShaderLabSubProgram* result = nullptr;
    for (size_t i = 0; i < m_KeywordSets.size(); ++i)
    {
        int32_t score = KeywordMatchScore(keywords, m_KeywordSets[i]);
        if (score > best && !IsFailed(m_KeywordSets[i]))
        {
            best = score;
            result = m_SubPrograms[i];
        }
    }
    return result;
}

namespace
{
bool UsesPluginWatchedKeyword(const ShaderKeywordSet& keywords)
{
    ShaderKeywordBits bits;
    std::memcpy(bits.words, keywords.words, sizeof(bits.words));
    return UsesReservedKeyword(bits);
}
} // namespace

ShaderLabSubProgram* ShaderLabProgram::FindSubProgram(const ShaderKeywordSet& keywords, ShaderKeywordSet* failedKeywords, int32_t& status)
{
    status = kSubProgramUsable;
    if (gpuProgramID == -1 && m_SubPrograms.empty())
        return nullptr;
    // A native plug-in watching some of these keywords for this stage may have changed which
    // variant fits: a cached variant that holds none of them is looked for again.
    const bool pluginCheck = UsesPluginWatchedKeyword(keywords) && AnyPluginSecondMask(uint32_t(stage));
    VariantKey key{keywords, keywords.Hash()};
    auto cached = m_VariantCache.find(key);
    if (cached != m_VariantCache.end())
    {
        if (!pluginCheck || cached->second == nullptr || UsesPluginWatchedKeyword(cached->second->GetKeywords()))
            return cached->second;
    }
    ShaderLabSubProgram* result = FindBestSubProgram(keywords);
    if (result != nullptr)
    {
        result->EnsureGpuProgram();
        GpuProgram* program = result->GetGpuProgram();
        if (!((program != nullptr && program->IsSupported()) || IsNullRendererForVariants()))
        {
            AddFailedKeywords(keywords);
            if (failedKeywords != nullptr)
            {
                AddFailedKeywords(result->GetKeywords());
                *failedKeywords = result->GetKeywords();
            }
            status = kSubProgramFailed;
            return result;
        }
    }
    // The set of every keyword is the cache's reserved empty key in the table this cache was
    // modelled on; it is answered without caching.
    if (!IsEveryKeyword(keywords))
        m_VariantCache.insert(key, result);
    return result;
}

bool ShaderLabProgram::HasVariantWithKeywords(const dynamic_array<ShaderKeywordSet>& sets) const
{
    for (const ShaderKeywordSet& variant : m_KeywordSets)
    {
        for (const ShaderKeywordSet& set : sets)
        {
            if (variant == set)
                return true;
        }
    }
    return false;
}

void ShaderLabProgram::RemoveVariantsWithKeywords(const dynamic_array<ShaderKeywordSet>& sets)
{
    m_VariantCache.clear();
    for (const ShaderKeywordSet& set : sets)
    {
        size_t i = 0;
        while (i < m_SubPrograms.size())
        {
            if (!(m_KeywordSets[i] == set))
            {
                ++i;
                continue;
            }
            DestroySubProgram(m_SubPrograms[i]);
            m_SubPrograms[i] = m_SubPrograms.back();
            m_KeywordSets[i] = m_KeywordSets.back();
            m_SubPrograms.pop_back();
            m_KeywordSets.pop_back();
        }
    }
}

void ShaderLabProgram::AddFailedKeywords(const ShaderKeywordSet& keywords)
{
    ReadWriteSpinLock::AutoWriteLock lock(m_Lock);
    if (!IsFailed(keywords))
        m_FailedKeywordSets.push_back(keywords);
}

const dynamic_array<ShaderKeywordSet>& ShaderLabProgram::LockFailedKeywords() const
{
    m_Lock.ReadLock();
    return m_FailedKeywordSets;
}

void ShaderLabProgram::UnlockFailedKeywords() const
{
    m_Lock.ReadUnlock();
}

void ShaderLabProgram::UpdateUsesShadowKeywords()
{
    usesShadowKeywords = false;
    for (const ShaderKeywordSet& keywords : m_KeywordSets)
    {
        if (keywords.IsEnabled(5) || keywords.IsEnabled(6) || keywords.IsEnabled(7))
            usesShadowKeywords = true;
    }
}
