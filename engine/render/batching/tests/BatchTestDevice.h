// The recording device with what batching tests read back: the base instance of each draw, the
// draw ranges, constant-buffer rebinds and the uploaded scratch blocks.
#pragma once
#include <cstdint>
#include <vector>
#include "engine/gfx/testing/RecordingGfxDevice.h"

class BatchTestDevice : public RecordingGfxDevice
{
public:
    struct Rebind
    {
        std::vector<uint64_t> from, to;
        int flags;
    };

    void SetShaderPropertiesCopied(const ShaderPropertySheet& properties) override;
    void DrawBuffers(GfxBuffer* indexBuffer, int indexStride, GfxBuffer* const* vertexBuffers, const int* strides, int bufferCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration) override;
    void ChangeConstantBuffers(const ConstantBufferHandle* oldHandles, const ConstantBufferHandle* newHandles, int count, int flags) override;
    void UpdateConstantBuffersScratch(JobFence& fence, void** data, const ConstantBufferHandle* handles, const int* sizes, int count) override;
    void IssuePluginCustomTextureUpdate(GfxTextureUpdateCallback callback, GfxTextureUpdateParams* params) override;
    void DrawBuffersWithOffsets(const ScratchChunk* vertices, int vertexStride, const ScratchChunk* indices, int indexStride, int geometryFence,
                                const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration) override;

    std::vector<float> baseInstances;          // reder_BaseInstanceID of each applied sheet
    std::vector<std::vector<DrawBuffersRange>> draws;
    std::vector<Rebind> rebinds;
    std::vector<std::vector<uint8_t>> uploads;  // buffer 0 of each upload
    std::vector<uint8_t> batchVertices;         // the last dynamic batch's chunks
    std::vector<uint16_t> batchIndices;
    std::vector<uint64_t> batchVertexOffsets;   // where each dynamic batch's vertex chunk starts
    struct TextureUpdate
    {
        GfxTextureUpdateCallback callback;
        uint8_t params[48];
    };
    std::vector<TextureUpdate> textureUpdates;
};
