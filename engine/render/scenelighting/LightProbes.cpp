#include "engine/render/scenelighting/LightProbes.h"
#include <algorithm>
#include <cmath>
#include <utility>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/objects/ClassRegistration.h"
#include "engine/objects/Serialize.h"
#include "engine/serialize/TransferImplement.h"

REDER_IMPLEMENT_CLASS(LightProbes, "LightProbes", "", 258, kTypeSealed)
REDER_IMPLEMENT_TRANSFER(LightProbes)

namespace
{
float Cross2D(float au, float av, float bu, float bv)
{
    return au * bv - av * bu;
}

Vector3f MatrixTimes(const float* m, const Vector3f& v)
{
    return Vector3f(m[0] * v.x + m[3] * v.y + m[6] * v.z, m[1] * v.x + m[4] * v.y + m[7] * v.z, m[2] * v.x + m[5] * v.y + m[8] * v.z);
}

double CubeRoot(double x)
{
    return x < 0.0 ? -std::pow(-x, 1.0 / 3.0) : std::pow(x, 1.0 / 3.0);
}

// t^3 + a t^2 + b t + c = 0: the smallest non-negative root, else the largest.
float SolveCubic(double a, double b, double c)
{
    const double A = a / 3.0;
    const double B = b / 3.0 - A * A;
    const double C = B * B * B;
    const double D = A * A * A - A * b / 2.0 + c / 2.0;
    if (C + D * D > 0.0)
    {
        const double E = CubeRoot(std::sqrt(C + D * D) - D);
        return float(E - A - B / E);
    }
    const double r = std::sqrt(-C);
    if (r == 0.0)
        return float(-A); // a triple root; the trigonometric form would divide by zero
    const double phi = std::acos(std::clamp(-D / r, -1.0, 1.0));
    const double rootR = CubeRoot(r);
    const double scale = rootR - B / rootR;
    const double angles[3] = {0.0, 6.2831854820251465, 12.566370964050293};
    double best = -1.0, largest = -INFINITY;
    bool found = false;
    for (double angle : angles)
    {
        const double root = scale * std::cos((phi + angle) / 3.0) - A;
        largest = std::max(largest, root);
        if (root >= 0.0 && (!found || root < best))
        {
            best = root;
            found = true;
        }
    }
    return float(found ? best : largest);
}

float SolveQuadratic(float a, float b, float c)
{
    if (std::fabs(a) < 1e-5f)
        return std::fabs(b) > 1e-5f ? -c / b : 0.0f;
    const float discriminant = b * b - 4.0f * a * c;
    if (discriminant < 0.0f)
        return 0.0f;
    return (std::sqrt(discriminant) - b) / (2.0f * a);
}

Vector4f OuterCellWeights(const LightProbeTetrahedralization& data, const Tetrahedron& cell, const Vector3f& position)
{
    const Vector3f& a = data.positions[cell.indices[0]];
    const Vector3f& b = data.positions[cell.indices[1]];
    const Vector3f& c = data.positions[cell.indices[2]];
    if (Dot(position - a, Cross(b - a, c - a)) > 0.0f)
        return Vector4f(0, 0, 0, -1);
    const Vector3f k = MatrixTimes(cell.matrix, position) + Vector3f(cell.matrix[9], cell.matrix[10], cell.matrix[11]);
    const float t = cell.indices[3] == -1 ? SolveCubic(k.x, k.y, k.z) : SolveQuadratic(k.x, k.y, k.z);
    const Vector3f w = TriangleBarycentric(a + data.hullRays[cell.indices[0]] * t, b + data.hullRays[cell.indices[1]] * t,
                                           c + data.hullRays[cell.indices[2]] * t, position);
    return Vector4f(w.x, w.y, w.z, 0.0f);
}

Vector4f CellWeights(const LightProbeTetrahedralization& data, const Tetrahedron& cell, const Vector3f& position)
{
    if (cell.indices[3] < 0)
        return OuterCellWeights(data, cell, position);
    const Vector3f w = MatrixTimes(cell.matrix, position - data.positions[cell.indices[3]]);
    return Vector4f(w.x, w.y, w.z, 1.0f - w.x - w.y - w.z);
}
} // namespace

bool LightProbeTetrahedralization::IsValid() const
{
    const int64_t probes = int64_t(positions.size());
    const int64_t cells = int64_t(tetrahedra.size());
    if (hullRays.size() != positions.size())
        return false;
    for (const Tetrahedron& cell : tetrahedra)
    {
        const int count = cell.indices[3] < 0 ? 3 : 4;
        for (int i = 0; i < count; ++i)
            if (cell.indices[i] < 0 || cell.indices[i] >= probes)
                return false;
        for (int32_t neighbour : cell.neighbours)
            if (neighbour >= cells)
                return false;
    }
    return true;
}

Vector3f TriangleBarycentric(const Vector3f& p0, const Vector3f& p1, const Vector3f& p2, const Vector3f& q)
{
    const Vector3f n = Cross(p1 - p0, p2 - p0);
    const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    // The two kept axes of the projection plane and its divisor.
    int u = 0, v = 1;
    float divisor = n.z;
    if (ax >= ay && ax >= az)
    {
        u = 1, v = 2, divisor = n.x;
    }
    else if (ay >= az)
    {
        u = 0, v = 2, divisor = -n.y;
    }
    const float w0 = Cross2D(p1[u] - q[u], p1[v] - q[v], p2[u] - q[u], p2[v] - q[v]) / divisor;
    const float w1 = Cross2D(p2[u] - q[u], p2[v] - q[v], p0[u] - q[u], p0[v] - q[v]) / divisor;
    return Vector3f(w0, w1, 1.0f - w0 - w1);
}

Vector4f FindTetrahedron(const LightProbeTetrahedralization& data, const Vector3f& position, int32_t& startIndex)
{
    const int32_t count = int32_t(data.tetrahedra.size());
    if (startIndex < 0 || startIndex >= count)
        startIndex = 0;
    Vector4f weights(0, 0, 0, 0);
    int32_t previous = -1, beforePrevious = -1;
    for (int32_t step = 0; step < count; ++step)
    {
        const int32_t current = startIndex;
        const Tetrahedron& cell = data.tetrahedra[current];
        weights = CellWeights(data, cell, position);
        if (weights.x >= 0.0f && weights.y >= 0.0f && weights.z >= 0.0f && weights.w >= 0.0f)
            break;
        if (current == beforePrevious)
            break;
        int next = 3;
        if (weights.x < weights.y && weights.x < weights.z && weights.x < weights.w)
            next = 0;
        else if (weights.y < weights.z && weights.y < weights.w)
            next = 1;
        else if (weights.z < weights.w)
            next = 2;
        const int32_t neighbour = cell.neighbours[next];
        if (neighbour < 0 || neighbour >= count)
            break;
        beforePrevious = previous;
        previous = current;
        startIndex = neighbour;
    }
    return weights;
}

void ProbeSetIndexMap::Rebuild(const dynamic_array<ProbeSetIndex>& records)
{
    m_Entries = records;
    std::stable_sort(m_Entries.begin(), m_Entries.end(), [](const ProbeSetIndex& a, const ProbeSetIndex& b) { return a.hash < b.hash; });
    auto last = std::unique(m_Entries.begin(), m_Entries.end(), [](const ProbeSetIndex& a, const ProbeSetIndex& b) { return a.hash == b.hash; });
    m_Entries.erase(last, m_Entries.end());
}

int32_t ProbeSetIndexMap::FindOffset(const Hash128& hash) const
{
    auto it = std::lower_bound(m_Entries.begin(), m_Entries.end(), hash, [](const ProbeSetIndex& entry, const Hash128& key) { return entry.hash < key; });
    return it != m_Entries.end() && it->hash == hash ? it->offset : -1;
}

template<class TransferFunction>
void LightProbes::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TransferArray(transfer, m_Data.positions, "m_Positions", 3 * sizeof(float));
    TransferArray(transfer, m_Data.tetrahedra, "m_Tetrahedra", 20 * sizeof(int32_t));
    TransferArray(transfer, m_Data.hullRays, "m_HullRays", 3 * sizeof(float));
    TransferArray(transfer, m_BakedCoefficients, "m_BakedCoefficients", 27 * sizeof(float));
    TransferArray(transfer, m_ProbeSetRecords, "m_ProbeSets", 24);
}

void LightProbes::AwakeAfterLoad(AwakeMode mode)
{
    Super::AwakeAfterLoad(mode);
    if (!m_BakedCoefficients.empty() && int32_t(m_BakedCoefficients.size()) != GetProbeCount())
    {
        ErrorString(FormatString("Light probes \"%s\" store %d baked coefficient sets for %d probes; the probes are dropped.", GetName(),
                                 int32_t(m_BakedCoefficients.size()), GetProbeCount())
                        .c_str());
        m_Data = LightProbeTetrahedralization();
        m_BakedCoefficients.clear();
    }
    LightProbeTetrahedralization data = std::move(m_Data);
    SetData(std::move(data), m_ProbeSetRecords);
}

void LightProbes::SetData(LightProbeTetrahedralization data, const dynamic_array<ProbeSetIndex>& probeSets)
{
    if (!data.IsValid())
    {
        ErrorString("The light probe tetrahedralization points outside its probes or cells; the probes are dropped.");
        data = LightProbeTetrahedralization();
    }
    m_Data = std::move(data);
    if (&probeSets != &m_ProbeSetRecords)
        m_ProbeSetRecords = probeSets;
    m_ProbeSets.Rebuild(m_ProbeSetRecords);
    if (int32_t(m_BakedCoefficients.size()) != GetProbeCount())
        m_BakedCoefficients.clear();
    // Real-time output for another probe count no longer fits.
    if (m_RealtimeCoefficients != nullptr && int32_t(m_RealtimeCoefficients->size()) != GetProbeCount())
        SetRealtimeCoefficients(nullptr);
}

bool LightProbes::SetBakedCoefficients(const Coefficients& coefficients)
{
    if (int32_t(coefficients.size()) != GetProbeCount())
        return false;
    m_BakedCoefficients = coefficients;
    GetLightProbesChangedCallbacks().InvokeCallbacks(nullptr);
    return true;
}

void LightProbes::SetRealtimeCoefficients(const Coefficients* source)
{
    if (source != nullptr && int32_t(source->size()) != GetProbeCount())
        return;
    m_RealtimeCoefficients = source;
    GetLightProbesChangedCallbacks().InvokeCallbacks(nullptr);
}

CallbackArray<void*>& GetLightProbesChangedCallbacks()
{
    static CallbackArray<void*> callbacks;
    return callbacks;
}
