// Joins one segment of a rope to a transform that carries something hung on the rope: a hinge at
// the segment's far end, held to the transform's body (or, without one, to its place in the world).
#pragma once
#include "api/physics2d/Joint2D.h"
#include "game/characters/ropes/Rope.h"

class RopeLinkBuilder
{
public:
    // The hinge swings at most `limit` degrees either way, and the segment's body falls with
    // `gravityFactor` times the world's gravity. A segment without a body, or no target, is logged
    // and gets no link.
    static Ref<RederEngine::HingeJoint2D> Link(Ref<RopeLink> segment, Ref<RederEngine::Transform> target, float limit, float gravityFactor);
};
