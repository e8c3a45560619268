// RenderQueueOffsets: at start, each listed renderer's shared material draws in the transparent
// queue (3000) moved by the entry's offset.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/Renderer.h"

class RenderQueueOffset final : public System::Object
{
    REDER_CLASS(RenderQueueOffset, System::Object);
    Ref<RederEngine::Renderer> renderer;
    int32_t offset;
};

class RenderQueueOffsets final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(RenderQueueOffsets, RederEngine::MonoBehaviour);
    static constexpr int32_t kTransparentQueue = 3000;
    void Start();
    static int32_t QueueFor(int32_t offset) { return kTransparentQueue + offset; }
    Ref<System::Array<RenderQueueOffset>> entries;
};
