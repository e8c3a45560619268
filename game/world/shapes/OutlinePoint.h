// The points of a traced outline, their directions and the run markers.
#pragma once
#include "api/core/math/Vector2.h"

// Helpers of the analysis: a unit vector (zero for vectors shorter than 0.00001), and a height
// difference as a comparison result.
namespace OutlineMath
{
RederEngine::Vector2 Normalised(RederEngine::Vector2 v);
int32_t TruncatedThousandths(float difference);
} // namespace OutlineMath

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
