// One canvas batch as a frame-local renderer of one camera: its render node draws the batch's draw
// calls from the canvas's shared vertex and index buffers when the camera's render loop reaches it.
// The renderer holds references on the buffers and the draw calls' property sheets, so the canvas
// may start its next build while the frame still draws this one.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/render/culling/IntermediateRenderer.h"
#include "engine/ui/CanvasRenderData.h"

class GfxDevice;

namespace UI
{
class Canvas;
}

class CanvasBatchIntermediateRenderer : public IntermediateRenderer
{
public:
    ~CanvasBatchIntermediateRenderer() override;

    // Blocks of the "CanvasBatchIntermediateRenderer" pool: one per batch per camera each frame.
    // Null (the renderer not made) when the pool has none.
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* block);

    // The renderer, already in the camera's list (the scene's without a camera); null when the
    // list refused it.
    static CanvasBatchIntermediateRenderer* Create(UI::Canvas* canvas, UI::CanvasGeometryBuffers* buffers, uint32_t channelMask,
                                                   const Matrix4x4f& matrix, uint16_t emissionIndex, const AABB& bounds, InstanceID materialID,
                                                   int layer, Camera* camera, bool clipping);
    void AddDrawCall(const UI::CanvasDrawCall& drawCall);
    // -1 (~0u) without draw calls or without a loadable material.
    uint32_t FillRenderNode(RenderNodeQueue& queue, const RenderNodeFillContext& context) override;
    void ReleaseDrawCalls();
    void UnlinkFromCanvas();

    uint16_t GetEmissionIndex() const { return m_EmissionIndex; }
    bool GetClipping() const { return m_Clipping != 0; }
    const dynamic_array<UI::CanvasDrawCall>& GetDrawCalls() const { return m_DrawCalls; }
    UI::Canvas* GetCanvas() const { return m_Canvas; }

    static void DrawCallback(const RenderNodeQueue& queue, uint32_t nodeIndex, uint32_t passChannels, int subsetIndex);
    static void CleanupCallback(RenderNodeQueue& queue, uint32_t nodeIndex);

private:
    CanvasBatchIntermediateRenderer() = default;

    UI::Canvas* m_Canvas = nullptr;
    UI::CanvasGeometryBuffers* m_Buffers = nullptr;
    uint32_t m_ChannelMask = 0;
    uint16_t m_EmissionIndex = 0;
    uint8_t m_Clipping = 0;
    dynamic_array<UI::CanvasDrawCall> m_DrawCalls;
};

namespace UI
{
// What a render node of a batch carries: the buffers and a per-frame copy of the draw calls.
struct CanvasBatchNodeData
{
    GfxBuffer* vertexBuffer;
    GfxBuffer* indexBuffer;
    uint32_t channelMask;
    int32_t drawCallCount;
    CanvasDrawCall* drawCalls;
    uint16_t emissionIndex;
};

// Applies each draw call's sheet and draws its range with the declaration for the channels the
// current pass reads.
void DrawCanvasDrawCalls(GfxDevice& device, GfxBuffer* vertexBuffer, GfxBuffer* indexBuffer, uint32_t channelMask, uint32_t passChannels,
                         const CanvasDrawCall* drawCalls, int32_t count);
} // namespace UI
