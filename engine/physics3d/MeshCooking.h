// Cooking collision geometry into the kit's triangle meshes, as bytes or back from bytes cooked
// earlier. Cooked bytes come with assets, so reading them trusts nothing in them.
#pragma once
#include <cstdint>
#include <vector>
#include "engine/core/math/Vector3.h"
#include "engine/physics3d/physx/PhysXApi.h"

// Cooked bytes of the triangles (three indices each); empty on failure. Flipping reverses every
// triangle's winding, for a mirroring transform.
std::vector<uint8_t> CookTriangleMesh(const std::vector<Vector3f>& vertices, const std::vector<uint32_t>& indices, bool flipNormals);
// Cooked bytes of the points' convex hull (at most 255 vertices and 256 polygons); empty on
// failure, with an error that names the source mesh.
std::vector<uint8_t> CookConvexMesh(const char* meshName, const std::vector<Vector3f>& vertices);
// A kit mesh from cooked bytes; null (with an error) for bytes that are not a whole cooked mesh,
// and for convex meshes, which the kit stand-in cooks but does not create from bytes yet.
physx::PxTriangleMesh* CreateMeshFromCookedData(bool convex, const uint8_t* bytes, uint32_t size);
// The source face of a hit on a cooked mesh's triangle; -1 outside the remap table.
int32_t RemapFaceIndex(const physx::PxTriangleMesh& mesh, uint32_t triangle);
