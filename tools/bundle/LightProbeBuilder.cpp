#include "tools/bundle/LightProbeBuilder.h"
#include <algorithm>
#include <array>
#include "engine/core/math/Matrix3x3.h"
#include "engine/core/math/SphericalHarmonicsL2.h"
#include "engine/objects/ObjectRegistry.h"

namespace
{
// Corner i of the box takes max on x for bit 0, on y for bit 1, on z for bit 2. The six cells
// share the diagonal from corner 0 to corner 7.
constexpr int32_t kCells[6][4] = {{0, 1, 3, 7}, {0, 1, 5, 7}, {0, 2, 3, 7}, {0, 2, 6, 7}, {0, 4, 5, 7}, {0, 4, 6, 7}};

// The face opposite vertex i, sorted, to match faces between cells.
std::array<int32_t, 3> FaceOpposite(const int32_t (&cell)[4], int i)
{
    std::array<int32_t, 3> face{};
    int n = 0;
    for (int j = 0; j < 4; ++j)
        if (j != i)
            face[size_t(n++)] = cell[j];
    std::sort(face.begin(), face.end());
    return face;
}
} // namespace

LightProbeTetrahedralization TetrahedralizeBox(const Vector3f& min, const Vector3f& max)
{
    LightProbeTetrahedralization data;
    const Vector3f centre = (min + max) * 0.5f;
    for (int i = 0; i < 8; ++i)
    {
        const Vector3f corner((i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z);
        data.positions.push_back(corner);
        data.hullRays.push_back(Normalize(corner - centre));
    }
    for (const auto& indices : kCells)
    {
        Tetrahedron cell;
        std::copy(std::begin(indices), std::end(indices), cell.indices);
        // Columns v0 - v3, v1 - v3, v2 - v3; the inverse turns p - v3 into the first three weights.
        const Vector3f& v3 = data.positions[size_t(indices[3])];
        Matrix3x3f edges;
        for (int column = 0; column < 3; ++column)
        {
            const Vector3f edge = data.positions[size_t(indices[column])] - v3;
            edges.Get(0, column) = edge.x;
            edges.Get(1, column) = edge.y;
            edges.Get(2, column) = edge.z;
        }
        edges.Invert();
        std::copy(&edges[0], &edges[0] + 9, cell.matrix);
        data.tetrahedra.push_back(cell);
    }
    for (size_t a = 0; a < data.tetrahedra.size(); ++a)
        for (int i = 0; i < 4; ++i)
            for (size_t b = 0; b < data.tetrahedra.size(); ++b)
                for (int j = 0; b != a && j < 4; ++j)
                    if (FaceOpposite(kCells[a], i) == FaceOpposite(kCells[b], j))
                        data.tetrahedra[a].neighbours[i] = int32_t(b);
    return data;
}

LightProbes* BuildBoxLightProbes(const char* name, const Vector3f& min, const Vector3f& max, const ColorRGBAf& ambient)
{
    LightProbes* probes = NewObject<LightProbes>();
    probes->SetName(name);
    probes->SetData(TetrahedralizeBox(min, max), dynamic_array<ProbeSetIndex>(kMemTempAlloc));
    SphericalHarmonicsL2 lit;
    lit.AddAmbient(ambient);
    LightProbes::Coefficients baked(kMemTempAlloc);
    baked.resize_initialized(size_t(probes->GetProbeCount()), lit);
    probes->SetBakedCoefficients(baked);
    return probes;
}
