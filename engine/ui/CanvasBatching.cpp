#include "engine/ui/CanvasBatching.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/gfx/GeometryJobs.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/RectTransform.h"
#include "engine/objects/Transform.h"
#include "engine/objects/TransformChangeDispatch.h"
#include "engine/core/color/ColorUtility.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderPropertySheet.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasManager.h"
#include "engine/ui/CanvasRenderer.h"

namespace UI
{
namespace
{
struct SheetPropertyIDs
{
    int32_t mainTex = GetShaderPropertyID("_MainTex");
    int32_t mainTexTexelSize = GetShaderPropertyID("_MainTex_TexelSize");
    int32_t alphaTex = GetShaderPropertyID("_AlphaTex");
    int32_t textureSampleAdd = GetShaderPropertyID("_TextureSampleAdd");
    int32_t useClipRect = GetShaderPropertyID("_UseClipRect");
    int32_t clipRect = GetShaderPropertyID("_ClipRect");
};

// Looked up on the main thread before any job needs them.
const SheetPropertyIDs& PropertyIDs()
{
    static const SheetPropertyIDs s_IDs;
    return s_IDs;
}

bool ClipRectsDiffer(const Vector4f& a, const Vector4f& b)
{
    return std::fabs(a.x - b.x) > 1e-6f || std::fabs(a.y - b.y) > 1e-6f || std::fabs(a.z - b.z) > 1e-6f || std::fabs(a.w - b.w) > 1e-6f;
}

// A float cell count or size as an integer: NaN gives 0, the rest saturates at the stated cap.
int32_t CellCount(float value)
{
    if (!(value > 0.0f))
        return 0;
    return value >= 2147483520.0f ? 2147483520 : int32_t(value);
}

// The cell holding a coordinate; out-of-range and NaN coordinates land in the outermost cells.
int64_t CellIndex(float value, float size)
{
    const double cell = std::floor(double(value) / double(size));
    if (!(cell == cell))
        return 0;
    return int64_t(std::clamp(cell, -16777216.0, 16777216.0));
}

// Room for count value-initialised records of T in temporary job memory (none for 0).
template<class T>
T* AllocateJobArray(int64_t count)
{
    if (count <= 0)
        return nullptr;
    T* array = static_cast<T*>(REDER_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(T) * size_t(count), 16));
    std::uninitialized_value_construct_n(array, size_t(count));
    return array;
}

int64_t CellEnd(float value, float size)
{
    const double cell = std::ceil(double(value) / double(size)) - 1.0;
    if (!(cell == cell))
        return 0;
    return int64_t(std::clamp(cell, -16777216.0, 16777216.0));
}

void CollectElementsJob(void* userData, uint32_t rangeIndex)
{
    BatchBuildState& state = *static_cast<BatchBuildState*>(userData);
    const ParallelForRange& range = state.ranges[rangeIndex];
    BatchElement* out = state.elements + size_t(range.first) * kMaxCanvasMaterials;
    int32_t written = 0;
    MinMaxBox bounds;
    for (int64_t r = range.first; r < range.first + range.count; ++r)
    {
        const RenderData& record = state.records[r];
        const int slots = record.m_IsCanvasMarker != 0 ? 1 : std::min(record.m_SubMeshCount, kMaxCanvasMaterials);
        for (int k = 0; k < slots; ++k)
        {
            BatchElement& element = out[written];
            if (!FillBatchElement(element, record, k, state.cullEmptyRects))
                continue;
            element.index = written++;
            bounds.Encapsulate(element.canvasBounds);
        }
    }
    state.rangeElementCounts[rangeIndex] = written;
    state.rangeBounds[rangeIndex] = bounds;
}

void CombineElementsJob(void* userData)
{
    BatchBuildState& state = *static_cast<BatchBuildState*>(userData);
    int32_t count = 0;
    for (int32_t r = 0; r < state.rangeCount; ++r)
    {
        BatchElement* from = state.elements + size_t(state.ranges[r].first) * kMaxCanvasMaterials;
        for (int32_t i = 0; i < state.rangeElementCounts[r]; ++i)
        {
            BatchElement& element = state.elements[count];
            if (&element != from + i)
                element = from[i];
            element.index = count++;
            if (element.canvasMarker == 0)
            {
                state.totalVertices += element.subMesh.vertexCount;
                state.totalIndices += element.subMesh.indexCount;
            }
        }
        state.bounds.Encapsulate(state.rangeBounds[r]);
    }
    state.elementCount = count;
}

void SortElementsJob(void* userData)
{
    BatchBuildState& state = *static_cast<BatchBuildState*>(userData);
    state.sorted = AllocateJobArray<BatchElement>(state.elementCount);
    float cell = 120.0f;
    float extent = 0.0f;
    if (!state.bounds.IsEmpty())
    {
        extent = std::max(state.bounds.max.x - state.bounds.min.x, state.bounds.max.y - state.bounds.min.y);
        cell = float(CellCount(extent * state.bucketSize));
    }
    // The grid only speeds up the overlap test (any two overlapping elements share a cell, whatever
    // the cell size): at most 256 cells across the canvas bound its cost for tiny bucket sizes.
    cell = std::max({cell, float(state.minCellSize), float(CellCount(extent / 256.0f)), 1.0f});
    SortForBatching(state.elements, state.elementCount, state.sorted, cell);
    REDER_FREE(kMemTempJobAlloc, state.elements);
    state.elements = nullptr;
}

void GenerateBatchesJob(void* userData)
{
    BatchBuildState& state = *static_cast<BatchBuildState*>(userData);
    state.drawInfos = AllocateJobArray<BatchDrawInfo>(state.elementCount);
    GenerateBatches(*state.output, state.sorted, state.drawInfos, state.elementCount, state.linear);
    REDER_FREE(kMemTempJobAlloc, state.sorted);
    state.sorted = nullptr;
}

void GenerateGeometryJob(GeometryJobDesc* desc)
{
    BatchBuildState* state = reinterpret_cast<BatchBuildState*>(desc->userData);
    SyncFenceNoClear(state->batchFence);
    if (desc->vertexOut != nullptr && desc->indexOut != nullptr)
        WriteCanvasGeometry(state->drawInfos, state->elementCount, state->channelFlags, state->linear, static_cast<uint8_t*>(desc->vertexOut),
                            static_cast<uint16_t*>(desc->indexOut));
    // Every drawn element has a valid draw info holding the element's mesh reference.
    for (int32_t i = 0; i < state->elementCount; ++i)
        if (state->drawInfos[i].valid != 0)
            SharedGfxData::Release(state->drawInfos[i].sharedMesh);
    REDER_FREE(kMemTempJobAlloc, state->drawInfos);
    REDER_DELETE(state, kMemTempJobAlloc);
}

// The build without a device: the same clean-up the geometry job does.
void ReleaseBuildJob(void* userData)
{
    GeometryJobDesc desc;
    desc.userData = reinterpret_cast<uint64_t>(userData);
    GenerateGeometryJob(&desc);
}

void ChannelValue(const VertexData& data, ShaderChannel channel, uint32_t vertex, int components, const float* fallback, float* out)
{
    const ChannelInfo& info = data.GetChannel(channel);
    uint32_t stride = 0;
    const uint8_t* source = info.IsValid() && info.format == kVertexFmtFloat32 ? data.GetChannelData(channel, vertex, stride) : nullptr;
    const int available = source != nullptr ? int(info.GetComponents()) : 0;
    for (int c = 0; c < components; ++c)
    {
        if (c < available)
            std::memcpy(&out[c], source + 4 * c, 4);
        else
            out[c] = fallback[c];
    }
}

ColorRGBAf MeshColor(const VertexData& data, uint32_t vertex)
{
    const ChannelInfo& info = data.GetChannel(kMeshChannelColor);
    uint32_t stride = 0;
    const uint8_t* source = info.IsValid() ? data.GetChannelData(kMeshChannelColor, vertex, stride) : nullptr;
    if (source != nullptr && info.format == kVertexFmtColor8)
        return ColorRGBAf(source[0] / 255.0f, source[1] / 255.0f, source[2] / 255.0f, source[3] / 255.0f);
    if (source != nullptr && info.format == kVertexFmtFloat32 && info.GetComponents() >= 4)
    {
        float c[4];
        std::memcpy(c, source, 16);
        const ColorRGBA32 bytes(ColorRGBAf(c[0], c[1], c[2], c[3]));
        return ColorRGBAf(bytes.r / 255.0f, bytes.g / 255.0f, bytes.b / 255.0f, bytes.a / 255.0f);
    }
    return ColorRGBAf(1, 1, 1, 1);
}
} // namespace

float GammaToLinear(float x)
{
    if (x <= 0.04045f)
        return x / 12.92f;
    if (x < 1.0f)
        return std::pow((x + 0.055f) / 1.055f, 2.4f);
    if (x == 1.0f)
        return 1.0f;
    return std::pow(x, 2.2f);
}

bool IsMeshFullyTransparent(const SharedMeshGeometry& mesh)
{
    const VertexData& data = mesh.GetVertexData();
    const ChannelInfo& info = data.GetChannel(kMeshChannelColor);
    if (!info.IsValid() || (info.format != kVertexFmtFloat32 && info.format != kVertexFmtColor8))
        return false;
    for (uint32_t v = 0; v < data.GetVertexCount(); ++v)
    {
        uint32_t stride = 0;
        const uint8_t* source = data.GetChannelData(kMeshChannelColor, v, stride);
        if (info.format == kVertexFmtColor8)
        {
            if (source[3] != 0)
                return false;
        }
        else
        {
            float alpha = 0.0f;
            std::memcpy(&alpha, source + 12, 4);
            if (alpha > 0.001f)
                return false;
        }
    }
    return true;
}

bool FillBatchElement(BatchElement& element, const RenderData& record, int k, bool cullEmptyRects)
{
    element = BatchElement();
    element.matrix = record.m_Transform;
    element.canvasBounds = record.m_CanvasBounds;
    element.color = record.m_Color;
    element.inheritedAlpha = record.m_InheritedAlpha;
    element.rectMinNegMax = record.m_RectMinNegMax;
    element.rectMaxNegMin = record.m_RectMaxNegMin;
    if (record.m_IsCanvasMarker != 0)
    {
        element.canvasMarker = 1;
        element.renderable = 1;
        element.coplanar = record.m_Coplanar;
        return true;
    }
    if (record.m_Cull != 0 || record.m_SharedMesh == nullptr || k >= record.m_SubMeshCount)
        return false;
    if (cullEmptyRects && !(record.m_CanvasBounds.min.x < record.m_CanvasBounds.max.x && record.m_CanvasBounds.min.y < record.m_CanvasBounds.max.y))
        return false;
    if (!(record.m_InheritedAlpha > 0.0f) || !(record.m_Color.a > 0.0f))
        return false;
    const SubMesh& subMesh = record.m_SubMeshes[k];
    if (subMesh.vertexCount == 0 || subMesh.indexCount == 0)
        return false;
    const int32_t material = record.m_MaterialIDs[k];
    if (material == 0 || FindObjectThreadSafe(material, false) == nullptr)
        return false;
    if (record.m_CullTransparentMesh != 0 && IsMeshFullyTransparent(*record.m_SharedMesh))
        return false;
    element.materialID = material;
    element.textureID = record.m_TextureID;
    element.alphaTextureID = record.m_AlphaTextureID;
    element.texelSize = record.m_TexelSize;
    element.sharedMesh = record.m_SharedMesh;
    element.sharedMesh->AddRef();
    element.subMesh = subMesh;
    element.index = record.m_Index;
    element.clipRect = record.m_ClipRect;
    element.alphaOnlyTexture = record.m_IsAlphaOnlyTexture;
    element.clipping = record.m_RectClipping;
    element.coplanar = record.m_Coplanar;
    element.renderable = 1;
    return true;
}

int GetBatchBreakReason(const BatchElement& a, const BatchElement& b)
{
    if (a.index == b.index)
        return 0;
    if (b.coplanar == 0)
        return 1;
    if (b.canvasMarker != 0)
        return 2;
    if (a.materialID != b.materialID)
        return 4;
    if (a.clipping != b.clipping)
        return 8;
    if (a.textureID != b.textureID)
        return 16;
    if (a.alphaOnlyTexture != b.alphaOnlyTexture)
        return 32;
    if (a.clipping == 0)
        return 0;
    return ClipRectsDiffer(a.clipRect, b.clipRect) ? 64 : 0;
}

int32_t DepthGrid::QueryCell(const Cell& cell, const BatchElement* elements, int32_t e) const
{
    const BatchElement& element = elements[e];
    const float minX = element.rectMinNegMax.x, minY = element.rectMinNegMax.y;
    const float maxX = element.rectMaxNegMin.x, maxY = element.rectMaxNegMin.y;
    int32_t top = -1;
    bool breaks = false;
    for (const Entry& entry : cell)
    {
        if (!(maxX > entry.minX && maxY > entry.minY && minX < entry.maxX && minY < entry.maxY))
            continue;
        const bool entryBreaks = GetBatchBreakReason(elements[entry.element], element) != 0;
        if (entry.depth > top)
        {
            top = entry.depth;
            breaks = entryBreaks;
        }
        else if (entry.depth == top)
            breaks = breaks || entryBreaks;
    }
    if (top < 0)
        return 0;
    return breaks ? top + 1 : top;
}

int32_t DepthGrid::Insert(const BatchElement* elements, int32_t e, float cellSize)
{
    const BatchElement& element = elements[e];
    const float minX = element.rectMinNegMax.x, minY = element.rectMinNegMax.y;
    const float maxX = element.rectMaxNegMin.x, maxY = element.rectMaxNegMin.y;
    const int64_t x0 = CellIndex(minX, cellSize), x1 = CellEnd(maxX, cellSize);
    const int64_t y0 = CellIndex(minY, cellSize), y1 = CellEnd(maxY, cellSize);
    int32_t depth = 0;
    for (int64_t x = x0; x <= x1; ++x)
        for (int64_t y = y0; y <= y1; ++y)
            depth = std::max(depth, QueryCell(m_Cells[{x, y}], elements, e));
    for (int64_t x = x0; x <= x1; ++x)
        for (int64_t y = y0; y <= y1; ++y)
            m_Cells[{x, y}].push_back(Entry{e, depth, minX, minY, maxX, maxY});
    return depth + m_BaseDepth;
}

void SortForBatching(const BatchElement* elements, int32_t count, BatchElement* out, float cellSize)
{
    dynamic_array<BatchSortKey> keys(kMemTempJobAlloc);
    keys.resize_uninitialized(size_t(std::max(count, 0)));
    DepthGrid grid;
    int32_t maxDepth = 0;
    bool afterRun = false;
    for (int32_t j = 0; j < count; ++j)
    {
        const BatchElement& element = elements[j];
        if (element.coplanar != 0 && element.canvasMarker == 0)
        {
            // Elements after a run of markers or tilted elements always lie above the run.
            if (afterRun)
            {
                grid.Reset(maxDepth + 1);
                afterRun = false;
            }
            const int32_t depth = grid.Insert(elements, j, cellSize);
            maxDepth = std::max(maxDepth, depth);
            keys[size_t(j)] = BatchSortKey{j, depth, element.materialID, uint32_t(element.textureID)};
        }
        else
        {
            maxDepth += 1;
            keys[size_t(j)] = BatchSortKey{j, maxDepth, 0, 0};
            afterRun = true;
        }
    }
    std::sort(keys.begin(), keys.end(), [](const BatchSortKey& a, const BatchSortKey& b) {
        if (a.depth != b.depth)
            return a.depth < b.depth;
        if (a.materialID != b.materialID)
            return a.materialID < b.materialID;
        if (a.textureID != b.textureID)
            return a.textureID < b.textureID;
        return a.elementIndex < b.elementIndex;
    });
    for (int32_t i = 0; i < count; ++i)
        out[i] = elements[keys[size_t(i)].elementIndex];
}

void GenerateBatches(CanvasBatchOutput& output, const BatchElement* sorted, BatchDrawInfo* drawInfos, int32_t count, bool linear)
{
    const SheetPropertyIDs& ids = PropertyIDs();
    uint32_t runningIndices = 0, runningVertices = 0;
    int32_t p = 0;
    while (p < count)
    {
        const BatchElement& first = sorted[p];
        CanvasBatch batch;
        batch.firstDrawCall = output.m_UsedDrawCalls;
        if (first.canvasMarker != 0)
        {
            batch.isCanvasMarker = 1;
            drawInfos[p] = BatchDrawInfo();
            output.m_Batches.push_back(batch);
            ++p;
            continue;
        }
        batch.materialID = first.materialID;
        while (p < count && sorted[p].canvasMarker == 0 && sorted[p].materialID == batch.materialID)
        {
            const BatchElement& q = sorted[p];
            if (size_t(output.m_UsedDrawCalls) == output.m_DrawCalls.size())
                output.m_DrawCalls.push_back(CanvasDrawCall());
            CanvasDrawCall& drawCall = output.m_DrawCalls[size_t(output.m_UsedDrawCalls)];
            if (drawCall.sheet != nullptr && drawCall.sheet->GetRefCount() == 1)
                drawCall.sheet->Clear(true);
            else
            {
                if (drawCall.sheet != nullptr)
                    drawCall.sheet->Release();
                drawCall.sheet = REDER_NEW(ShaderPropertySheet, kMemShader)(kMemShader);
            }
            ShaderPropertySheet& sheet = *drawCall.sheet;
            sheet.ReserveProperties(6);
            sheet.SetTexture(ids.mainTex, q.textureID, 2, 0);
            sheet.SetVector(ids.mainTexTexelSize, q.texelSize);
            sheet.SetTexture(ids.alphaTex, q.alphaTextureID, 2, 0);
            sheet.SetVector(ids.textureSampleAdd, q.alphaOnlyTexture != 0 ? Vector4f(1, 1, 1, 0) : Vector4f(0, 0, 0, 0));
            sheet.SetFloat(ids.useClipRect, q.clipping != 0 ? 1.0f : 0.0f);
            const float inf = std::numeric_limits<float>::infinity();
            sheet.SetVector(ids.clipRect, q.clipping != 0 ? Vector4f(q.clipRect.x, q.clipRect.y, q.clipRect.x + q.clipRect.z, q.clipRect.y + q.clipRect.w)
                                                          : Vector4f(-inf, -inf, inf, inf));
            sheet.ComputeHash();
            drawCall.primitive = kPrimitiveTriangles;
            drawCall.firstIndexByte = 2 * runningIndices;
            drawCall.baseVertex = runningVertices;
            drawCall.firstVertex = 0;
            uint32_t drawVertices = 0;
            while (p < count)
            {
                const BatchElement& e = sorted[p];
                if (e.canvasMarker != 0 || e.materialID != q.materialID || e.clipping != q.clipping || e.textureID != q.textureID ||
                    e.alphaOnlyTexture != q.alphaOnlyTexture || (q.clipping != 0 && ClipRectsDiffer(e.clipRect, q.clipRect)))
                    break;
                if (drawVertices != 0 && drawVertices + e.subMesh.vertexCount >= 65536)
                    break;
                BatchDrawInfo& info = drawInfos[p];
                info.sharedMesh = e.sharedMesh;
                info.firstVertex = e.subMesh.firstVertex;
                info.vertexCount = e.subMesh.vertexCount;
                info.firstIndexByte = e.subMesh.firstByte;
                info.indexCount = e.subMesh.indexCount;
                info.subMeshBaseVertex = e.subMesh.baseVertex;
                info.matrix = e.matrix;
                info.drawBaseVertex = int32_t(drawCall.baseVertex);
                info.valid = 1;
                info.color.r = linear ? GammaToLinear(e.color.r) : e.color.r;
                info.color.g = linear ? GammaToLinear(e.color.g) : e.color.g;
                info.color.b = linear ? GammaToLinear(e.color.b) : e.color.b;
                info.color.a = e.color.a * e.inheritedAlpha;
                drawVertices += e.subMesh.vertexCount;
                runningVertices += e.subMesh.vertexCount;
                runningIndices += e.subMesh.indexCount;
                output.m_Bounds.Encapsulate(e.canvasBounds);
                ++p;
            }
            drawCall.indexCount = runningIndices - drawCall.firstIndexByte / 2;
            drawCall.vertexCount = runningVertices - drawCall.baseVertex;
            ++output.m_UsedDrawCalls;
            ++batch.drawCallCount;
        }
        output.m_Batches.push_back(batch);
    }
}

uint32_t WriteCanvasGeometry(const BatchDrawInfo* drawInfos, int32_t count, uint32_t flags, bool linear, uint8_t* vertexOut, uint16_t* indexOut)
{
    static const float kNoNormal[3] = {0, 0, -1};
    static const float kNoTangent[4] = {1, 0, 0, -1};
    static const float kZero[4] = {0, 0, 0, 0};
    const uint32_t stride = CanvasVertexStride(flags);
    uint32_t written = 0, indexPosition = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        const BatchDrawInfo& info = drawInfos[i];
        if (info.valid == 0 || info.sharedMesh == nullptr)
            continue;
        const VertexData& data = info.sharedMesh->GetVertexData();
        const uint32_t elementStart = written;
        for (uint32_t v = info.firstVertex; v < info.firstVertex + info.vertexCount; ++v)
        {
            uint8_t* out = vertexOut + size_t(written) * stride;
            float position[3];
            ChannelValue(data, kMeshChannelPosition, v, 3, kZero, position);
            const Vector3f p = info.matrix.MultiplyPoint3(Vector3f(position[0], position[1], position[2]));
            std::memcpy(out, &p, 12);
            out += 12;
            if (flags & 8)
            {
                float normal[3];
                ChannelValue(data, kMeshChannelNormal, v, 3, kNoNormal, normal);
                const Vector3f n = info.matrix.MultiplyVector3(Vector3f(normal[0], normal[1], normal[2]));
                std::memcpy(out, &n, 12);
                out += 12;
            }
            if (flags & 16)
            {
                float tangent[4];
                ChannelValue(data, kMeshChannelTangent, v, 4, kNoTangent, tangent);
                const Vector3f t = info.matrix.MultiplyVector3(Vector3f(tangent[0], tangent[1], tangent[2]));
                std::memcpy(out, &t, 12);
                std::memcpy(out + 12, &tangent[3], 4);
                out += 16;
            }
            ColorRGBAf color = MeshColor(data, v);
            if (linear)
                color = ColorRGBAf(GammaToLinear(color.r), GammaToLinear(color.g), GammaToLinear(color.b), color.a);
            const ColorRGBA32 bytes(color * info.color);
            std::memcpy(out, &bytes, 4);
            out += 4;
            for (int uv = 0; uv < 4; ++uv)
            {
                if (uv > 0 && (flags & (1u << (uv - 1))) == 0)
                    continue;
                float value[2];
                ChannelValue(data, ShaderChannel(kMeshChannelUV0 + uv), v, 2, kZero, value);
                std::memcpy(out, value, 8);
                out += 8;
            }
            ++written;
        }
        const uint16_t* indices = reinterpret_cast<const uint16_t*>(info.sharedMesh->m_IndexBuffer.data() + info.firstIndexByte);
        const int64_t shift = int64_t(elementStart) - int64_t(info.firstVertex) - int64_t(info.drawBaseVertex) + int64_t(info.subMeshBaseVertex);
        for (uint32_t k = 0; k < info.indexCount; ++k)
            indexOut[indexPosition++] = uint16_t(int64_t(indices[k]) + shift);
    }
    return written;
}

void Canvas::UpdateBatches(Canvas& canvas, bool updateRects)
{
    SyncFence(canvas.m_BatchOutput.m_BatchFence);
    if (updateRects)
        UpdateCanvasRectTransform(canvas, true);
    canvas.UpdateMovedNestedCanvases();
    const float alpha = canvas.GetInheritedAlpha();
    CanvasRenderer::UpdateSiblingChanges();
    CanvasRenderer::UpdateTRSChanges();
    canvas.RecollectRenderData();
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->SyncDirtyRenderers(&canvas);
    if ((canvas.m_RenderList.m_DirtyFlags & kListRebatch) != 0)
    {
        BatchParameters parameters;
        parameters.notWorldSpace = canvas.GetRenderMode() != kRenderModeWorld;
        const float bucket = canvas.GetRootCanvas().m_SortingBucketNormalizedSize;
        parameters.bucketSize = bucket != 0.0f ? bucket : 0.1f;
        parameters.minCellSize = canvas.GetMinSortingCellSize();
        parameters.channelFlags = uint32_t(canvas.m_AdditionalShaderChannelsFlag);
        const CanvasRenderList& list = canvas.m_RenderList;
        canvas.ScheduleBatchJobs(alpha > 0.0f ? uint32_t(list.m_RenderData.size()) : 0u, list.m_VertexCount, list.m_IndexCount, parameters, alpha);
        canvas.m_RenderList.m_DirtyFlags &= uint16_t(~kListRebatch);
        canvas.MarkBoundsDirtyUp();
    }
    const std::vector<Canvas*> nested = canvas.m_NestedCanvases;
    for (Canvas* child : nested)
        UpdateBatches(*child, updateRects);
}

int32_t Canvas::GetMinSortingCellSize()
{
    RectTransform* rect = GetRectTransform();
    if (rect == nullptr)
        return 120;
    const Rectf r = rect->GetRect();
    const float bucket = GetRootCanvas().m_SortingBucketNormalizedSize;
    const int32_t cells = CellCount(std::max(std::fabs(r.width), std::fabs(r.height)) * (bucket != 0.0f ? bucket : 0.1f));
    return cells < 2 ? 1 : cells;
}

void Canvas::UpdateMovedNestedCanvases()
{
    if (GetTRSSystem() == -1)
        return;
    dynamic_array<TransformAccess> changed(kMemTempAlloc);
    GetTransformChangeDispatch().GetChangedTransforms(GetTRSSystem(), changed);
    for (const TransformAccess& access : changed)
    {
        Transform* transform = access.hierarchy->m_Transforms[access.index];
        if (transform == nullptr || transform->GetGameObjectPtr() == nullptr)
            continue;
        if (Canvas* moved = transform->GetGameObject().QueryComponent<Canvas>())
        {
            moved->RefreshRootMatrix();
            moved->MarkDirty(kListRecollect | kListRebatch);
        }
    }
}

void Canvas::RecollectRenderData()
{
    if (GetSiblingSystem() != -1)
    {
        dynamic_array<TransformAccess> changed(kMemTempAlloc);
        GetTransformChangeDispatch().GetChangedTransforms(GetSiblingSystem(), changed);
        for (const TransformAccess& access : changed)
        {
            Transform* transform = access.hierarchy->m_Transforms[access.index];
            if (transform == nullptr || transform->GetGameObjectPtr() == nullptr)
                continue;
            if (Canvas* moved = transform->GetGameObject().QueryComponent<Canvas>())
                if (moved->m_ParentCanvas != nullptr)
                    moved->m_ParentCanvas->MarkDirty(kListRecollect);
        }
    }
    if ((m_RenderList.m_DirtyFlags & kListRecollect) == 0)
        return;
    m_RenderList.Clear();
    RefreshRootMatrix();
    for (Canvas* nested : m_NestedCanvases)
        nested->m_HierarchyOrder = -1.0f;
    int counter = 0;
    if (Transform* transform = GetTransformPtr())
        CollectRenderData(*transform, counter);
    std::stable_sort(m_NestedCanvases.begin(), m_NestedCanvases.end(), &CompareNestedCanvases);
    AssignAbsoluteDepths();
    m_RenderList.m_DirtyFlags = uint16_t((m_RenderList.m_DirtyFlags & ~kListRecollect) | kListRebatch);
}

void Canvas::CollectRenderData(Transform& transform, int& counter)
{
    GameObject* gameObject = transform.GetGameObjectPtr();
    CanvasRenderer* renderer = gameObject != nullptr ? gameObject->QueryComponent<CanvasRenderer>() : nullptr;
    bool attached = false;
    if (renderer != nullptr && gameObject->IsActive())
    {
        Canvas* owner = FindCanvasInParents(&transform);
        if (owner == this)
        {
            renderer->AttachToCanvas(this, false);
            attached = true;
        }
        else
        {
            Canvas* nested = owner;
            while (nested != nullptr && nested->m_ParentCanvas != this)
                nested = nested->m_ParentCanvas;
            if (nested != nullptr && nested->m_HierarchyOrder == -1.0f)
            {
                nested->UpdateMovedNestedCanvases();
                RenderData marker;
                marker.m_Index = int32_t(m_RenderList.m_RenderData.size());
                marker.m_IsCanvasMarker = 1;
                Transform* nestedTransform = nested->GetTransformPtr();
                const Matrix4x4f localToWorld = nestedTransform != nullptr ? nestedTransform->GetLocalToWorldMatrix() : Matrix4x4f::identity;
                MultiplyMatrices3x4(m_RenderList.m_RootWorldToLocal, localToWorld, marker.m_Transform);
                if (RectTransform* rect = nested->GetRectTransform())
                {
                    const Rectf r = rect->GetRect();
                    marker.m_LocalBounds.min = Vector3f(r.x, r.y, 0.0f);
                    marker.m_LocalBounds.max = Vector3f(r.x + r.width, r.y + r.height, 0.0f);
                }
                marker.UpdateCanvasBounds();
                m_RenderList.m_RenderData.push_back(marker);
                nested->m_HierarchyOrder = float(counter++);
            }
            return;
        }
    }
    for (int32_t i = 0; i < transform.GetChildrenCount(); ++i)
        CollectRenderData(transform.GetChild(i), counter);
    if (attached && renderer->GetHasPopInstruction())
        renderer->AttachToCanvas(this, true);
}

bool Canvas::CompareNestedCanvases(Canvas* a, Canvas* b)
{
    const Canvas& sa = a->GetSortingRoot();
    const Canvas& sb = b->GetSortingRoot();
    if (a->GetRenderMode() != kRenderModeOverlay && sa.m_SortingLayerValue != sb.m_SortingLayerValue)
        return sa.m_SortingLayerValue < sb.m_SortingLayerValue;
    if (sa.m_SortingOrder != sb.m_SortingOrder)
        return sa.m_SortingOrder < sb.m_SortingOrder;
    if (a->m_HierarchyOrder == -1.0f)
        return false;
    if (b->m_HierarchyOrder == -1.0f)
        return true;
    return a->m_HierarchyOrder < b->m_HierarchyOrder;
}

namespace
{
void NumberCanvas(Canvas& canvas, int32_t& counter)
{
    const std::vector<Canvas*>& nested = canvas.GetNestedCanvases();
    size_t next = 0;
    int32_t position = 0;
    for (RenderRegistration* registration : canvas.GetRenderList().m_Registrations)
    {
        while (registration != nullptr && registration->m_RenderDataIndex > position && next < nested.size())
        {
            NumberCanvas(*nested[next++], counter);
            ++position;
        }
        if (registration != nullptr)
            registration->m_AbsoluteDepth = counter++;
        ++position;
    }
    while (next < nested.size())
        NumberCanvas(*nested[next++], counter);
}
} // namespace

void Canvas::AssignAbsoluteDepths()
{
    int32_t counter = 0;
    NumberCanvas(GetSortingRoot(), counter);
}

void Canvas::ScheduleBatchJobs(uint32_t recordCount, uint32_t vertexCount, uint32_t indexCount, const BatchParameters& parameters, float)
{
    GfxDevice* device = GetGfxDevice();
    if (device != nullptr)
        device->EndGeometryJob(&m_BatchOutput.m_GeometryJobFence);
    m_BatchOutput.m_GeometryJobFence = -1;
    m_BatchOutput.m_Batches.clear();
    m_BatchOutput.m_UsedDrawCalls = 0;
    m_BatchOutput.m_Bounds = MinMaxBox();
    m_BatchOutput.EnsureGeometryBuffers(vertexCount, indexCount, parameters.channelFlags);
    if (recordCount == 0 || vertexCount == 0 || indexCount == 0)
        return;

    PropertyIDs();
    BatchBuildState* state = REDER_NEW(BatchBuildState, kMemTempJobAlloc)();
    state->records = m_RenderList.m_RenderData.data();
    state->recordCount = recordCount;
    state->cullEmptyRects = parameters.notWorldSpace;
    state->linear = GetActiveColorSpace() == 1;
    state->bucketSize = parameters.bucketSize;
    state->minCellSize = parameters.minCellSize;
    state->channelFlags = parameters.channelFlags;
    state->output = &m_BatchOutput;
    state->elements = AllocateJobArray<BatchElement>(int64_t(recordCount) * kMaxCanvasMaterials);
    state->rangeCount = SetupParallelForJobCount(state->ranges, int64_t(recordCount), 1024);

    JobFence collected, sorted;
    ScheduleJobForEach(collected, &CollectElementsJob, state, uint32_t(state->rangeCount), &CombineElementsJob);
    ScheduleJobDepends(sorted, &SortElementsJob, state, collected);
    ScheduleJobDepends(m_BatchOutput.m_BatchFence, &GenerateBatchesJob, state, sorted);
    state->batchFence = m_BatchOutput.m_BatchFence;

    CanvasGeometryBuffers* buffers = m_BatchOutput.m_GeometryBuffers;
    if (device == nullptr || buffers == nullptr || buffers->vertexBuffer == nullptr || buffers->indexBuffer == nullptr)
    {
        JobFence released;
        ScheduleJobDepends(released, &ReleaseBuildJob, state, m_BatchOutput.m_BatchFence);
        return;
    }
    GeometryJobDesc& desc = state->geometryDesc;
    desc.vertexCount = vertexCount;
    desc.indexCount = indexCount;
    desc.vertexStride = CanvasVertexStride(parameters.channelFlags);
    desc.indexStride = 2;
    desc.userData = reinterpret_cast<uint64_t>(state);
    ScratchChunk vertices, indices;
    vertices.buffer = buffers->vertexBuffer;
    indices.buffer = buffers->indexBuffer;
    m_BatchOutput.m_GeometryJobFence = AllocGeometryJobFence(false);
    device->ScheduleGeometryJobs(m_BatchOutput.m_GeometryJobFence, &GenerateGeometryJob, nullptr, nullptr, &desc, 1, &vertices, &indices);
}
} // namespace UI
