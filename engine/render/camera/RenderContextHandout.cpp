#include "engine/render/camera/RenderContextHandout.h"
#include <algorithm>
#include <vector>

namespace
{
// Main thread only, as every script call.
std::vector<ScriptableRenderContext*>& HandedOutContexts()
{
    static std::vector<ScriptableRenderContext*> contexts;
    return contexts;
}
} // namespace

RenderContextHandout::RenderContextHandout(ScriptableRenderContext& context) : m_Context(&context)
{
    HandedOutContexts().push_back(m_Context);
}

RenderContextHandout::~RenderContextHandout()
{
    std::vector<ScriptableRenderContext*>& contexts = HandedOutContexts();
    contexts.erase(std::find(contexts.begin(), contexts.end(), m_Context));
}

ScriptableRenderContext* FindHandedOutRenderContext(const void* address)
{
    if (address == nullptr)
        return nullptr;
    const std::vector<ScriptableRenderContext*>& contexts = HandedOutContexts();
    auto found = std::find(contexts.begin(), contexts.end(), address);
    return found != contexts.end() ? *found : nullptr;
}
