#pragma once
#include "api/core/math/Vector2.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "engine/scripting/runtime/ManagedQueue.h"
#include "game/world/shapes/OutlinePoint.h"

class EdgeMeshPart;
class EdgePartList;
class ShapeMesh;
class ShapePoint;

// Helpers of the analysis: a unit vector (zero for vectors shorter than 0.00001), and a height
// difference as a comparison result.
namespace OutlineMath
{
RederEngine::Vector2 Normalised(RederEngine::Vector2 v);
int32_t TruncatedThousandths(float difference);
} // namespace OutlineMath

class OutlineSegment final : public System::Object
{
    REDER_CLASS(OutlineSegment, System::Object);
    int32_t start;
    int32_t end;
    int32_t side;
    float length;
    int32_t firstVertex;
    int32_t lastVertex;
    Ref<EdgeMeshPart> part;
    bool built;
};

class ShapeBuildResult final : public System::Object
{
    REDER_CLASS(ShapeBuildResult, System::Object);
    Ref<System::Array<OutlinePoint>> points;
    Ref<System::Array<OutlineSegment>> segments;
    Ref<EdgePartList> parts;
    Ref<System::Collections::Generic::Queue<RunMarker>> runMarkers;
};

// A per-point view of a shape's outline, linked to the next point's view; the fill can be built
// from these instead of the analysis records.
class OutlineHandle final : public System::Object
{
    REDER_CLASS(OutlineHandle, System::Object);
    void ctor(Ref<ShapeMesh> owner) { shape = owner; }
    // One handle per point of the shape, linked in outline order (the last to the first), each at
    // its point with its direction set.
    static Ref<System::Array<OutlineHandle>> ForShape(Ref<ShapeMesh> owner);
    Ref<ShapePoint> Point();
    Ref<ShapePoint> NextPoint() { return next->Point(); }
    // The point before this one, the last for the first.
    Ref<ShapePoint> PreviousPoint();
    // The unit direction from this point to the next.
    void UpdateDirection();
    RederEngine::Vector2 get_Position2D() const { return {position.x, position.y}; }
    RederEngine::Vector2 get_NextPosition2D() const { return {next->position.x, next->position.y}; }
    RederEngine::Vector2 get_Direction() const { return direction; }
    // Lower first: the heights of the segments ending at a and b (their points' mean y), in
    // thousandths, truncated.
    static int32_t CompareHeight(Ref<OutlineHandle> a, Ref<OutlineHandle> b);

    int32_t index;
    Ref<OutlineHandle> next;
    Ref<ShapeMesh> shape;
    RederEngine::Vector3 position;
    RederEngine::Vector2 direction;
};
