#include "engine/render/sprites/SpriteColliderOutline.h"
#include <algorithm>
#include <cmath>
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/geometry/Intersection.h"
#include "engine/core/geometry/Polygon2D.h"
#include "engine/objects/GameObject.h"
#include "engine/render/renderer/Renderer.h"
#include "engine/render/renderer/SpriteRenderer.h"
#include "engine/render/sprites/Sprite.h"
#include "engine/render/sprites/SpriteTiling.h"

namespace
{
constexpr float kSamePointDistanceSquared = 1e-10f;
constexpr float kLineTolerance = 1e-6f;
// Tiles of one slice beyond what the renderer's own mesh can hold (four vertices a tile) are not
// laid out: the renderer refuses that size too, and a tiny sprite over a huge renderer would
// otherwise copy its outline without bound.
constexpr double kMaxTilesPerSlice = double(kMaxSlicedTiledVertices / 4);

// The border lines of the old layout: x of the two vertical lines, y of the two horizontal ones,
// and each axis's outer start.
struct RegionGrid
{
    float lines[2][2];   // [axis][0: lower line, 1: upper line]
    float start[2];      // left and bottom outer edges
    float end[2];        // right and top outer edges

    explicit RegionGrid(const SpriteTilingProperty& p)
    {
        const float W = p.oldSize.x, H = p.oldSize.y;
        start[0] = -p.pivot.x * W;
        start[1] = -p.pivot.y * H;
        end[0] = W - p.pivot.x * W;
        end[1] = H - p.pivot.y * H;
        lines[0][0] = p.border.x + start[0];
        lines[0][1] = W - p.border.z + start[0];
        lines[1][0] = p.border.y + start[1];
        lines[1][1] = H - p.border.w + start[1];
    }
    int Band(int axis, float v) const { return v < lines[axis][0] ? 0 : (v < lines[axis][1] ? 1 : 2); }
    float Origin(int axis, int band) const { return band == 0 ? start[axis] : lines[axis][band - 1]; }
    Vector2f Origin(int region) const { return Vector2f(Origin(0, region % 3), Origin(1, region / 3)); }
    // A border of 0 leaves no outer band on its side; the middle band then reaches out instead,
    // so an outline along (or beyond) the sprite's edge is not lost with a cell that is never drawn.
    bool HasBand(int axis, int band) const
    {
        return band == 1 ? lines[axis][1] > lines[axis][0] : (band == 0 ? lines[axis][0] > start[axis] : end[axis] > lines[axis][1]);
    }
    // The band's limits; the outer bands have none outwards.
    float Low(int axis, int band) const
    {
        if (band == 0 || (band == 1 && !HasBand(axis, 0)))
            return -INFINITY;
        return lines[axis][band - 1];
    }
    float High(int axis, int band) const
    {
        if (band == 2 || (band == 1 && !HasBand(axis, 2)))
            return INFINITY;
        return lines[axis][band];
    }
};

void AppendRegionPoint(const RegionGrid& grid, ColliderPath& path, int region, const Vector2f& point)
{
    const Vector2f local = point - grid.Origin(region);
    auto near = [&](const Vector2f& other) { return SqrMagnitude(other - local) <= kSamePointDistanceSquared; };
    if (!path.empty() && (near(path[0]) || near(path.back())))
        return;
    path.push_back(local);
}

struct SpriteTilingJobRecord
{
    SpriteTilingProperty property;
    SpriteSlice slices[9];
    int32_t sliceCount = 0;
    ColliderPaths regionPaths[9];
    ColliderPaths outputPaths[9];
    ColliderPaths* output = nullptr;
    float tolerance = 0.0f;
    Vector2f corners[2];
    Vector2f* boxOutput = nullptr;
};

void ComputeNewSlices(SpriteTilingJobRecord& record)
{
    const SpriteTilingProperty& p = record.property;
    const Vector2f origin(-p.pivot.x * p.newSize.x, -p.pivot.y * p.newSize.y);
    record.sliceCount = ComputeSpriteSlices(p.border, origin, p.newSize, p.oldSize, record.slices);
}

// Keeps the part of the path on one side of value along the axis, the low side when keepLow
// (Sutherland-Hodgman); the crossings are snapped onto the line. An edge too short to give a
// crossing adds none.
ColliderPath ClipAt(const ColliderPath& path, int axis, float value, bool keepLow)
{
    ColliderPath clipped;
    const Vector2f lineFrom = axis == 0 ? Vector2f(value, 0.0f) : Vector2f(0.0f, value);
    const Vector2f lineTo = axis == 0 ? Vector2f(value, 1.0f) : Vector2f(1.0f, value);
    const size_t n = path.size();
    for (size_t i = 0; i < n; ++i)
    {
        const Vector2f& a = path[(i + n - 1) % n];
        const Vector2f& b = path[i];
        const float va = axis == 0 ? a.x : a.y;
        const float vb = axis == 0 ? b.x : b.y;
        const bool aIn = keepLow ? va <= value : va >= value;
        const bool bIn = keepLow ? vb <= value : vb >= value;
        Vector2f crossing;
        if (aIn != bIn && IntersectSegmentLine2D(a, b, lineFrom, lineTo, crossing))
        {
            (axis == 0 ? crossing.x : crossing.y) = value;
            clipped.push_back(crossing);
        }
        if (bIn)
            clipped.push_back(b);
    }
    return clipped;
}

void EmitPath(const ColliderPath& points, float tolerance, ColliderPaths& out)
{
    ColliderPath path;
    const float toleranceSquared = tolerance * tolerance;
    for (const Vector2f& p : points)
    {
        bool duplicate = false;
        for (const Vector2f& q : path)
            duplicate = duplicate || SqrMagnitude(p - q) <= toleranceSquared;
        if (!duplicate)
            path.push_back(p);
    }
    if (!path.empty())
        out.push_back(std::move(path));
}

void TileColliderSlice(void* data, uint32_t index)
{
    SpriteTilingJobRecord& record = *static_cast<SpriteTilingJobRecord*>(data);
    const SpriteSlice& slice = record.slices[index];
    const ColliderPaths& pieces = record.regionPaths[slice.cell];
    ColliderPaths& out = record.outputPaths[index];
    const bool tiled = record.property.drawMode == 2;
    double counts[2] = {1.0, 1.0};
    float tileSize[2] = {slice.destinationSize.x, slice.destinationSize.y};
    if (tiled)
    {
        ComputeTiles(slice.destinationSize.x, slice.sourceSize.x, record.property.adaptiveTiling, record.property.adaptiveTilingThreshold, counts[0],
                     tileSize[0]);
        ComputeTiles(slice.destinationSize.y, slice.sourceSize.y, record.property.adaptiveTiling, record.property.adaptiveTilingThreshold, counts[1],
                     tileSize[1]);
    }
    if (!(counts[0] > 0.0) || !(counts[1] > 0.0) || std::ceil(counts[0]) * std::ceil(counts[1]) > kMaxTilesPerSlice)
        return;
    const Vector2f scale(slice.sourceSize.x > 0.0f ? tileSize[0] / slice.sourceSize.x : 1.0f,
                         slice.sourceSize.y > 0.0f ? tileSize[1] / slice.sourceSize.y : 1.0f);
    const int tiles[2] = {int(std::ceil(counts[0])), int(std::ceil(counts[1]))};
    for (int ty = 0; ty < tiles[1]; ++ty)
    {
        for (int tx = 0; tx < tiles[0]; ++tx)
        {
            const Vector2f position(slice.destinationPosition.x + float(tx) * tileSize[0], slice.destinationPosition.y + float(ty) * tileSize[1]);
            for (const ColliderPath& piece : pieces)
            {
                ColliderPath placed;
                for (const Vector2f& p : piece)
                    placed.push_back(Vector2f(position.x + p.x * scale.x, position.y + p.y * scale.y));
                // A partial last tile keeps only what falls inside it.
                if (tx == tiles[0] - 1 && double(tiles[0]) > counts[0])
                    placed = ClipAt(placed, 0, position.x + float(counts[0] - double(tx)) * tileSize[0], true);
                if (ty == tiles[1] - 1 && double(tiles[1]) > counts[1])
                    placed = ClipAt(placed, 1, position.y + float(counts[1] - double(ty)) * tileSize[1], true);
                EmitPath(placed, record.tolerance, out);
            }
        }
    }
}

void CombineTiledColliderPaths(void* data)
{
    SpriteTilingJobRecord* record = static_cast<SpriteTilingJobRecord*>(data);
    for (int32_t i = 0; i < record->sliceCount; ++i)
        for (ColliderPath& path : record->outputPaths[i])
            if (!path.empty())
                record->output->push_back(std::move(path));
    delete record;
}

// Where a coordinate of the old layout lands in the new one.
float PlaceCoordinate(const SpriteTilingJobRecord& record, const RegionGrid& grid, int axis, int band, float v, const SpriteSlice* middle)
{
    const SpriteTilingProperty& p = record.property;
    const float newSize = axis == 0 ? p.newSize.x : p.newSize.y;
    const float newStart = -(axis == 0 ? p.pivot.x : p.pivot.y) * newSize;
    if (band == 0)
        return newStart + (v - grid.start[axis]);
    if (band == 2)
        return newStart + newSize - (grid.end[axis] - v);
    const float width = grid.lines[axis][1] - grid.lines[axis][0];
    const float fraction = width > kLineTolerance ? (v - grid.lines[axis][0]) / width : 0.0f;
    if (middle == nullptr)
        return newStart + (v - grid.start[axis]);
    return (axis == 0 ? middle->destinationPosition.x : middle->destinationPosition.y) +
           fraction * (axis == 0 ? middle->destinationSize.x : middle->destinationSize.y);
}

// The slice of the cell, or of its nearest cell when the new layout dropped it.
const SpriteSlice* FindSlice(const SpriteTilingJobRecord& record, int cell)
{
    const SpriteSlice* best = nullptr;
    int bestDistance = 1 << 30;
    for (int32_t i = 0; i < record.sliceCount; ++i)
    {
        const int distance = std::abs(record.slices[i].cell / 3 - cell / 3) + std::abs(record.slices[i].cell % 3 - cell % 3);
        if (distance < bestDistance)
        {
            best = &record.slices[i];
            bestDistance = distance;
        }
    }
    return best;
}

void TileColliderBox(void* data)
{
    SpriteTilingJobRecord* record = static_cast<SpriteTilingJobRecord*>(data);
    const RegionGrid grid(record->property);
    ComputeNewSlices(*record);
    for (int corner = 0; corner < 2; ++corner)
    {
        const Vector2f v = record->corners[corner];
        int bands[2];
        for (int axis = 0; axis < 2; ++axis)
        {
            const float value = axis == 0 ? v.x : v.y;
            // The minimum corner on a line belongs to the band above it, the maximum to the one below.
            const float shift = corner == 0 ? kLineTolerance : -kLineTolerance;
            bands[axis] = grid.Band(axis, value + shift);
        }
        const SpriteSlice* slice = FindSlice(*record, bands[1] * 3 + bands[0]);
        const SpriteSlice* middleX = slice != nullptr && slice->cell % 3 == 1 ? slice : nullptr;
        const SpriteSlice* middleY = slice != nullptr && slice->cell / 3 == 1 ? slice : nullptr;
        record->boxOutput[corner] = Vector2f(PlaceCoordinate(*record, grid, 0, bands[0], v.x, middleX), PlaceCoordinate(*record, grid, 1, bands[1], v.y, middleY));
    }
    delete record;
}
} // namespace

void SplitColliderPathsIntoRegions(const SpriteTilingProperty& property, const ColliderPaths& paths, ColliderPaths (&regions)[9])
{
    // Each region clips the outline to its box, so a region the outline encloses without crossing
    // (the centre of a whole-sprite outline) is kept whole, and a crossing of a border line lies
    // in the pieces on both sides.
    const RegionGrid grid(property);
    for (const ColliderPath& path : paths)
    {
        for (int region = 0; region < 9; ++region)
        {
            const int bands[2] = {region % 3, region / 3};
            if (path.size() < 3 || !grid.HasBand(0, bands[0]) || !grid.HasBand(1, bands[1]))
                continue;
            ColliderPath piece = path;
            for (int axis = 0; axis < 2 && !piece.empty(); ++axis)
            {
                const float low = grid.Low(axis, bands[axis]);
                const float high = grid.High(axis, bands[axis]);
                if (std::isfinite(low))
                    piece = ClipAt(piece, axis, low, false);
                if (std::isfinite(high) && !piece.empty())
                    piece = ClipAt(piece, axis, high, true);
            }
            ColliderPath local;
            for (const Vector2f& point : piece)
                AppendRegionPoint(grid, local, region, point);
            // An outline that only touches the region's box leaves no area in it.
            if (local.size() >= 3)
                regions[region].push_back(std::move(local));
        }
    }
}

void GenerateTiledColliderPaths(JobFence& fence, const SpriteTilingProperty& property, int32_t pathListCapacity, const ColliderPaths& paths,
                                ColliderPaths& output, float tolerance)
{
    SpriteTilingJobRecord* record = new SpriteTilingJobRecord();
    record->property = property;
    record->output = &output;
    record->tolerance = tolerance;
    output.reserve(size_t(std::max(pathListCapacity, 0)));
    SplitColliderPathsIntoRegions(property, paths, record->regionPaths);
    ComputeNewSlices(*record);
    if (GetJobQueue() == nullptr || record->sliceCount == 0)
    {
        for (int32_t i = 0; i < record->sliceCount; ++i)
            TileColliderSlice(record, uint32_t(i));
        CombineTiledColliderPaths(record);
        return;
    }
    ScheduleJobForEach(fence, &TileColliderSlice, record, uint32_t(record->sliceCount), &CombineTiledColliderPaths);
}

void GenerateTiledColliderBox(JobFence& fence, const SpriteTilingProperty& property, const Vector2f* corners, Vector2f* output, float tolerance)
{
    SpriteTilingJobRecord* record = new SpriteTilingJobRecord();
    record->property = property;
    record->corners[0] = corners[0];
    record->corners[1] = corners[1];
    record->boxOutput = output;
    record->tolerance = tolerance;
    if (GetJobQueue() == nullptr)
    {
        TileColliderBox(record);
        return;
    }
    ScheduleJob(fence, &TileColliderBox, record);
}

bool QueryColliderTilingProperty(GameObject& gameObject, SpriteTilingProperty& property)
{
    const SpriteRenderer* renderer = gameObject.QueryComponent<SpriteRenderer>();
    if (renderer == nullptr)
        return false;
    property = SpriteTilingProperty();
    property.drawMode = renderer->GetDrawMode();
    if (const SpriteRendererSpriteSource* sprite = ResolveSpriteRendererSprite(renderer->GetSprite()))
    {
        const float ppu = sprite->GetPixelsPerUnit();
        const Vector4f border = sprite->GetBorder();
        property.border = ppu != 0.0f ? Vector4f(border.x / ppu, border.y / ppu, border.z / ppu, border.w / ppu) : Vector4f(0, 0, 0, 0);
        property.pivot = sprite->GetPivot();
        property.oldSize = sprite->GetWorldSize();
        property.newSize = renderer->GetSize();
        property.adaptiveTiling = renderer->GetTileMode() == 1;
        property.adaptiveTilingThreshold = renderer->GetAdaptiveModeThreshold();
    }
    return true;
}

namespace
{
class SpriteShapeOfSprite : public ISpriteShapeSource
{
public:
    explicit SpriteShapeOfSprite(const Sprite& sprite) : m_Sprite(sprite) {}
    const Polygon2D::Paths& GetPhysicsShape() const override { return m_Sprite.GetPhysicsShape(); }
    void GeneratePhysicsShape(uint8_t alphaThreshold, bool detectHoles, Polygon2D::Paths& outPaths, int32_t extrude, float detail) override
    {
        m_Sprite.GeneratePhysicsShape(alphaThreshold, detectHoles, outPaths, extrude, detail);
    }

private:
    const Sprite& m_Sprite;
};
} // namespace

bool QueryColliderSpritePaths(GameObject& gameObject, Polygon2D& paths)
{
    const SpriteRenderer* renderer = gameObject.QueryComponent<SpriteRenderer>();
    const Sprite* sprite = renderer != nullptr ? dynamic_cast<const Sprite*>(ResolveSpriteRendererSprite(renderer->GetSprite())) : nullptr;
    if (sprite == nullptr)
        return false;
    SpriteShapeOfSprite shape(*sprite);
    paths.GenerateFromSprite(shape, Vector2f(0.0f, 0.0f), 200, true, 0.25f);
    return true;
}
