#include "engine/player/plugins/PluginHooks.h"
#include "engine/player/PlayerModuleHooks.h"
#include <vector>

namespace
{
struct RenderingPluginHook
{
    const void* owner;
    RenderingPluginEventFunction event;
    RenderingPluginQueryFunction query;
};

struct ShaderCompilerPluginProgram
{
    uint32_t programMask;
    uint32_t secondMask;
};

std::vector<RenderingPluginHook>& RenderingPluginHooks()
{
    static std::vector<RenderingPluginHook> hooks;
    return hooks;
}

std::vector<ShaderCompilerPluginProgram>& ShaderCompilerPluginPrograms()
{
    static std::vector<ShaderCompilerPluginProgram> programs;
    return programs;
}
} // namespace

void AddRenderingPluginHook(const void* owner, RenderingPluginEventFunction event, RenderingPluginQueryFunction query)
{
    RenderingPluginHooks().push_back({owner, event, query});
}

void NotifyRenderingPlugins(uint64_t a, uint64_t b)
{
    for (const RenderingPluginHook& hook : RenderingPluginHooks())
        if (hook.event != nullptr)
            hook.event(a, b);
}

bool QueryRenderingPlugins(int32_t kind, int32_t mode)
{
    const std::vector<RenderingPluginHook>& hooks = RenderingPluginHooks();
    if (hooks.empty() || mode < 0 || mode > 2)
        return false;
    bool anyTrue = false;
    for (const RenderingPluginHook& hook : hooks)
        if (hook.query != nullptr && hook.query(kind))
            anyTrue = true;
    if (mode == 0)
        return !anyTrue;
    return mode == 1 && anyTrue;
}

void AddShaderCompilerPluginProgram(uint32_t programMask, uint32_t secondMask)
{
    ShaderCompilerPluginPrograms().push_back({programMask, secondMask});
}

bool AnyPluginProgramMask(uint32_t number)
{
    for (const ShaderCompilerPluginProgram& program : ShaderCompilerPluginPrograms())
        if ((program.programMask >> (number % 32)) & 1)
            return true;
    return false;
}

bool AnyPluginSecondMask(uint32_t number)
{
    for (const ShaderCompilerPluginProgram& program : ShaderCompilerPluginPrograms())
        if ((program.secondMask >> (number % 32)) & 1)
            return true;
    return false;
}

void RederShaderCompilerExtPluginConfigure::ReserveKeyword(const char* name)
{
    int32_t (*keywordOfName)(const char*) = GetPlayerModuleHooks().shaderKeywordOfName;
    if (name == nullptr || keywordOfName == nullptr)
        return;
    const int32_t keyword = keywordOfName(name);
    if (keyword >= 0 && keyword < kShaderKeywordCount)
        m_Reserved.words[keyword / 64] |= uint64_t(1) << (keyword % 64);
}

RederShaderCompilerExtPluginConfigure& GetShaderCompilerExtPluginConfigure()
{
    static RederShaderCompilerExtPluginConfigure configure;
    return configure;
}

bool UsesReservedKeyword(const ShaderKeywordBits& keywords)
{
    const ShaderKeywordBits& reserved = GetShaderCompilerExtPluginConfigure().GetReservedKeywords();
    for (int i = 0; i < kShaderKeywordCount / 64; ++i)
        if ((keywords.words[i] & reserved.words[i]) != 0)
            return true;
    return false;
}
