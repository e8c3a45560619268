// What rendering and shader-compiler extension plug-ins would register, and the queries the camera
// and the shader code make of it. No plug-in is loaded in the player, so the lists stay empty and
// the queries give their answers for that case; the lists are created on first use.
#pragma once
#include <cstdint>

// Rendering extension plug-ins.
typedef void (*RenderingPluginEventFunction)(uint64_t a, uint64_t b);
typedef bool (*RenderingPluginQueryFunction)(int32_t kind);
void AddRenderingPluginHook(const void* owner, RenderingPluginEventFunction event, RenderingPluginQueryFunction query);
// Calls every entry's event function (when set), in list order.
void NotifyRenderingPlugins(uint64_t a, uint64_t b);
// Empty list: false without calling anything. Otherwise every set query function is called with
// the kind; mode 0 answers true when none answered true, mode 1 when any did, mode 2 false; any
// other mode answers false without calling.
bool QueryRenderingPlugins(int32_t kind, int32_t mode);

// Shader-compiler extension plug-ins: their programs' two masks and the reserved keywords.
void AddShaderCompilerPluginProgram(uint32_t programMask, uint32_t secondMask);
// True when some program's mask has bit (number modulo 32) set.
bool AnyPluginProgramMask(uint32_t number);
bool AnyPluginSecondMask(uint32_t number);

inline constexpr int32_t kShaderKeywordCount = 256;
struct ShaderKeywordBits
{
    uint64_t words[kShaderKeywordCount / 64];
};

class RederShaderCompilerExtPluginConfigure
{
public:
    virtual ~RederShaderCompilerExtPluginConfigure() = default;
    // Reserves the shader keyword of that name; a null name, or no shader module, does nothing.
    virtual void ReserveKeyword(const char* name);
    virtual void SetProgramMask(uint32_t mask) { m_ProgramMask |= mask; }
    virtual void SetSecondMask(uint32_t mask) { m_SecondMask |= mask; }

    const ShaderKeywordBits& GetReservedKeywords() const { return m_Reserved; }

private:
    ShaderKeywordBits m_Reserved = {};
    uint32_t m_ProgramMask = 0;
    uint32_t m_SecondMask = 0;
};
RederShaderCompilerExtPluginConfigure& GetShaderCompilerExtPluginConfigure();
// True when the set and the reserved keywords have a keyword in common.
bool UsesReservedKeyword(const ShaderKeywordBits& keywords);
