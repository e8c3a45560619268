// The outline collider: closed paths in collider space, tessellated together (odd winding) into
// convex polygons of up to eight vertices; with auto tiling on a tiled or sliced sprite, the
// sprite's tiled outline, merged into one region first.
#pragma once
#include "engine/core/geometry/Polygon2D.h"
#include "engine/objects/Serialize.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/ColliderTilingExtension.h"

// The stored path list, "m_Points" of type "Polygon2D".
struct PolygonPaths2D
{
    using Path = Polygon2D::Path;
    Polygon2D polygon{kMemPhysics2D};

    static const char* GetTypeString() { return "Polygon2D"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class PolygonCollider2D : public Collider2D, public ColliderTilingExtension
{
    REDER_DECLARE_CLASS(PolygonCollider2D, Collider2D)
    REDER_DECLARE_TRANSFER()
public:
    using Path = PolygonPaths2D::Path;
    using Paths = dynamic_array<Path>;

    explicit PolygonCollider2D(MemLabelId label);

    void CheckConsistency() override;
    void ResetToDefaults() override;
    // The paths of the sprite shown beside it, else a pentagon over the renderer's local bounds (of
    // size 1 at the origin without a renderer); then the sprite renderer's tiling.
    void ResetFromSurroundings() override;
    void RecreateForTiling() override { Recreate(nullptr); }

    // A copy of the first path; empty without paths.
    Path GetPoints() const;
    // The path list becomes this one path; an empty array changes nothing.
    void SetPoints(const Vector2f* points, size_t count);
    void SetPathCount(int32_t count);
    // Index 0 of an empty list makes the first path; other indices outside the list are refused.
    void SetPath(int32_t index, const Vector2f* points, size_t count);
    size_t GetPathCount() const { return m_Points.polygon.GetPathCount(); }
    const Path& GetPath(size_t index) const { return m_Points.polygon.GetPath(index); }
    // The first path becomes the polygon's first path.
    void SetPolygon(const Polygon2D& polygon);

    int32_t GetCompositeCapability() const override { return 2; }
    bool GenerateShapes(dynamic_array<p2Shape*>& shapes, const Matrix4x4f& matrix) override;

    // Appends a shape per accepted convex piece of the paths, moved by offset and then matrix.
    bool ConvertPathsToShapes(const Paths& paths, const Matrix4x4f& matrix, const Vector2f& offset, float weldDistance,
                              dynamic_array<p2Shape*>& shapes);
    // The transformed points of path, near neighbours merged; 0 when any point is unusable.
    static size_t TransformPathPoints(const Path& path, const Matrix4x4f& matrix, const Vector2f& offset, float weldSquared,
                                      dynamic_array<Vector2f>& out);
    // What the solver's polygon needs: 3 to 8 points whose hull has 3 to 8 corners, real edges and area.
    static bool IsValidConvexPolygon(const Vector2f* points, int32_t count, float weldSquared);

    static void InitializeClass();

private:
    void OnTilingMessage(const MessageData& data);
    void OnSetPolygonMessage(const MessageData& data);
    // The tiled outline merged by a union; false when nothing is left.
    bool BuildTiledPaths(Paths& out) const;

    PolygonPaths2D m_Points;
};

template<class TransferFunction>
void PolygonPaths2D::Transfer(TransferFunction& transfer)
{
    int32_t count = int32_t(polygon.GetPathCount());
    if (!transfer.BeginArray("m_Paths", "vector", count))
        return;
    if constexpr (TransferFunction::kIsReading)
    {
        polygon.Clear();
        if (IsStoredCountPlausible(transfer, count, sizeof(int32_t), "m_Paths"))
            polygon.SetPathCount(count);
    }
    if constexpr (TransferFunction::kIsBuildingTypeTree)
    {
        Path element;
        TransferArray(transfer, element, "data", sizeof(Vector2f));
    }
    else
    {
        for (size_t i = 0; i < polygon.GetPathCount(); ++i)
            TransferArray(transfer, polygon.GetWritablePath(i), "data", sizeof(Vector2f));
    }
    transfer.EndArray();
    transfer.Align();
}

template<class TransferFunction>
void PolygonCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(1);
    transfer.Transfer(m_SpriteTilingProperty, "m_SpriteTilingProperty", 0x800011);
    transfer.Transfer(m_AutoTiling, "m_AutoTiling", 0x800000);
    transfer.Align();
    transfer.Transfer(m_Points, "m_Points");
}
