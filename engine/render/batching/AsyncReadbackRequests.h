// What command buffers ask of the asynchronous read-back manager: start a request from a compute
// buffer or a texture region, and hand the script's callback to it. The engine's manager answers
// once rendering has started and created it; until then read-back commands are skipped with a
// warning. Tests may set requests of their own in its place.
#pragma once
#include <cstdint>
#include "engine/textures/AsyncGPUReadback.h"

class Texture;
class ComputeBuffer;

// (request node, generation): what scripts hold of a request; a null node is a refused request.
struct AsyncReadbackHandle
{
    void* node = nullptr;
    uint32_t generation = 0;
};

struct AsyncReadbackTextureRegion
{
    uint32_t mip = 0;
    uint32_t x = 0, width = 0;
    uint32_t y = 0, height = 0;
    uint32_t z = 0, depth = 0;
    uint32_t format = 0;   // destination TextureFormat
};

class AsyncReadbackRequests
{
public:
    virtual ~AsyncReadbackRequests() = default;
    virtual AsyncReadbackHandle RequestBuffer(ComputeBuffer* buffer, uint32_t size, uint32_t offset) = 0;
    virtual AsyncReadbackHandle RequestTexture(Texture* texture, const AsyncReadbackTextureRegion& region) = 0;
    // Callbacks are handles of the script's delegates. Attaching to a request whose generation no
    // longer matches invokes the callback at once with failure, as does a refused request.
    virtual void SetCallback(const AsyncReadbackHandle& request, uint32_t callback) = 0;
    virtual void InvokeWithFailure(uint32_t callback) = 0;
};

// The requests over AsyncGPUReadbackManager. A callback handle is a strong runtime handle on the
// script's delegate that the command buffer keeps (it may run again): each request takes a handle
// of its own through makeCallback, which tests replace.
class ManagerReadbackRequests : public AsyncReadbackRequests
{
public:
    typedef AsyncReadbackCallback (*CallbackMaker)(uint32_t callback);
    explicit ManagerReadbackRequests(CallbackMaker makeCallback);

    AsyncReadbackHandle RequestBuffer(ComputeBuffer* buffer, uint32_t size, uint32_t offset) override;
    AsyncReadbackHandle RequestTexture(Texture* texture, const AsyncReadbackTextureRegion& region) override;
    void SetCallback(const AsyncReadbackHandle& request, uint32_t callback) override;
    void InvokeWithFailure(uint32_t callback) override;

private:
    CallbackMaker m_MakeCallback;
};

// Null unregisters: then the engine's manager answers while it exists.
void SetAsyncReadbackRequests(AsyncReadbackRequests* requests);
AsyncReadbackRequests* GetAsyncReadbackRequests();
