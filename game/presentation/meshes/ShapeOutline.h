// What the outline analysis makes of a shape's ring of points: per point the joint kind, the
// directions and outward normals of its two segments and its inner corner; per segment its side,
// its length and the mesh part its pieces go into; and the run markers that cut the outline into
// runs of straight joints.
#pragma once
#include "api/core/math/Vector2.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "engine/scripting/runtime/ManagedQueue.h"

class EdgeMeshPart;
class EdgePartList;
class ShapeMesh;
class ShapePoint;

struct OutlineDirection
{
    float angle;
    RederEngine::Vector2 vector;

    static OutlineDirection FromAngle(float a);
    // The vector is kept as given.
    static OutlineDirection FromVector(RederEngine::Vector2 v);
    static OutlineDirection Opposite(OutlineDirection d);
    RederEngine::Vector2 get_normal() const { return {-vector.y, vector.x}; }
};
REDER_VALUE_TYPE(OutlineDirection);

struct OutlinePoint
{
    enum Kind : int32_t
    {
        kNone = 0,
        kConvex = 1,
        kConcave = 2,
        kStraight = 3,
        kStartCap = 4,
        kEndCap = 5,
        kStartHidden = 6, // a start cap after a point of mode 3: no cap piece
        kEndHidden = 7,   // an end cap at a point of mode 3: no cap piece
        kHidden = 8,
    };

    int32_t kind;
    int32_t index;
    float outAngle;
    RederEngine::Vector2 outDir;
    OutlineDirection startNormal;
    float startTrim;
    float inAngle;
    RederEngine::Vector2 inDir;
    OutlineDirection endNormal;
    float endTrim;
    float reserved;
    float widthScale;
    RederEngine::Vector2 innerCorner;
    RederEngine::Vector2 position;

    float get_turnAngle() const;
    RederEngine::Vector2 get_bisector() const { return {(outDir.x + inDir.x) * 0.5f, (outDir.y + inDir.y) * 0.5f}; }
    bool get_isStraight() const { return kind == kStraight; }
};
REDER_VALUE_TYPE(OutlinePoint);
static_assert(sizeof(OutlinePoint) == 22 * 4);

struct RunMarker
{
    int32_t pointIndex;
    bool isStart;
};
REDER_VALUE_TYPE(RunMarker);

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

// Helpers of the analysis: a unit vector (zero for vectors shorter than 0.00001), and a height
// difference as a comparison result.
namespace OutlineMath
{
RederEngine::Vector2 Normalised(RederEngine::Vector2 v);
int32_t TruncatedThousandths(float difference);
} // namespace OutlineMath
