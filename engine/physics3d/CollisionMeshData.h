// The collision geometry of a mesh: its positions and the triangles of every sub-mesh, with the
// vertices at one position welded into one unless the caller keeps them apart.
#pragma once
#include <cstdint>
#include <string>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/math/Vector3.h"

class Mesh;

// False, without a message, for a mesh without vertices; false with an error (the mesh as its
// context) when its vertices are not readable on the CPU. componentPath names the component the
// mesh serves, for that error. The remap table has one entry per vertex before welding.
bool ExtractCollisionMeshData(const Mesh& mesh, dynamic_array<Vector3f>& vertices, dynamic_array<uint32_t>& indices, dynamic_array<int32_t>& remap,
                              bool skipWeld, const std::string& componentPath = {});
// The error's context: the component's path, the mesh's asset path (always empty in the player)
// and its name, joined where both neighbours say something.
std::string CollisionMeshContext(const std::string& componentPath, const char* meshName);
