// Shader keywords: names that select shader variants, as indices 0..255 in one process-wide
// registry, and sets of them as 256-bit masks. The built-in keywords are registered first so
// that they always keep the same indices.
#pragma once
#include <cstdint>
#include <vector>
#include "engine/core/string/CoreString.h"

typedef int32_t ShaderKeyword;

inline constexpr int kMaxShaderKeywords = 256;

// The kind recorded with a keyword.
enum ShaderKeywordType : int32_t
{
    kShaderKeywordExisting = 1,   // as a request: the kind it has, or user data when new
    kShaderKeywordBuiltin = 2,
    kShaderKeywordModule = 6,     // fixed by an engine module
    kShaderKeywordBuiltinAuto = 10,
    kShaderKeywordUserData = 16,  // first met in shader or material data
};

struct ShaderKeywordSet
{
    uint64_t words[4] = {};

    void Enable(ShaderKeyword keyword) { words[keyword >> 6] |= uint64_t(1) << (keyword & 63); }
    void Disable(ShaderKeyword keyword) { words[keyword >> 6] &= ~(uint64_t(1) << (keyword & 63)); }
    bool IsEnabled(ShaderKeyword keyword) const { return (words[keyword >> 6] >> (keyword & 63)) & 1; }
    void Reset() { words[0] = words[1] = words[2] = words[3] = 0; }
    bool IsEmpty() const { return (words[0] | words[1] | words[2] | words[3]) == 0; }
    int Count() const;
    bool operator==(const ShaderKeywordSet& other) const = default;
    uint32_t Hash() const;

    // Clears the set, then registers and enables every space-separated word of the text. A word
    // past the registry's limit is left out.
    void EnableKeywordsFromString(const char* text);
    // The names of the enabled keywords, sorted by name.
    void GetKeywordNames(std::vector<core::string>& names) const;
    // Those names joined by single spaces.
    core::string ToString() const;
};

void InitializeBuiltinShaderKeywords();
void CleanupShaderKeywords();

// The keyword of a name, registering it when new. With all 256 indices taken a new name logs
// the limit message once and answers 255; registered reports whether the name has an index.
ShaderKeyword CreateShaderKeyword(const char* name, int32_t kind, bool* registered = nullptr);
inline ShaderKeyword GetOrCreateShaderKeyword(const char* name) { return CreateShaderKeyword(name, kShaderKeywordExisting); }
// "" for an index nobody registered.
core::string GetShaderKeywordName(ShaderKeyword keyword);
// -1 for an index nobody registered.
int32_t GetShaderKeywordKind(ShaderKeyword keyword);
int GetShaderKeywordCount();
