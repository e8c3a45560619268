// Internal calls of RederEngine.Mesh and RederEngine.MeshFilter. Every call but Internal_Create has
// a self and raises System.NullReferenceException (empty message) when it is null or destroyed.
// Vertex channels are numbered as RederEngine.Rendering.VertexAttribute (0 position, 1 normal,
// 2 tangent, 3 colour, 4 to 11 texture coordinates); a format of 0 is 32-bit float.
#pragma once
#include <cstdint>
#include "engine/scripting/bindings/MathABI.h"

namespace System { class Object; class ArrayBase; }

namespace icall
{
// RederEngine.Bounds.
struct AABBABI
{
    Vector3ABI center;
    Vector3ABI extents;
};

// Static: a new native mesh bound to the managed mesh under construction.
REDER_INTERNAL_CALL_ABI(Mesh_Internal_Create, "RederEngine.Mesh::Internal_Create", "(RederEngine.Mesh)", void(System::Object* mono));
// Copies as int[]; an out-of-range submesh logs and gives an empty array.
REDER_INTERNAL_CALL_ABI(Mesh_GetTrianglesImpl, "RederEngine.Mesh::GetTrianglesImpl", "(System.Int32,System.Boolean)",
                        System::ArrayBase*(System::Object* self, int32_t submesh, bool applyBaseVertex));
REDER_INTERNAL_CALL_ABI(Mesh_GetIndicesImpl, "RederEngine.Mesh::GetIndicesImpl", "(System.Int32,System.Boolean)",
                        System::ArrayBase*(System::Object* self, int32_t submesh, bool applyBaseVertex));
// The first arraySize ints of indices; an arraySize below 0 or past the array's end raises
// System.ArgumentOutOfRangeException for "arraySize" and changes nothing.
REDER_INTERNAL_CALL_ABI(Mesh_SetIndicesImpl, "RederEngine.Mesh::SetIndicesImpl",
                        "(System.Int32,RederEngine.MeshTopology,System.Array,System.Int32,System.Boolean,System.Int32)",
                        void(System::Object* self, int32_t submesh, int32_t topology, System::ArrayBase* indices, int32_t arraySize,
                             bool calculateBounds, int32_t baseVertex));
REDER_INTERNAL_CALL_ABI(Mesh_PrintErrorCantAccessChannel, "RederEngine.Mesh::PrintErrorCantAccessChannel",
                        "(RederEngine.Rendering.VertexAttribute)", void(System::Object* self, int32_t channel));
REDER_INTERNAL_CALL_ABI(Mesh_HasChannel, "RederEngine.Mesh::HasChannel", "(RederEngine.Rendering.VertexAttribute)",
                        bool(System::Object* self, int32_t channel));
// The first arraySize elements of values (Vector2/3/4, Color or Color32 by channel, format and
// dim); the same arraySize check as SetIndicesImpl. A null array clears the channel.
REDER_INTERNAL_CALL_ABI(Mesh_SetArrayForChannelImpl, "RederEngine.Mesh::SetArrayForChannelImpl",
                        "(RederEngine.Rendering.VertexAttribute,RederEngine.Rendering.VertexAttributeFormat,System.Int32,System.Array,System.Int32)",
                        void(System::Object* self, int32_t channel, int32_t format, int32_t dim, System::ArrayBase* values, int32_t arraySize));
// One element per vertex; null for a dimension outside 2 to 4.
REDER_INTERNAL_CALL_ABI(Mesh_GetAllocArrayFromChannelImpl, "RederEngine.Mesh::GetAllocArrayFromChannelImpl",
                        "(RederEngine.Rendering.VertexAttribute,RederEngine.Rendering.VertexAttributeFormat,System.Int32)",
                        System::ArrayBase*(System::Object* self, int32_t channel, int32_t format, int32_t dim));
REDER_INTERNAL_CALL_ABI(Mesh_get_boneWeights, "RederEngine.Mesh::get_boneWeights", "()", System::ArrayBase*(System::Object* self));
// A non-empty array whose length is not the vertex count logs and changes nothing.
REDER_INTERNAL_CALL_ABI(Mesh_set_boneWeights, "RederEngine.Mesh::set_boneWeights", "(RederEngine.BoneWeight[])",
                        void(System::Object* self, System::ArrayBase* weights));
REDER_INTERNAL_CALL_ABI(Mesh_get_bindposes, "RederEngine.Mesh::get_bindposes", "()", System::ArrayBase*(System::Object* self));
REDER_INTERNAL_CALL_ABI(Mesh_set_bindposes, "RederEngine.Mesh::set_bindposes", "(RederEngine.Matrix4x4[])",
                        void(System::Object* self, System::ArrayBase* poses));
REDER_INTERNAL_CALL_ABI(Mesh_get_canAccess, "RederEngine.Mesh::get_canAccess", "()", bool(System::Object* self));
REDER_INTERNAL_CALL_ABI(Mesh_get_vertexCount, "RederEngine.Mesh::get_vertexCount", "()", int32_t(System::Object* self));
REDER_INTERNAL_CALL_ABI(Mesh_get_subMeshCount, "RederEngine.Mesh::get_subMeshCount", "()", int32_t(System::Object* self));
// A negative count logs "subMeshCount can't be set to negative value" and changes nothing.
REDER_INTERNAL_CALL_ABI(Mesh_set_subMeshCount, "RederEngine.Mesh::set_subMeshCount", "(System.Int32)", void(System::Object* self, int32_t count));
REDER_INTERNAL_CALL_ABI(Mesh_get_bounds_Injected, "RederEngine.Mesh::get_bounds_Injected", "(RederEngine.Bounds&)",
                        void(System::Object* self, AABBABI* result));
REDER_INTERNAL_CALL_ABI(Mesh_set_bounds_Injected, "RederEngine.Mesh::set_bounds_Injected", "(RederEngine.Bounds&)",
                        void(System::Object* self, const AABBABI* bounds));
REDER_INTERNAL_CALL_ABI(Mesh_ClearImpl, "RederEngine.Mesh::ClearImpl", "(System.Boolean)", void(System::Object* self, bool keepVertexLayout));
REDER_INTERNAL_CALL_ABI(Mesh_RecalculateBoundsImpl, "RederEngine.Mesh::RecalculateBoundsImpl", "()", void(System::Object* self));
REDER_INTERNAL_CALL_ABI(Mesh_RecalculateNormalsImpl, "RederEngine.Mesh::RecalculateNormalsImpl", "()", void(System::Object* self));
REDER_INTERNAL_CALL_ABI(Mesh_MarkDynamicImpl, "RederEngine.Mesh::MarkDynamicImpl", "()", void(System::Object* self));
// 0: 16-bit indices, 1: 32-bit; other values, and a change on a mesh that has indices, are
// refused with an error.
REDER_INTERNAL_CALL_ABI(Mesh_get_indexFormat, "RederEngine.Mesh::get_indexFormat", "()", int32_t(System::Object* self));
REDER_INTERNAL_CALL_ABI(Mesh_set_indexFormat, "RederEngine.Mesh::set_indexFormat", "(System.Int32)", void(System::Object* self, int32_t format));

REDER_INTERNAL_CALL_ABI(MeshFilter_get_sharedMesh, "RederEngine.MeshFilter::get_sharedMesh", "()", System::Object*(System::Object* self));
REDER_INTERNAL_CALL_ABI(MeshFilter_set_sharedMesh, "RederEngine.MeshFilter::set_sharedMesh", "(RederEngine.Mesh)",
                        void(System::Object* self, System::Object* mesh));
// The filter's own copy of its mesh, made on first use.
REDER_INTERNAL_CALL_ABI(MeshFilter_get_mesh, "RederEngine.MeshFilter::get_mesh", "()", System::Object*(System::Object* self));
} // namespace icall
