// The stored record of a compressed mesh: packed bit vectors of quantised vertices, UVs, normals,
// tangents, weights, colours, bone indices and triangles. Meshes are written uncompressed for now;
// a stored record is read past and kept nowhere.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/objects/Serialize.h"

struct PackedBitVectorFloat
{
    uint32_t m_NumItems = 0;
    float m_Range = 0.0f;
    float m_Start = 0.0f;
    dynamic_array<uint8_t> m_Data = dynamic_array<uint8_t>(kMemGeometry);
    uint8_t m_BitSize = 0;

    static const char* GetTypeString() { return "PackedBitVector"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NumItems, "m_NumItems");
        transfer.Transfer(m_Range, "m_Range");
        transfer.Transfer(m_Start, "m_Start");
        TransferArray(transfer, m_Data, "m_Data", 1);
        transfer.Transfer(m_BitSize, "m_BitSize", kMetaAlign);
    }
};

struct PackedBitVectorInt
{
    uint32_t m_NumItems = 0;
    dynamic_array<uint8_t> m_Data = dynamic_array<uint8_t>(kMemGeometry);
    uint8_t m_BitSize = 0;

    static const char* GetTypeString() { return "PackedBitVector"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NumItems, "m_NumItems");
        TransferArray(transfer, m_Data, "m_Data", 1);
        transfer.Transfer(m_BitSize, "m_BitSize", kMetaAlign);
    }
};

struct CompressedMesh
{
    PackedBitVectorFloat m_Vertices;
    PackedBitVectorFloat m_UV;
    PackedBitVectorFloat m_Normals;
    PackedBitVectorFloat m_Tangents;
    PackedBitVectorInt m_Weights;
    PackedBitVectorInt m_NormalSigns;
    PackedBitVectorInt m_TangentSigns;
    PackedBitVectorFloat m_FloatColors;
    PackedBitVectorInt m_BoneIndices;
    PackedBitVectorInt m_Triangles;
    uint32_t m_UVInfo = 0;

    // True when the record holds geometry (a mesh stored in the compressed form).
    bool HasGeometry() const { return m_Vertices.m_NumItems != 0 || m_Triangles.m_NumItems != 0; }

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
