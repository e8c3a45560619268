#include "engine/shaders/ShaderKeywords.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/shaders/ShaderTags.h"
#include <xxhash.h>
#include <algorithm>
#include <bit>
#include <cstring>
#include <map>
#include "engine/core/logging/LogSystem.h"
#include "engine/core/memory/TempAllocScope.h"
#include "engine/core/text/StringFormat.h"
#include "engine/core/threads/ReadWriteSpinLock.h"
#include "engine/shaders/ShaderHash.h"

namespace
{
struct KeywordEntry
{
    int32_t index;
    int32_t kind;
};

const struct
{
    const char* name;
    int32_t kind;
} kBuiltinKeywords[] = {
    {"SPOT", 2}, {"DIRECTIONAL", 2}, {"DIRECTIONAL_COOKIE", 2}, {"POINT", 2}, {"POINT_COOKIE", 2},
    {"SHADOWS_DEPTH", 2}, {"SHADOWS_SCREEN", 2}, {"SHADOWS_CUBE", 2}, {"SHADOWS_SOFT", 2},
    {"SHADOWS_SPLIT_SPHERES", 2}, {"SHADOWS_SINGLE_CASCADE", 2}, {"LIGHTMAP_ON", 10}, {"DIRLIGHTMAP_COMBINED", 10},
    {"DYNAMICLIGHTMAP_ON", 10}, {"LIGHTMAP_SHADOW_MIXING", 10}, {"SHADOWS_SHADOWMASK", 10}, {"LIGHTPROBE_SH", 2},
    {"FOG_LINEAR", 10}, {"FOG_EXP", 10}, {"FOG_EXP2", 10}, {"_EMISSION", 2}, {"VERTEXLIGHT_ON", 2},
    {"SOFTPARTICLES_ON", 2}, {"REDER_HDR_ON", 2}, {"LOD_FADE_CROSSFADE", 2}, {"INSTANCING_ON", 10},
    {"PROCEDURAL_INSTANCING_ON", 10}, {"REDER_SINGLE_PASS_STEREO", 10}, {"ETC1_EXTERNAL_ALPHA", 2},
    {"STEREO_INSTANCING_ON", 10}, {"STEREO_MULTIVIEW_ON", 10}, {"STEREO_CUBEMAP_RENDER_ON", 10},
    {"EDITOR_VISUALIZATION", 2},
};

// Keys are owned copies; byte-wise order, as the overflow message lists them.
std::map<core::string, KeywordEntry>* s_Keywords = nullptr;
ReadWriteSpinLock s_KeywordLock;

void LogKeywordLimitOnce(const char* name)
{
    core::string message = FormatString(
        "Maximum number (%i) of shader keywords exceeded, keyword %s will be ignored.\n"
        "You will have to delete some shaders or make them use less keywords.\nKeywords used in project now:",
        kMaxShaderKeywords, name);
    for (const auto& entry : *s_Keywords)
    {
        message += ' ';
        message += std::string_view(entry.first);
    }
    LogStringOnce(message, kScriptingError, 0);
}
} // namespace

namespace
{
// The shader runtime's keyword and tag registries: made before, and freed after, the run-time
// callbacks of priority 0, which may read them; the tags go after the keyword names.
RuntimeInitializeAndCleanup s_ShaderRuntimeRegistries(
    [](void*) {
        InitializeBuiltinShaderKeywords();
        CreateShaderTagRegistry();
    },
    [](void*) {
        CleanupShaderKeywords();
        DestroyShaderTagRegistry();
    },
    -1);
} // namespace

void InitializeBuiltinShaderKeywords()
{
    if (s_Keywords != nullptr)
        return;
    s_Keywords = new std::map<core::string, KeywordEntry>();
    for (const auto& keyword : kBuiltinKeywords)
        CreateShaderKeyword(keyword.name, keyword.kind);
}

void CleanupShaderKeywords()
{
    ReadWriteSpinLock::AutoWriteLock lock(s_KeywordLock);
    delete s_Keywords;
    s_Keywords = nullptr;
}

ShaderKeyword CreateShaderKeyword(const char* name, int32_t kind, bool* registered)
{
    if (registered != nullptr)
        *registered = false;
    if (s_Keywords == nullptr)
        return 0;
    const core::string key = core::string::CreateReference(name);
    {
        s_KeywordLock.ReadLock();
        auto found = s_Keywords->find(key);
        if (found != s_Keywords->end())
        {
            const int32_t index = found->second.index;
            const bool upgrade = kind == kShaderKeywordModule && found->second.kind == kShaderKeywordUserData;
            s_KeywordLock.ReadUnlock();
            if (upgrade)
            {
                ReadWriteSpinLock::AutoWriteLock lock(s_KeywordLock);
                found->second.kind = kShaderKeywordModule;
            }
            if (registered != nullptr)
                *registered = true;
            return index;
        }
        if (s_Keywords->size() >= size_t(kMaxShaderKeywords))
        {
            LogKeywordLimitOnce(name);
            s_KeywordLock.ReadUnlock();
            return kMaxShaderKeywords - 1;
        }
        s_KeywordLock.ReadUnlock();
    }
    core::string copy(name, std::strlen(name), kMemShader);
    ReadWriteSpinLock::AutoWriteLock lock(s_KeywordLock);
    auto found = s_Keywords->find(copy);
    if (found != s_Keywords->end())
    {
        if (registered != nullptr)
            *registered = true;
        return found->second.index;
    }
    if (s_Keywords->size() >= size_t(kMaxShaderKeywords))
        return kMaxShaderKeywords - 1;   // another thread took the last index meanwhile
    const int32_t index = int32_t(s_Keywords->size());
    s_Keywords->emplace(std::move(copy), KeywordEntry{index, kind == kShaderKeywordExisting ? kShaderKeywordUserData : kind});
    if (registered != nullptr)
        *registered = true;
    return index;
}

core::string GetShaderKeywordName(ShaderKeyword keyword)
{
    ReadWriteSpinLock::AutoReadLock lock(s_KeywordLock);
    if (s_Keywords != nullptr)
    {
        for (const auto& entry : *s_Keywords)
        {
            if (entry.second.index == keyword)
                return entry.first;
        }
    }
    return core::string();
}

int32_t GetShaderKeywordKind(ShaderKeyword keyword)
{
    ReadWriteSpinLock::AutoReadLock lock(s_KeywordLock);
    if (s_Keywords != nullptr)
    {
        for (const auto& entry : *s_Keywords)
        {
            if (entry.second.index == keyword)
                return entry.second.kind;
        }
    }
    return -1;
}

int GetShaderKeywordCount()
{
    ReadWriteSpinLock::AutoReadLock lock(s_KeywordLock);
    return s_Keywords != nullptr ? int(s_Keywords->size()) : 0;
}

int ShaderKeywordSet::Count() const
{
    return std::popcount(words[0]) + std::popcount(words[1]) + std::popcount(words[2]) + std::popcount(words[3]);
}

uint32_t ShaderKeywordSet::Hash() const
{
    return XXH32(words, sizeof(words), kShaderHashSeed);
}

void ShaderKeywordSet::EnableKeywordsFromString(const char* text)
{
    Reset();
    const size_t length = std::strlen(text);
    TempAllocScope scratch(length + 1, 1);
    char* word = scratch.Get<char>();
    const char* cursor = text;
    const char* const end = text + length;
    while (cursor < end)
    {
        const char* wordEnd = std::find(cursor, end, ' ');
        if (wordEnd != cursor)
        {
            std::memcpy(word, cursor, size_t(wordEnd - cursor));
            word[wordEnd - cursor] = '\0';
            bool registered = false;
            const ShaderKeyword keyword = CreateShaderKeyword(word, kShaderKeywordExisting, &registered);
            if (registered)
                Enable(keyword);
        }
        cursor = wordEnd + 1;
    }
}

void ShaderKeywordSet::GetKeywordNames(std::vector<core::string>& names) const
{
    names.clear();
    names.reserve(size_t(Count()));
    for (int i = 0; i < kMaxShaderKeywords; ++i)
    {
        if (IsEnabled(i))
            names.push_back(GetShaderKeywordName(i));
    }
    std::sort(names.begin(), names.end());
}

core::string ShaderKeywordSet::ToString() const
{
    std::vector<core::string> names;
    GetKeywordNames(names);
    size_t total = 0;
    for (const core::string& name : names)
        total += name.size() + 1;
    core::string result;
    result.Reserve(total);
    for (size_t i = 0; i < names.size(); ++i)
    {
        if (i != 0)
            result += ' ';
        result += std::string_view(names[i]);
    }
    return result;
}
