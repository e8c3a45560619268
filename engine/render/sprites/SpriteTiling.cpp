#include "engine/render/sprites/SpriteTiling.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/text/StringFormat.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/render/sprites/Sprite.h"
#include "engine/textures/Texture2D.h"

namespace
{
struct Span
{
    float source, destination;
};

// A count as an integer, saturating: a tiny slice gives an infinite count.
uint64_t SaturatingCount(double value)
{
    if (!(value > 0.0))
        return 0;
    return value >= 1.8e19 ? UINT64_MAX : uint64_t(value);
}

uint64_t SaturatingMultiply(uint64_t a, uint64_t b)
{
    return a != 0 && b > UINT64_MAX / a ? UINT64_MAX : a * b;
}

int32_t ClampToInt(uint64_t value)
{
    return value > 0x7FFFFFFFull ? 0x7FFFFFFF : int32_t(value);
}
} // namespace

int32_t ComputeSpriteSlices(const Vector4f& borders, const Vector2f& origin, const Vector2f& size, const Vector2f& spriteSize, SpriteSlice* slicesOut)
{
    const float L = borders.x, B = borders.y, R = borders.z, T = borders.w;
    const Vector2f a(std::fabs(size.x), std::fabs(size.y));
    const float ex = L + R > a.x ? a.x / (L + R) : 1.0f;
    const float ey = B + T > a.y ? a.y / (B + T) : 1.0f;
    const Span columns[3] = {{L, L * ex}, {spriteSize.x - L - R, a.x - L - R}, {R, R * ex}};
    const Span rows[3] = {{B, B * ey}, {spriteSize.y - B - T, a.y - B - T}, {T, T * ey}};
    const Vector2f mirror(size.x < 0.0f ? size.x : 0.0f, size.y < 0.0f ? size.y : 0.0f);
    int32_t count = 0;
    float rowSource = 0.0f, rowDestination = 0.0f;
    for (int r = 0; r < 3; ++r)
    {
        const Span& row = rows[r];
        if (row.source > 0.0f && row.destination > 0.0f)
        {
            float columnSource = 0.0f, columnDestination = 0.0f;
            for (int c = 0; c < 3; ++c)
            {
                const Span& column = columns[c];
                if (column.source > 0.0f && column.destination > 0.0f)
                {
                    SpriteSlice& slice = slicesOut[count++];
                    slice.cell = r * 3 + c;
                    slice.sourcePosition = Vector2f(columnSource, rowSource);
                    slice.sourceSize = Vector2f(column.source, row.source);
                    slice.destinationSize = Vector2f(column.destination, row.destination);
                    slice.destinationPosition =
                        Vector2f(origin.x + columnDestination + mirror.x, origin.y + rowDestination + mirror.y);
                }
                columnSource += std::max(column.source, 0.0f);
                columnDestination += std::max(column.destination, 0.0f);
            }
        }
        rowSource += std::max(row.source, 0.0f);
        rowDestination += std::max(row.destination, 0.0f);
    }
    return count;
}

void ComputeTiles(float destination, float source, bool adaptive, float threshold, double& count, float& tileSize)
{
    const double d = double(destination) / double(source);
    if (!adaptive)
    {
        count = d;
        tileSize = source;
        return;
    }
    const double whole = std::floor(d);
    count = std::max(1.0, whole + (d - whole > double(source) * threshold ? 1.0 : 0.0));
    tileSize = std::isfinite(count) ? float(double(destination) / count) : 0.0f;
}

void CountSlicedTiledGeometry(float threshold, int32_t drawMode, bool adaptive, const SpriteSlice* slices, int32_t count, uint64_t& vertices,
                              uint64_t& indices)
{
    vertices = indices = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        uint64_t quads = 1;
        if (drawMode == 2)
        {
            double nx = 0, ny = 0;
            float tile = 0;
            ComputeTiles(slices[i].destinationSize.x, slices[i].sourceSize.x, adaptive, threshold, nx, tile);
            ComputeTiles(slices[i].destinationSize.y, slices[i].sourceSize.y, adaptive, threshold, ny, tile);
            if (!adaptive)
            {
                nx = std::ceil(nx);
                ny = std::ceil(ny);
            }
            quads = SaturatingMultiply(SaturatingCount(nx), SaturatingCount(ny));
        }
        vertices += std::min(SaturatingMultiply(quads, 4), UINT64_MAX - vertices);
        indices += std::min(SaturatingMultiply(quads, 6), UINT64_MAX - indices);
    }
}

bool SetupSlicedTiledMesh(SpriteRenderData& target, const Vector2f& size, int32_t drawMode, bool adaptive, const Sprite& sprite,
                          SpriteTilingJobData& jobData, float threshold)
{
    const float ppu = sprite.GetPixelsPerUnit();
    const Vector4f border = sprite.GetBorder();
    const Vector4f borders(border.x / ppu, border.y / ppu, border.z / ppu, border.w / ppu);
    const Vector2f pivot = sprite.GetPivot();
    const Vector2f origin(-pivot.x * size.x, -pivot.y * size.y);
    const Vector2f spriteSize(sprite.GetRect().width / ppu, sprite.GetRect().height / ppu);
    SpriteSlice slices[9];
    const int32_t sliceCount = ComputeSpriteSlices(borders, origin, size, spriteSize, slices);
    uint64_t vertices = 0, indices = 0;
    CountSlicedTiledGeometry(threshold, drawMode, adaptive, slices, sliceCount, vertices, indices);

    // The sprite's UV rectangle: the mapping of its rectangle's corners.
    const SpriteRenderData& source = sprite.GetSpriteRenderData();
    Vector4f uvRect(0, 0, 1, 1);
    if (const Texture2D* texture = ObjectCast<Texture2D>(ResolveInstanceID(source.texture));
        texture != nullptr && texture->GetDataWidth() > 0 && texture->GetDataHeight() > 0 && source.GetPackingRotation() <= 3)
    {
        const float W = float(texture->GetDataWidth()), H = float(texture->GetDataHeight());
        const float w = spriteSize.x, h = spriteSize.y;
        const Vector2f low = source.MapToUV(-w * pivot.x, -h * pivot.y, W, H, pivot, sprite.GetRect());
        const Vector2f high = source.MapToUV(w - w * pivot.x, h - h * pivot.y, W, H, pivot, sprite.GetRect());
        uvRect = Vector4f(low.x, low.y, high.x, high.y);
    }

    if (vertices < 1 || vertices > kMaxSlicedTiledVertices || indices < 1 || indices > kMaxSlicedTiledIndices)
    {
        if (vertices != 0 && indices != 0)
            ErrorString(FormatString("Cannot generate 9 slice most likely because the size is too big. Requires %d vertices and %d indices",
                                     ClampToInt(vertices), ClampToInt(indices))
                            .c_str());
        target.SetVertexCount(4);
        target.SetIndexCount(6);
        SharedMeshGeometry& mesh = *target.GetMesh();
        const Vector3f corners[4] = {Vector3f(origin.x, origin.y, 0), Vector3f(origin.x, origin.y + size.y, 0),
                                     Vector3f(origin.x + size.x, origin.y + size.y, 0), Vector3f(origin.x + size.x, origin.y, 0)};
        const Vector2f uvs[4] = {Vector2f(uvRect.x, uvRect.y), Vector2f(uvRect.x, uvRect.w), Vector2f(uvRect.z, uvRect.w), Vector2f(uvRect.z, uvRect.y)};
        uint32_t stride = 0, uvStride = 0;
        uint8_t* positions = mesh.m_VertexData.GetChannelData(kMeshChannelPosition, 0, stride);
        uint8_t* uvData = mesh.m_VertexData.GetChannelData(kMeshChannelUV0, 0, uvStride);
        for (int i = 0; i < 4; ++i)
        {
            std::memcpy(positions + i * stride, &corners[i], sizeof(Vector3f));
            std::memcpy(uvData + i * uvStride, &uvs[i], sizeof(Vector2f));
        }
        const uint16_t quad[6] = {0, 1, 3, 1, 2, 3};
        std::memcpy(mesh.m_IndexBuffer.data(), quad, sizeof(quad));
        SubMesh subMesh;
        subMesh.indexCount = 6;
        subMesh.vertexCount = 4;
        mesh.m_SubMeshes.clear();
        mesh.m_SubMeshes.push_back(subMesh);
        target.gpuDirty = true;
        return false;
    }

    target.SetVertexCount(uint32_t(vertices));
    target.SetIndexCount(uint32_t(indices));
    std::copy(slices, slices + sliceCount, jobData.slices);
    jobData.sliceCount = sliceCount;
    jobData.uvRect = uvRect;
    jobData.spriteSize = spriteSize;
    jobData.drawMode = drawMode;
    jobData.adaptive = adaptive;
    jobData.adaptiveThreshold = threshold;
    jobData.mesh = target.GetMesh();
    target.gpuDirty = true;
    return true;
}

void ScheduleSlicedTiledMeshJob(JobFence& fence, const SpriteTilingJobData& jobData)
{
    SharedMeshGeometry& mesh = *jobData.mesh;
    SubMesh subMesh;
    subMesh.indexCount = mesh.GetIndexCount();
    subMesh.vertexCount = mesh.GetVertexCount();
    mesh.m_SubMeshes.clear();
    mesh.m_SubMeshes.push_back(subMesh);
    SpriteTilingJobData* record = REDER_NEW(SpriteTilingJobData, kMemTempJobAlloc)(jobData);
    mesh.AddRef();
    ScheduleJob(fence, GenerateSlicedTiledMesh, record);
}

void GenerateSlicedTiledMesh(void* userData)
{
    SpriteTilingJobData& job = *static_cast<SpriteTilingJobData*>(userData);
    SharedMeshGeometry& mesh = *job.mesh;
    const uint64_t vertexCount = mesh.GetVertexCount(), indexCount = mesh.GetIndexCount();
    uint32_t stride = 0, uvStride = 0;
    uint8_t* positions = mesh.m_VertexData.GetChannelData(kMeshChannelPosition, 0, stride);
    uint8_t* uvs = mesh.m_VertexData.GetChannelData(kMeshChannelUV0, 0, uvStride);
    uint16_t* indices = reinterpret_cast<uint16_t*>(mesh.m_IndexBuffer.data());
    const Vector4f& uv = job.uvRect;
    uint64_t t = 0, j = 0;
    for (int32_t s = 0; s < job.sliceCount && positions != nullptr && uvs != nullptr; ++s)
    {
        const SpriteSlice& slice = job.slices[s];
        double nx = 1, ny = 1;
        Vector2f tile = slice.destinationSize;
        if (job.drawMode == 2)
        {
            ComputeTiles(slice.destinationSize.x, slice.sourceSize.x, job.adaptive, job.adaptiveThreshold, nx, tile.x);
            ComputeTiles(slice.destinationSize.y, slice.sourceSize.y, job.adaptive, job.adaptiveThreshold, ny, tile.y);
        }
        const uint64_t wx = SaturatingCount(std::ceil(nx)), wy = SaturatingCount(std::ceil(ny));
        const uint64_t quads = SaturatingMultiply(wx, wy);
        if (quads > (vertexCount - t) / 4 || quads > (indexCount - j) / 6)
        {
            ErrorString(FormatString("Only allocated %d,%d but needs %d, %d for Sprite tiling generation", ClampToInt(vertexCount), ClampToInt(indexCount),
                                     ClampToInt(t + SaturatingMultiply(quads, 4)), ClampToInt(j + SaturatingMultiply(quads, 6)))
                            .c_str());
            break;
        }
        const float u0 = uv.x + (uv.z - uv.x) * slice.sourcePosition.x / job.spriteSize.x;
        const float v0 = uv.y + (uv.w - uv.y) * slice.sourcePosition.y / job.spriteSize.y;
        const float u1 = uv.x + (uv.z - uv.x) * (slice.sourcePosition.x + slice.sourceSize.x) / job.spriteSize.x;
        const float v1 = uv.y + (uv.w - uv.y) * (slice.sourcePosition.y + slice.sourceSize.y) / job.spriteSize.y;
        for (uint64_t r = 0; r < wy; ++r)
        {
            const float fy = double(ny) - double(r) > 1.0 || job.adaptive ? 1.0f : float(ny - double(r));
            for (uint64_t c = 0; c < wx; ++c)
            {
                const float fx = double(nx) - double(c) > 1.0 || job.adaptive ? 1.0f : float(nx - double(c));
                const float x0 = slice.destinationPosition.x + float(c) * tile.x, x1 = slice.destinationPosition.x + (float(c) + fx) * tile.x;
                const float y0 = slice.destinationPosition.y + float(r) * tile.y, y1 = slice.destinationPosition.y + (float(r) + fy) * tile.y;
                const float ux = u0 + (u1 - u0) * fx, vy = v0 + (v1 - v0) * fy;
                const Vector3f p[4] = {Vector3f(x0, y0, 0), Vector3f(x1, y0, 0), Vector3f(x1, y1, 0), Vector3f(x0, y1, 0)};
                const Vector2f q[4] = {Vector2f(u0, v0), Vector2f(ux, v0), Vector2f(ux, vy), Vector2f(u0, vy)};
                for (int k = 0; k < 4; ++k)
                {
                    std::memcpy(positions + (t + k) * stride, &p[k], sizeof(Vector3f));
                    std::memcpy(uvs + (t + k) * uvStride, &q[k], sizeof(Vector2f));
                }
                const uint16_t base = uint16_t(t);
                const uint16_t quad[6] = {base, uint16_t(base + 2), uint16_t(base + 1), base, uint16_t(base + 3), uint16_t(base + 2)};
                std::memcpy(indices + j, quad, sizeof(quad));
                t += 4;
                j += 6;
            }
        }
    }
    SharedGfxData::Release(job.mesh);
    REDER_DELETE(&job, kMemTempJobAlloc);
}
