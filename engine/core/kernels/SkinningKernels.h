// CPU skinning of packed vertices by one, two or four bone matrices. Source and output share
// the layout: P (position, 12 bytes), PN (+ normal, 24 bytes) or PNT (+ tangent xyzw, 40 bytes).
// Normals and tangents are transformed as directions and not normalised; the tangent's w is
// copied. The kernels check nothing: the batch holds at least one vertex, end - begin is a whole
// number of vertices, and every bone index selects a matrix of the array. Nothing past the
// last output vertex is written.
#pragma once
#include <cstdint>
#include "engine/core/kernels/BoneWeights.h"

class Matrix4x4f;

void SkinVertices1Bone(const Matrix4x4f* bones, const void* begin, const void* end, const int32_t* boneIndices, void* destination);
void SkinVertices1BoneNormals(const Matrix4x4f* bones, const void* begin, const void* end, const int32_t* boneIndices, void* destination);
void SkinVertices1BoneNormalsTangents(const Matrix4x4f* bones, const void* begin, const void* end, const int32_t* boneIndices, void* destination);
void SkinVertices2Bones(const Matrix4x4f* bones, const void* begin, const void* end, const BoneWeights2* weights, void* destination);
void SkinVertices2BonesNormals(const Matrix4x4f* bones, const void* begin, const void* end, const BoneWeights2* weights, void* destination);
void SkinVertices2BonesNormalsTangents(const Matrix4x4f* bones, const void* begin, const void* end, const BoneWeights2* weights, void* destination);
void SkinVertices4Bones(const Matrix4x4f* bones, const void* begin, const void* end, const BoneWeights4* weights, void* destination);
void SkinVertices4BonesNormals(const Matrix4x4f* bones, const void* begin, const void* end, const BoneWeights4* weights, void* destination);
void SkinVertices4BonesNormalsTangents(const Matrix4x4f* bones, const void* begin, const void* end, const BoneWeights4* weights, void* destination);
