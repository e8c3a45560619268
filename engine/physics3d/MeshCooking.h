// Cooking collision geometry into the kit's triangle meshes, as bytes or back from bytes cooked
// earlier. Cooked bytes come with assets, so reading them trusts nothing in them.
#pragma once
#include <cstdint>
#include <vector>
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Vector3.h"
#include "engine/objects/InstanceIDTable.h"
#include "engine/physics3d/physx/PhysXApi.h"

class Mesh;

// Cooked bytes of the triangles (three indices each); empty on failure. Flipping reverses every
// triangle's winding, for a mirroring transform.
std::vector<uint8_t> CookTriangleMesh(const std::vector<Vector3f>& vertices, const std::vector<uint32_t>& indices, bool flipNormals);
// Cooked bytes of the points' convex hull (at most 255 vertices and 256 polygons); empty on
// failure, with an error that names the source mesh and is logged on it.
std::vector<uint8_t> CookConvexMesh(const char* meshName, InstanceID meshID, const std::vector<Vector3f>& vertices);
// Kit meshes from cooked bytes; null (with an error) for bytes that are not a whole cooked mesh
// of that kind. Either kind is released through its PxBase.
physx::PxTriangleMesh* CreateTriangleMeshFromCookedData(const uint8_t* bytes, uint32_t size);
physx::PxConvexMesh* CreateConvexMeshFromCookedData(const uint8_t* bytes, uint32_t size);
physx::PxBase* CreateMeshFromCookedData(bool convex, const uint8_t* bytes, uint32_t size);
// The source face of a hit on a cooked mesh's triangle; -1 outside the remap table.
int32_t RemapFaceIndex(const physx::PxTriangleMesh& mesh, uint32_t triangle);

// Cooking options of CreateMeshFromMesh (a mesh's own collision data passes all three).
enum MeshCookingOptions
{
    kCookForSimulationSpeed = 2, // else for cooking speed
    kCookKeepMeshCleaning = 4,   // else the kit's mesh cleaning is turned off
    kCookSkipWeld = 8,           // the extraction keeps vertices at one position apart
};
// Transform options: any bit moves the vertices by the caller's matrix before cooking; this one
// says the matrix mirrors, so every triangle turns round.
constexpr int kTransformMirrors = 4;

// The mesh's collision geometry cooked into bytes (welded, untransformed); empty on failure, which
// the extraction or the cooking has logged.
std::vector<uint8_t> CookMeshToStream(const Mesh& mesh, bool convex);
// A kit convex or triangle mesh (the caller releases it) straight from the mesh's geometry, with
// the cooking parameters the options ask for and restored afterwards; null on failure, which only
// the extraction reports.
physx::PxBase* CreateMeshFromMesh(const Mesh& mesh, bool convex, int cookingOptions, const Matrix4x4f& matrix, int transformOptions);

// The second cooking interface the physics manager holds, made with the kit's cooking parameters
// but favouring cooking speed; null with a warning without a foundation.
physx::PxCooking* CreateFastCooker(physx::PxFoundation* foundation);
void ReleaseFastCooker(physx::PxCooking* cooker);
