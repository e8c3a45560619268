// Batch building: a canvas's render records become as few draw calls as possible, keeping what is
// drawn later on top wherever two elements overlap. Jobs collect the drawable elements (ranges of at
// least 1024 records, at most 16 jobs), sort them through a depth grid, build batches and draw
// calls, and a device geometry job writes one vertex and one 16-bit index buffer per canvas.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>
#include "engine/core/jobs/JobTypes.h"
#include "engine/core/jobs/ParallelFor.h"
#include "engine/core/memory/StlAllocator.h"
#include "engine/gfx/GfxDeviceTypes.h"
#include "engine/ui/CanvasRenderData.h"

namespace UI
{
struct BatchElement
{
    int32_t materialID = 0;
    int32_t textureID = 0;
    int32_t alphaTextureID = 0;
    Vector4f texelSize{0, 0, 0, 0};
    SharedMeshGeometry* sharedMesh = nullptr; // a reference of its own, except for markers
    SubMesh subMesh;
    int32_t index = 0;
    Matrix4x4f matrix = Matrix4x4f::identity;
    Vector4f rectMinNegMax{0, 0, 0, 0};
    Vector4f rectMaxNegMin{0, 0, 0, 0};
    MinMaxBox canvasBounds;
    ColorRGBAf color{1, 1, 1, 1};
    float inheritedAlpha = 1.0f;
    Vector4f clipRect{0, 0, 0, 0};
    uint8_t alphaOnlyTexture = 0;
    uint8_t clipping = 0;
    uint8_t canvasMarker = 0;
    uint8_t coplanar = 1;
    uint8_t renderable = 0;
};

struct BatchSortKey
{
    int32_t elementIndex;
    int32_t depth;
    int32_t materialID;
    uint32_t textureID;
};

struct BatchDrawInfo
{
    SharedMeshGeometry* sharedMesh = nullptr;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    uint32_t firstIndexByte = 0;
    uint32_t indexCount = 0;
    uint32_t subMeshBaseVertex = 0;
    Matrix4x4f matrix = Matrix4x4f::identity;
    ColorRGBAf color{1, 1, 1, 1};
    int32_t drawBaseVertex = 0;
    uint8_t valid = 0;
};

// Overlap bookkeeping by cells of the canvas plane.
class DepthGrid
{
public:
    struct Entry
    {
        int32_t element;
        int32_t depth;
        float minX, minY, maxX, maxY;
    };
    // e's depth (relative to the grid, plus the base) after recording it in every cell it covers.
    int32_t Insert(const BatchElement* elements, int32_t e, float cellSize);
    void Reset(int32_t baseDepth)
    {
        m_Cells.clear();
        m_BaseDepth = baseDepth;
    }

private:
    // The cells live in temporary job memory, like every array of a build.
    using Cell = std::vector<Entry, stl_allocator<Entry, kMemTempJobAllocId>>;
    using CellKey = std::pair<int64_t, int64_t>;
    int32_t QueryCell(const Cell& cell, const BatchElement* elements, int32_t e) const;

    std::map<CellKey, Cell, std::less<CellKey>, stl_allocator<std::pair<const CellKey, Cell>, kMemTempJobAllocId>> m_Cells;
    int32_t m_BaseDepth = 0;
};

// Fills the element for slot k of the record; false (nothing kept) when it is not drawn.
bool FillBatchElement(BatchElement& element, const RenderData& record, int k, bool cullEmptyRects);
// 0 when b may share a draw call with the stored a.
int GetBatchBreakReason(const BatchElement& a, const BatchElement& b);
void SortForBatching(const BatchElement* elements, int32_t count, BatchElement* out, float cellSize);
// Batches and draw calls of the sorted elements; one draw info per element.
void GenerateBatches(CanvasBatchOutput& output, const BatchElement* sorted, BatchDrawInfo* drawInfos, int32_t count, bool linear);
// Writes the vertices and indices of the valid draw infos; answers the vertices written.
uint32_t WriteCanvasGeometry(const BatchDrawInfo* drawInfos, int32_t count, uint32_t channelFlags, bool linear, uint8_t* vertexOut,
                             uint16_t* indexOut);
bool IsMeshFullyTransparent(const SharedMeshGeometry& mesh);
float GammaToLinear(float value);

// The shared state of one build, in temporary job memory: each job frees what the later ones no
// longer read, and the geometry job frees the rest.
struct BatchBuildState
{
    const RenderData* records = nullptr;
    uint32_t recordCount = 0;
    bool cullEmptyRects = true;
    bool linear = false;
    float bucketSize = 0.1f;
    int32_t minCellSize = 1;
    uint32_t channelFlags = 0;
    CanvasBatchOutput* output = nullptr;

    ParallelForRange ranges[kMaxParallelForJobs] = {};
    int32_t rangeCount = 0;
    int32_t rangeElementCounts[kMaxParallelForJobs] = {};
    MinMaxBox rangeBounds[kMaxParallelForJobs];
    BatchElement* elements = nullptr;   // room for 8 per record; freed by the sort job
    int32_t elementCount = 0;
    uint32_t totalVertices = 0;
    uint32_t totalIndices = 0;
    MinMaxBox bounds;
    BatchElement* sorted = nullptr;     // freed by the batch job
    BatchDrawInfo* drawInfos = nullptr; // one per sorted element; freed by the geometry job
    JobFence batchFence;
    GeometryJobDesc geometryDesc;
};
} // namespace UI
