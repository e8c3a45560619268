#include "engine/shaders/ShaderTags.h"
#include <map>
#include "engine/core/threads/ReadWriteSpinLock.h"

ShaderTagID g_ShaderTagLightMode = 0;
ShaderTagID g_ShaderTagShadowCaster = 0;
ShaderTagID g_ShaderTagShadowCollector = 0;
ShaderTagID g_ShaderTagVertex = 0;
ShaderTagID g_ShaderTagVertexLM = 0;
ShaderTagID g_ShaderTagVertexLMRGBM = 0;
ShaderTagID g_ShaderTagTrue = 0;
ShaderTagID g_ShaderTagQueue = 0;
ShaderTagID g_ShaderTagRequireOptions = 0;
ShaderTagID g_ShaderTagForceNoShadowCasting = 0;
ShaderTagID g_ShaderTagIgnoreProjector = 0;
ShaderTagID g_ShaderTagShadowSupport = 0;
ShaderTagID g_ShaderTagPassFlags = 0;
ShaderTagID g_ShaderTagRenderType = 0;
ShaderTagID g_ShaderTagDisableBatching = 0;
ShaderTagID g_ShaderTagLodFading = 0;
ShaderTagID g_ShaderTagRenderPipeline = 0;
ShaderTagID g_ShaderPassTypeTags[kShaderPassTypeCount] = {};

namespace
{
char LowerTagByte(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

struct TagNameLess
{
    bool operator()(const core::string& a, const core::string& b) const
    {
        const size_t common = a.size() < b.size() ? a.size() : b.size();
        for (size_t i = 0; i < common; ++i)
        {
            const unsigned char x = (unsigned char)LowerTagByte(a[i]);
            const unsigned char y = (unsigned char)LowerTagByte(b[i]);
            if (x != y)
                return x < y;
        }
        return a.size() < b.size();
    }
};

std::map<core::string, ShaderTagID, TagNameLess>* s_Tags = nullptr;
ReadWriteSpinLock s_TagLock;

const char* const kPassTypeTagNames[kShaderPassTypeCount] = {
    "ALWAYS", "VERTEX", "VERTEXLM", "VERTEXLMRGBM", "FORWARDBASE", "FORWARDADD", "PREPASSBASE", "PREPASSFINAL",
    "SHADOWCASTER", "SHADOWCOLLECTOR", "DEFERRED", "META", "MOTIONVECTORS", "NEVEREXECUTED", "SRPDEFAULTUNLIT",
};
} // namespace

void CreateShaderTagRegistry()
{
    if (s_Tags != nullptr)
        return;
    s_Tags = new std::map<core::string, ShaderTagID, TagNameLess>();
    // The invalid entry takes ID 0 by position; the empty text also answers 0.
    s_Tags->emplace(core::string("<invalid>", 9, kMemShader), 0);
    g_ShaderTagLightMode = GetShaderTagID("LIGHTMODE");
    g_ShaderTagShadowCaster = GetShaderTagID("SHADOWCASTER");
    g_ShaderTagShadowCollector = GetShaderTagID("SHADOWCOLLECTOR");
    g_ShaderTagVertex = GetShaderTagID("Vertex");
    g_ShaderTagVertexLM = GetShaderTagID("VertexLM");
    g_ShaderTagVertexLMRGBM = GetShaderTagID("VertexLMRGBM");
    g_ShaderTagTrue = GetShaderTagID("true");
    g_ShaderTagQueue = GetShaderTagID("QUEUE");
    g_ShaderTagRequireOptions = GetShaderTagID("REQUIREOPTIONS");
    g_ShaderTagForceNoShadowCasting = GetShaderTagID("FORCENOSHADOWCASTING");
    g_ShaderTagIgnoreProjector = GetShaderTagID("IGNOREPROJECTOR");
    g_ShaderTagShadowSupport = GetShaderTagID("SHADOWSUPPORT");
    g_ShaderTagPassFlags = GetShaderTagID("PASSFLAGS");
    g_ShaderTagRenderType = GetShaderTagID("RenderType");
    g_ShaderTagDisableBatching = GetShaderTagID("DisableBatching");
    g_ShaderTagLodFading = GetShaderTagID("LodFading");
    g_ShaderTagRenderPipeline = GetShaderTagID("RenderPipeline");
    for (int type = 0; type < kShaderPassTypeCount; ++type)
        g_ShaderPassTypeTags[type] = GetShaderTagID(kPassTypeTagNames[type]);
}

void DestroyShaderTagRegistry()
{
    ReadWriteSpinLock::AutoWriteLock lock(s_TagLock);
    delete s_Tags;
    s_Tags = nullptr;
}

ShaderTagID GetShaderTagID(const core::string& name)
{
    if (name.empty() || s_Tags == nullptr)
        return 0;
    {
        ReadWriteSpinLock::AutoReadLock lock(s_TagLock);
        auto found = s_Tags->find(name);
        if (found != s_Tags->end())
            return found->second;
    }
    core::string copy(name.data(), name.size(), kMemShader);
    ReadWriteSpinLock::AutoWriteLock lock(s_TagLock);
    auto found = s_Tags->find(copy);
    if (found != s_Tags->end())
        return found->second;
    const ShaderTagID id = ShaderTagID(s_Tags->size());
    s_Tags->emplace(std::move(copy), id);
    return id;
}

core::string GetShaderTagName(ShaderTagID id)
{
    if (id == 0)
        return core::string();
    ReadWriteSpinLock::AutoReadLock lock(s_TagLock);
    if (s_Tags != nullptr)
    {
        for (const auto& entry : *s_Tags)
        {
            if (entry.second == id)
                return entry.first;
        }
    }
    return core::string("<unknown tag>");
}

core::string ToUpperASCII(const core::string& text)
{
    core::string result(text.data(), text.size(), text.get_memory_label());
    for (char& c : result)
    {
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    }
    return result;
}
