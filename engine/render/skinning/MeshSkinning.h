// What a skinned renderer asks of its mesh before skinning: how many blend shapes are active, how
// many bones each vertex blends, which path can skin it, and the CPU deform record built from the
// mesh's shared geometry. The weights array is the renderer's "m_BlendShapeWeights".
#pragma once
#include <cstddef>
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/objects/Object.h"

class SharedMeshGeometry;
class AABB;
struct BlendShapeData;
struct MinMaxBox;
struct SkinDeformInfo;

// Blend-shape weights at or below this magnitude count as off.
inline constexpr float kActiveBlendShapeWeight = 0.0001f;

// 0 without shapes or weights. With n = min(weights, channels): n when any frame weight is
// negative, else one past the last weight above kActiveBlendShapeWeight in magnitude (0 for none).
int CountActiveBlendShapes(const float* weights, size_t weightCount, const BlendShapeData* shapes);

// quality (0 automatic: the quality level's blend weights) capped by the mesh's bone-index dimension.
int BonesPerVertexFor(int quality, int qualityLevelBlendWeights, int blendIndicesDimension);

// The stored weight, or 0 past the stored ones or past the mesh's channels.
float GetBlendShapeWeightAt(const dynamic_array<float>& weights, int index, int channelCount);
// Grows the array with zeros up to the channel count when needed; an index outside the channels
// logs "Array index (%d) is out of bounds (size=%d)" and changes nothing.
bool SetBlendShapeWeightAt(dynamic_array<float>& weights, int index, float value, int channelCount, InstanceID reportTo);

// Active blend shapes: the device's GPU blend shapes decide alone; otherwise the mesh must be
// skinnable (bind poses, bone indices and vertex data).
bool CanUseGPUSkinning(int activeBlendShapes, int32_t gpuSkinningCaps, bool meshSkinnable);

struct MeshSkinInputs
{
    SharedMeshGeometry* shared = nullptr;
    const BlendShapeData* blendShapes = nullptr;
    bool boneIndicesFit = true;        // every bone index is non-negative and below the bind-pose count
    int bonesPerVertex = 4;
    const float* blendShapeWeights = nullptr;
    int activeBlendShapes = 0;
    float blendWeightMin = 0.0f;
    float blendWeightMax = 1.0f;
    const Matrix4x4f* skinMatrices = nullptr;  // one per bind pose
    bool matricesFilledLater = false;          // the caller writes the record's matrices itself
    InstanceID reportTo = 0;
};

// The CPU deform record of a mesh, or null: no geometry, no sub-meshes, no vertex data, missing
// skin matrices, or bone indices outside the bind poses ("Bone weights do not match bones.").
SkinDeformInfo* PrepareMeshSkinInfo(const MeshSkinInputs& inputs);

// The union of the bones' boxes, each carried by its bone's matrix (centre by the matrix, extent
// by its absolute values); bones without vertices (an infinite box) are skipped. False, with out
// untouched, when there are fewer boxes than matrices or no bone has vertices.
bool ComputeSkinnedBounds(const MinMaxBox* boneBoxes, size_t boxCount, const Matrix4x4f* boneMatrices, size_t matrixCount, AABB& out);
