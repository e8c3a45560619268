// Light probes: points that store lighting, joined into tetrahedra. A renderer's lighting is
// interpolated from the four probes of the cell that holds its probe position; the search walks
// from the cell where the renderer's previous search ended. Cells beyond the hull extrude a hull
// face outward along per-probe rays.
#pragma once
#include <cstdint>
#include "engine/core/callbacks/CallbackArray.h"
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/hash/Hash128.h"
#include "engine/core/math/SphericalHarmonicsL2.h"
#include "engine/core/math/Vector3.h"
#include "engine/core/math/Vector4.h"
#include "engine/objects/NamedObject.h"

struct Tetrahedron
{
    // Index 3 negative marks an outer cell: -1 solved with a cubic, other values a quadratic.
    int32_t indices[4] = {0, 0, 0, 0};
    // Neighbour i lies across the face opposite vertex i; an outer cell's neighbour 3 is inside.
    int32_t neighbours[4] = {-1, -1, -1, -1};
    // 3 x 4, by columns: inner cells use the first three columns for (p - vertex 3) to weights;
    // outer cells map p to their polynomial's coefficients with the fourth as translation.
    float matrix[12] = {};

    static const char* GetTypeString() { return "Tetrahedron"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kIndices[4] = {"indices[0]", "indices[1]", "indices[2]", "indices[3]"};
        static const char* const kNeighbours[4] = {"neighbours[0]", "neighbours[1]", "neighbours[2]", "neighbours[3]"};
        static const char* const kMatrix[12] = {"matrix[0]", "matrix[1]", "matrix[2]", "matrix[3]", "matrix[4]",  "matrix[5]",
                                                "matrix[6]", "matrix[7]", "matrix[8]", "matrix[9]", "matrix[10]", "matrix[11]"};
        for (int i = 0; i < 4; ++i)
            transfer.Transfer(indices[i], kIndices[i]);
        for (int i = 0; i < 4; ++i)
            transfer.Transfer(neighbours[i], kNeighbours[i]);
        for (int i = 0; i < 12; ++i)
            transfer.Transfer(matrix[i], kMatrix[i]);
    }
};

struct LightProbeTetrahedralization
{
    dynamic_array<Tetrahedron> tetrahedra{kMemGI};
    dynamic_array<Vector3f> hullRays{kMemGI}; // one per probe
    dynamic_array<Vector3f> positions{kMemGI};

    // Every probe index, neighbour and hull ray points inside the arrays.
    bool IsValid() const;
};

// (w0, w1, w2) of q against the triangle, summing to 1; no guard for degenerate triangles.
Vector3f TriangleBarycentric(const Vector3f& p0, const Vector3f& p1, const Vector3f& p2, const Vector3f& q);

// The walk from startIndex (reset to 0 when out of range; receives where the walk ended). The
// weights of the last cell visited; a negative weight means no cell holds the position.
// The walk stops at a neighbour outside the array.
Vector4f FindTetrahedron(const LightProbeTetrahedralization& tetrahedralization, const Vector3f& position, int32_t& startIndex);

struct ProbeSetIndex
{
    Hash128 hash;
    int32_t offset = 0;
    int32_t size = 0;

    static const char* GetTypeString() { return "LightProbesSetIndex"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(hash, "m_Hash");
        transfer.Transfer(offset, "m_Offset");
        transfer.Transfer(size, "m_Size");
    }
};

// Where each real-time GI probe set's probes start, by hash.
class ProbeSetIndexMap
{
public:
    // The first of several records with one hash stays.
    void Rebuild(const dynamic_array<ProbeSetIndex>& records);
    // -1 when the hash is not there.
    int32_t FindOffset(const Hash128& hash) const;
    const dynamic_array<ProbeSetIndex>& GetEntries() const { return m_Entries; }

private:
    dynamic_array<ProbeSetIndex> m_Entries{kMemGI};
};

// A scene's light-probe set: the probes' cells, their baked lighting and the real-time GI probe
// sets. Stored with the scene and referenced by its lightmap settings.
class LightProbes : public NamedObject
{
    REDER_DECLARE_CLASS(LightProbes, NamedObject)
    REDER_DECLARE_TRANSFER()
public:
    typedef dynamic_array<SphericalHarmonicsL2> Coefficients;

    explicit LightProbes(MemLabelId label) : NamedObject(label) {}
    // A stored set that points outside itself, or whose baked lighting does not match its probe
    // count, loads as no probes (logged).
    void AwakeAfterLoad(AwakeMode mode) override;

    // The real-time GI output that replaces the baked coefficients, one per probe. A source of
    // another probe count is ignored; null detaches. An accepted change is announced on the
    // light-probes-changed list.
    void SetRealtimeCoefficients(const Coefficients* source);
    const Coefficients* GetRealtimeCoefficients() const { return m_RealtimeCoefficients; }

    // A tetrahedralization that points outside itself counts as no probes (logged). Baked
    // coefficients that do not match the new probe count are dropped.
    void SetData(LightProbeTetrahedralization data, const dynamic_array<ProbeSetIndex>& probeSets);
    int32_t GetProbeCount() const { return int32_t(m_Data.positions.size()); }
    const LightProbeTetrahedralization& GetTetrahedralization() const { return m_Data; }
    const ProbeSetIndexMap& GetProbeSetIndexMap() const { return m_ProbeSets; }

    // One per probe; false (nothing changed) for another count.
    bool SetBakedCoefficients(const Coefficients& coefficients);
    const Coefficients& GetBakedCoefficients() const { return m_BakedCoefficients; }

private:
    LightProbeTetrahedralization m_Data;
    dynamic_array<ProbeSetIndex> m_ProbeSetRecords{kMemGI};
    Coefficients m_BakedCoefficients{kMemGI};
    ProbeSetIndexMap m_ProbeSets;
    const Coefficients* m_RealtimeCoefficients = nullptr;
};

// Invoked (with null) whenever light-probe data changed. Main thread only.
CallbackArray<void*>& GetLightProbesChangedCallbacks();
