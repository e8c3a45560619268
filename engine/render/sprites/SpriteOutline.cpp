#include "engine/render/sprites/SpriteOutline.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/outline/OutlineGenerator.h"
#include "engine/core/outline/OutlineTriangulation.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/render/mesh/SharedMeshData.h"
#include "engine/textures/Texture2D.h"

bool GetSpritePixelBounds(int32_t textureWidth, int32_t textureHeight, const Rectf& rect, SpritePixelBounds& bounds)
{
    const double x0 = std::floor(double(rect.x)), y0 = std::floor(double(rect.y));
    const double x1 = std::ceil(double(rect.x) + rect.width), y1 = std::ceil(double(rect.y) + rect.height);
    // Script rectangles may be empty, inverted, far outside or not finite.
    if (!(x0 >= 0.0 && y0 >= 0.0 && x1 > x0 && y1 > y0 && x1 <= textureWidth + 1.0 && y1 <= textureHeight + 1.0) || x0 >= textureWidth ||
        y0 >= textureHeight)
        return false;
    bounds.x0 = int32_t(x0);
    bounds.y0 = int32_t(y0);
    bounds.x1 = std::min(int32_t(x1), textureWidth);
    bounds.y1 = std::min(int32_t(y1), textureHeight);
    return bounds.x1 > bounds.x0 && bounds.y1 > bounds.y0;
}

int32_t ClampOutlineExtrude(int32_t extrude)
{
    return std::clamp(extrude, 1, 32);
}

float OutlineSimplification(float detail)
{
    return detail >= 0.0f ? 1.0f - std::min(detail, 1.0f) : detail;
}

void GenerateSpriteOutline(const SpriteOutlineRequest& request)
{
    Texture2D* texture = ObjectCast<Texture2D>(ResolveInstanceID(request.texture));
    if (texture == nullptr)
        return;
    const int32_t W = texture->GetDataWidth(), H = texture->GetDataHeight();
    SpritePixelBounds b;
    if (!GetSpritePixelBounds(W, H, request.rect, b))
        return;
    const int32_t w = b.x1 - b.x0, h = b.y1 - b.y0;
    const float o = float(w) * 0.5f + request.offset.x - (request.rect.x - float(b.x0));
    const float u = float(h) * 0.5f + request.offset.y - (request.rect.y - float(b.y0));
    if (request.uvTransform != nullptr)
        *request.uvTransform = Vector4f(request.pixelsPerUnit, o + request.rect.x, request.pixelsPerUnit, u + request.rect.y);

    OutlineGenerator tracer(kMemSprites);
    dynamic_array<OutlinePath>& traced = tracer.GetPaths();
    if (request.givenPaths != nullptr && !request.givenPaths->empty())
    {
        for (const dynamic_array<Vector2f>& given : *request.givenPaths)
        {
            OutlinePath& path = traced.emplace_back(kMemSprites);
            for (const Vector2f& p : given)
                path.vertices.push_back(OutlineVertex{p.x + float(w) * 0.5f, p.y + float(h) * 0.5f, 0, 0, 0, 0, -1, 0});
            path.SetSizeAndComputeBounds(w, h);
        }
    }
    else
    {
        dynamic_array<ColorRGBA32> pixels(kMemTempAlloc);
        pixels.resize_uninitialized(size_t(W) * size_t(H));
        if (!texture->GetLevelPixels32(0, pixels.data(), int64_t(W) * H))
        {
            ErrorStringObject("Sprite outline generation failed - could not read texture pixel data. Did you forget to make the texture readable?",
                              texture->GetInstanceID());
            return;
        }
        dynamic_array<uint8_t> cut(kMemTempAlloc);
        cut.resize_uninitialized(size_t(w) * size_t(h) * 4);
        for (int32_t y = 0; y < h; ++y)
            std::memcpy(cut.data() + size_t(y) * w * 4, pixels.data() + size_t(b.y0 + y) * W + b.x0, size_t(w) * 4);
        tracer.Generate(cut.data(), w, h, request.alphaTolerance, request.holeDetection, ClampOutlineExtrude(request.extrude),
                        request.tracerFlag, OutlineSimplification(request.detail), 1.0f);
        if (request.paths != nullptr)
        {
            request.paths->clear();
            for (const OutlinePath& path : traced)
            {
                dynamic_array<Vector2f>& out = request.paths->emplace_back(kMemSprites);
                for (const OutlineVertex& v : path.vertices)
                    out.push_back(Vector2f(v.x - o, v.y - u));
            }
        }
    }

    if (request.mesh != nullptr)
    {
        dynamic_array<Vector2f> vertices(kMemTempAlloc);
        dynamic_array<uint16_t> indices(kMemTempAlloc);
        TriangulateOutlines(traced, vertices, indices, !request.isPolygon);
        SharedMeshGeometry& mesh = *request.mesh;
        if (!indices.empty())
        {
            VertexData& data = mesh.m_VertexData;
            const uint32_t keep = (1u << kMeshChannelPosition) | (1u << kMeshChannelUV0);
            VertexChannelOrder order{};
            for (int c = 0; c < kMeshChannelCount; ++c)
                order[c] = uint8_t(c);
            data.Resize(uint32_t(vertices.size()), keep, kAllShaderChannels & ~keep, order, kDefaultVertexChannelFormats);
            uint32_t stride = 0;
            uint8_t* positions = data.GetChannelData(kMeshChannelPosition, 0, stride);
            for (size_t i = 0; i < vertices.size(); ++i)
            {
                const Vector3f p((vertices[i].x - o) / request.pixelsPerUnit, (vertices[i].y - u) / request.pixelsPerUnit, 0.0f);
                std::memcpy(positions + i * stride, &p, sizeof(p));
            }
            mesh.m_IndexBuffer.resize_uninitialized(indices.size() * 2);
            uint16_t* out = reinterpret_cast<uint16_t*>(mesh.m_IndexBuffer.data());
            for (size_t i = 0; i < indices.size(); ++i)
                out[i] = indices[indices.size() - 1 - i];
        }
        SubMesh subMesh;
        subMesh.indexCount = uint32_t(indices.size());
        subMesh.vertexCount = indices.empty() ? 0 : uint32_t(vertices.size());
        mesh.m_SubMeshes.push_back(subMesh);
    }

    if (request.coveredRect != nullptr)
    {
        if (traced.empty())
            *request.coveredRect = Rectf(0, 0, float(w), float(h));
        else
        {
            float minX = traced[0].minX, minY = traced[0].minY, maxX = traced[0].maxX, maxY = traced[0].maxY;
            for (const OutlinePath& path : traced)
            {
                minX = std::min(minX, path.minX);
                minY = std::min(minY, path.minY);
                maxX = std::max(maxX, path.maxX);
                maxY = std::max(maxY, path.maxY);
            }
            *request.coveredRect = Rectf(minX, minY, maxX - minX, maxY - minY);
        }
    }
}

void BuildOutlineFromTriangles(const uint16_t* indices, uint32_t indexCount, const Vector3f* positions, uint32_t positionStride,
                               uint32_t vertexCount, dynamic_array<Vector2f>& path)
{
    struct Edge
    {
        uint16_t a, b;
        int count;
        size_t order;
    };
    std::unordered_map<uint32_t, Edge> edges;
    size_t insertion = 0;
    for (uint32_t t = 0; t + 3 <= indexCount; t += 3)
        for (int e = 0; e < 3; ++e)
        {
            const uint16_t a = indices[t + e], b = indices[t + (e + 1) % 3];
            const uint32_t key = a < b ? (uint32_t(a) << 16 | b) : (uint32_t(b) << 16 | a);
            auto [it, inserted] = edges.try_emplace(key, Edge{a, b, 0, insertion});
            insertion += inserted ? 1 : 0;
            ++it->second.count;
        }
    dynamic_array<Edge> boundary(kMemTempAlloc);
    for (const auto& entry : edges)
        if (entry.second.count == 1)
            boundary.push_back(entry.second);
    // First-seen order keeps the result independent of the hash map's layout.
    std::sort(boundary.begin(), boundary.end(), [](const Edge& x, const Edge& y) { return x.order < y.order; });
    for (size_t i = 1; i < boundary.size(); ++i)
        for (size_t j = i; j < boundary.size(); ++j)
            if (boundary[j].a == boundary[i - 1].b)
            {
                std::swap(boundary[i], boundary[j]);
                break;
            }
    path.clear();
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(positions);
    for (const Edge& edge : boundary)
    {
        if (edge.a >= vertexCount)
            continue; // a stored index past the vertices
        Vector3f p;
        std::memcpy(&p, bytes + size_t(edge.a) * positionStride, sizeof(p));
        path.push_back(Vector2f(p.x, p.y));
    }
}
