#include "engine/render/batching/AsyncReadbackRequests.h"
#include "engine/materials/ComputeBuffer.h"
#include "engine/scripting/ManagedObjectBinding.h"

namespace
{
AsyncReadbackCallback MakeDelegateCallback(uint32_t callback)
{
    return MakeManagedReadbackCallback(ManagedHandleGetTarget(callback));
}

ManagerReadbackRequests s_ManagerRequests(MakeDelegateCallback);
AsyncReadbackRequests* s_Requests = nullptr;

AsyncReadbackHandle ToHandle(const AsyncGPUReadbackRequest& request)
{
    return {request.node, request.generation};
}

AsyncGPUReadbackRequest ToRequest(const AsyncReadbackHandle& handle)
{
    return {static_cast<AsyncReadbackNode*>(handle.node), handle.generation};
}
} // namespace

ManagerReadbackRequests::ManagerReadbackRequests(CallbackMaker makeCallback) : m_MakeCallback(makeCallback) {}

AsyncReadbackHandle ManagerReadbackRequests::RequestBuffer(ComputeBuffer* buffer, uint32_t size, uint32_t offset)
{
    AsyncGPUReadbackManager* manager = AsyncGPUReadbackManager::Get();
    if (manager == nullptr)
        return {};
    ReadbackBufferSource source;
    if (buffer != nullptr)
        source = {buffer->GetComputeBufferID(), buffer->GetCount(), buffer->GetStride()};
    return ToHandle(manager->RequestBuffer(buffer != nullptr ? &source : nullptr, size, offset));
}

AsyncReadbackHandle ManagerReadbackRequests::RequestTexture(Texture* texture, const AsyncReadbackTextureRegion& region)
{
    AsyncGPUReadbackManager* manager = AsyncGPUReadbackManager::Get();
    if (manager == nullptr)
        return {};
    return ToHandle(manager->RequestTexture(texture, region.mip, region.x, region.width, region.y, region.height, region.z, region.depth,
                                            int32_t(region.format)));
}

void ManagerReadbackRequests::SetCallback(const AsyncReadbackHandle& request, uint32_t callback)
{
    AsyncGPUReadbackManager* manager = AsyncGPUReadbackManager::Get();
    const AsyncGPUReadbackRequest readback = ToRequest(request);
    if (manager == nullptr || !readback.IsValid())
    {
        InvokeWithFailure(callback);
        return;
    }
    manager->SetCallback(readback, m_MakeCallback(callback));
}

void ManagerReadbackRequests::InvokeWithFailure(uint32_t callback)
{
    const AsyncReadbackCallback made = m_MakeCallback(callback);
    if (made.invoke != nullptr)
        made.invoke(made.context, AsyncGPUReadbackRequest());
    if (made.release != nullptr)
        made.release(made.context);
}

void SetAsyncReadbackRequests(AsyncReadbackRequests* requests)
{
    s_Requests = requests;
}

AsyncReadbackRequests* GetAsyncReadbackRequests()
{
    if (s_Requests != nullptr)
        return s_Requests;
    return AsyncGPUReadbackManager::Get() != nullptr ? &s_ManagerRequests : nullptr;
}
