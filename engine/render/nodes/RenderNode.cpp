#include "engine/render/nodes/RenderNode.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/materials/Material.h"
#include "engine/shaders/ShaderPropertySheet.h"

namespace
{
void ReleaseNodeCustomProperties(const RenderNodeCustomProperties& slot)
{
    const RenderNodeCustomProperties* entries = slot.GetEntries();
    for (uint32_t i = 0; i < slot.GetCount(); ++i)
        if (entries[i].pointer != nullptr)
            static_cast<ShaderPropertySheet*>(entries[i].pointer)->Release();
}
} // namespace

RenderNodeQueue::RenderNodeQueue(MemLabelId label) : nodes(label), pages(label, "RenderNodeQueue"), pendingFences(label)
{
}

RenderNodeQueue::~RenderNodeQueue()
{
    Clear();
}

void RenderNodeQueue::AddPendingFence(const JobFence& fence)
{
    if (fence.group != nullptr)
        pendingFences.push_back(fence);
}

void RenderNodeQueue::SyncPendingFences()
{
    for (JobFence& fence : pendingFences)
        SyncFence(fence);
    pendingFences.clear();
}

void RenderNodeQueue::Clear(bool keepMemory)
{
    SyncPendingFences();
    for (uint32_t i = 0; i < nodes.size(); ++i)
    {
        RenderNode& node = nodes[i];
        if (node.cleanupCallback != nullptr)
            node.cleanupCallback(*this, i);
        ReleaseNodeCustomProperties(node.customProperties);
        for (int32_t m = 0; m < node.materialCount && node.materials != nullptr; ++m)
            if (node.materials[m].sharedData != nullptr)
                node.materials[m].sharedData->Release();
    }
    if (keepMemory)
        nodes.clear();
    else
        nodes.clear_and_free();
    pages.FreeAll();
    preparedCount = 0;
    extraCount = 0;
}
