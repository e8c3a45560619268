#include "engine/particles/ParticleSorting.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include "engine/core/math/PseudoInverse.h"
#include "engine/particles/ParticleKernelMath.h"

namespace
{
uint32_t Pattern(const ParticleSortPair& pair)
{
    uint32_t bits;
    std::memcpy(&bits, &pair.key, sizeof(bits));
    return bits;
}

struct PairOrder
{
    bool descending;
    bool operator()(const ParticleSortPair& a, const ParticleSortPair& b) const
    {
        return descending ? Pattern(a) > Pattern(b) : Pattern(a) < Pattern(b);
    }
};

ParticleSortPair* MedianOfThree(ParticleSortPair* a, ParticleSortPair* b, ParticleSortPair* c, const PairOrder& before)
{
    if (before(*a, *b))
        return before(*b, *c) ? b : (before(*a, *c) ? c : a);
    return before(*a, *c) ? a : (before(*b, *c) ? c : b);
}

void InsertionSort(ParticleSortPair* first, ParticleSortPair* last, const PairOrder& before)
{
    for (ParticleSortPair* i = first + 1; i < last; ++i)
    {
        const ParticleSortPair value = *i;
        ParticleSortPair* j = i;
        for (; j > first && before(value, *(j - 1)); --j)
            *j = *(j - 1);
        *j = value;
    }
}

// Pivot at the end, pairs ordered before it to the left; returns the pivot's final place.
ParticleSortPair* Partition(ParticleSortPair* first, ParticleSortPair* last, const PairOrder& before)
{
    const size_t count = size_t(last - first);
    ParticleSortPair* mid = first + count / 2;
    ParticleSortPair* pivot;
    if (count > 65)
    {
        const size_t s = (count - 1) / 8;
        pivot = MedianOfThree(MedianOfThree(first, first + s, first + 2 * s, before), MedianOfThree(mid - s, mid, mid + s, before),
                              MedianOfThree(last - 1 - 2 * s, last - 1 - s, last - 1, before), before);
    }
    else
        pivot = MedianOfThree(first, mid, last - 1, before);
    std::swap(*pivot, *(last - 1));
    const ParticleSortPair value = *(last - 1);
    ParticleSortPair* left = first;
    ParticleSortPair* right = last - 2;
    for (;;)
    {
        while (left <= right && before(*left, value))
            ++left;
        while (right > left && !before(*right, value))
            --right;
        if (left >= right)
            break;
        std::swap(*left, *right);
        ++left;
        --right;
    }
    std::swap(*left, *(last - 1));
    return left;
}

void SortRange(ParticleSortPair* first, ParticleSortPair* last, size_t budget, const PairOrder& before)
{
    while (budget >= 1 && last - first > 31)
    {
        ParticleSortPair* boundary = Partition(first, last, before);
        budget = budget / 2 + budget / 4;
        const size_t leftCount = size_t(boundary - first);
        const size_t rightCount = size_t(last - boundary - 1);
        if (rightCount <= leftCount)
        {
            SortRange(boundary + 1, last, rightCount, before);
            last = boundary;
        }
        else
        {
            SortRange(first, boundary, leftCount, before);
            first = boundary + 1;
        }
    }
    if (last - first > 31)
    {
        std::make_heap(first, last, before);
        std::sort_heap(first, last, before);
    }
    else if (last - first > 1)
        InsertionSort(first, last, before);
}
} // namespace

Vector3f CameraPositionInSimulation(const Matrix4x4f& n)
{
    const Vector3f c0 = n.GetAxisX(), c1 = n.GetAxisY(), c2 = n.GetAxisZ();
    const float s = (Dot(c0, c0) + Dot(c1, c1) + Dot(c2, c2)) * 0.333333f;
    if (s < 1e-30f)
        return Vector3f(0.0f, 0.0f, 0.0f);
    const float k = 1.0f / std::sqrt(s);
    const Vector3f a = c0 * k, b = c1 * k, c = c2 * k;
    const float det = Dot(a, Cross(b, c));
    // Rows of the inverse of the scaled columns, then scaled once more: the inverse of the 3x3 part.
    Vector3f r0, r1, r2;
    if (std::fabs(det) > 1e-6f)
    {
        r0 = Cross(b, c) * (k / det);
        r1 = Cross(c, a) * (k / det);
        r2 = Cross(a, b) * (k / det);
    }
    else
    {
        // A flattened system (a scale axis of 0) still sees the camera along its other axes.
        const Vector4f in[3] = {Vector4f(a.x, a.y, a.z, 0.0f), Vector4f(b.x, b.y, b.z, 0.0f), Vector4f(c.x, c.y, c.z, 0.0f)};
        Vector4f out[3];
        PseudoInverse3x3(in, out);
        r0 = Vector3f(out[0][0], out[1][0], out[2][0]) * k;
        r1 = Vector3f(out[0][1], out[1][1], out[2][1]) * k;
        r2 = Vector3f(out[0][2], out[1][2], out[2][2]) * k;
    }
    const Vector3f t = n.GetPosition();
    return -Vector3f(Dot(r0, t), Dot(r1, t), Dot(r2, t));
}

void SortParticlePairs(ParticleSortPair* pairs, uint32_t count, bool descending)
{
    SortRange(pairs, pairs + count, count, PairOrder{descending});
}

void SortParticles(const ParticleSortInput& input, uint16_t sortMode, ParticleSortPair* out)
{
    const uint32_t n = input.count;
    if (sortMode == 1)
    {
        const Vector3f camera = CameraPositionInSimulation(input.viewFromSimulation);
        const Vector3f axis = NormalisedOr(input.viewFromSimulation.GetAxisZ(), Vector3f(0.0f, 0.0f, 1.0f));
        const float cameraDepth = Dot(axis, camera);
        for (uint32_t i = 0; i < n; ++i)
        {
            const Vector3f p(input.positionX[i], input.positionY[i], input.positionZ[i]);
            float key;
            if (input.orthographic)
                key = std::min(input.nearDistance + Dot(axis, p) - cameraDepth, -1e-6f);
            else
                key = -SqrMagnitude(p - camera);
            out[i] = ParticleSortPair{i, key};
        }
        SortParticlePairs(out, n, true);
    }
    else if (sortMode == 2 || sortMode == 3)
    {
        for (uint32_t i = 0; i < n; ++i)
            out[i] = ParticleSortPair{i, std::max(100.0f - input.agePercent[i], 0.0f) / input.inverseStartLifetime[i]};
        SortParticlePairs(out, n, sortMode == 2);
    }
    for (uint32_t i = n; n > 0 && (i & 3) != 0; ++i)
        out[i] = out[n - 1];
}
