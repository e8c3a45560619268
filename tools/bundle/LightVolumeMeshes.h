// The meshes the deferred lights draw their volumes with, and the unit cube, made here so the
// bundle tool can store them in "reder default resources". Triangles face outwards: the front
// side is where cross(b - a, c - a) points.
#pragma once
#include <cstdint>
#include <vector>
#include "engine/core/math/Vector3.h"

struct VolumeMeshGeometry
{
    std::vector<Vector3f> positions;
    std::vector<Vector3f> normals;
    std::vector<uint32_t> indices;
};

// A sphere of `subdivisions` halvings of the icosahedron's edges, scaled so that every face lies
// at least 1 from the centre: drawn at a light's range, it covers the whole lit sphere.
VolumeMeshGeometry MakeEnclosingSphere(int subdivisions);
// The spot cone's bound: apex at the origin, square base at z = 1 reaching 1 to each side.
VolumeMeshGeometry MakeSpotPyramid();
// Side 1 around the origin, four vertices per face.
VolumeMeshGeometry MakeUnitCube();
