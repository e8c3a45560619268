// What command buffers ask of the asynchronous read-back manager: start a request from a compute
// buffer or a texture region, and hand the script's callback to it. The manager registers itself
// when rendering starts; until then read-back commands are skipped with a warning.
#pragma once
#include <cstdint>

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

// Null unregisters.
void SetAsyncReadbackRequests(AsyncReadbackRequests* requests);
AsyncReadbackRequests* GetAsyncReadbackRequests();
