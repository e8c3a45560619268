// The stored record of a compressed mesh: quantised positions, normals, tangents, UVs and colours,
// 5-bit skin weights and bit-packed indices, each in a packed bit vector.
#pragma once
#include <cstdint>
#include "engine/core/PackedBitVector.h"

class Mesh;
class SharedMeshGeometry;

// Bits for positions, normals and tangents, UVs and colours per compression level; level 0 is
// no compression.
struct MeshCompressionBits
{
    int positions;
    int normals;
    int uvs;
    int colors;
};
extern const MeshCompressionBits kMeshCompressionBits[4];

struct CompressedMesh
{
    PackedBitVectorFloat m_Vertices;
    PackedBitVectorFloat m_UV;
    PackedBitVectorFloat m_Normals;
    PackedBitVectorInt m_NormalSigns;
    PackedBitVectorFloat m_Tangents;
    PackedBitVectorInt m_TangentSigns;
    PackedBitVectorFloat m_FloatColors;
    PackedBitVectorInt m_Weights;
    PackedBitVectorInt m_BoneIndices;
    PackedBitVectorInt m_Triangles;
    uint32_t m_UVInfo = 0;

    // The counts agree with each other and every vector holds the bytes its items need, so that
    // decoding touches nothing outside the record or the vertices it makes.
    bool IsValid() const;
    // No index past the last one a sub-mesh draws: items of no bits hold any count in no bytes,
    // so only the sub-meshes bound the indices a stored mesh may hold.
    bool FitsSubMeshes(const SharedMeshGeometry& shared) const;
    // compression: the mesh's level, 1..3 (higher levels use 3's bits).
    void Compress(const Mesh& mesh, int compression);
    // Rebuilds the mesh's vertices, indices and skin; a corrupt record logs "Corrupt compressed mesh"
    // and leaves the mesh as it was. False then.
    bool Decompress(Mesh& mesh) const;

    static const char* GetTypeString() { return "CompressedMesh"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Vertices, "m_Vertices");
        transfer.Transfer(m_UV, "m_UV");
        transfer.Transfer(m_Normals, "m_Normals");
        transfer.Transfer(m_Tangents, "m_Tangents");
        transfer.Transfer(m_Weights, "m_Weights");
        transfer.Transfer(m_NormalSigns, "m_NormalSigns");
        transfer.Transfer(m_TangentSigns, "m_TangentSigns");
        transfer.Transfer(m_FloatColors, "m_FloatColors");
        transfer.Transfer(m_BoneIndices, "m_BoneIndices");
        transfer.Transfer(m_Triangles, "m_Triangles");
        transfer.Transfer(m_UVInfo, "m_UVInfo");
    }
};
