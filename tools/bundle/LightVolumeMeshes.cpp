#include "tools/bundle/LightVolumeMeshes.h"
#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace
{
// Orders each triangle so that it faces away from the origin.
void OrientOutwards(VolumeMeshGeometry& mesh)
{
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
    {
        const Vector3f& a = mesh.positions[mesh.indices[i]];
        const Vector3f& b = mesh.positions[mesh.indices[i + 1]];
        const Vector3f& c = mesh.positions[mesh.indices[i + 2]];
        if (Dot(Cross(b - a, c - a), a + b + c) < 0.0f)
            std::swap(mesh.indices[i + 1], mesh.indices[i + 2]);
    }
}

uint32_t Midpoint(std::vector<Vector3f>& positions, std::map<std::pair<uint32_t, uint32_t>, uint32_t>& made, uint32_t a, uint32_t b)
{
    const std::pair<uint32_t, uint32_t> key(std::min(a, b), std::max(a, b));
    auto found = made.find(key);
    if (found != made.end())
        return found->second;
    positions.push_back(Normalize((positions[a] + positions[b]) * 0.5f));
    made[key] = uint32_t(positions.size() - 1);
    return made[key];
}
} // namespace

VolumeMeshGeometry MakeEnclosingSphere(int subdivisions)
{
    VolumeMeshGeometry mesh;
    const float t = (1.0f + std::sqrt(5.0f)) * 0.5f;
    const float corners[12][3] = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                                  {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    for (const auto& c : corners)
        mesh.positions.push_back(Normalize(Vector3f(c[0], c[1], c[2])));
    mesh.indices = {0, 11, 5, 0, 5, 1, 0, 1, 7, 0, 7, 10, 0, 10, 11, 1, 5, 9, 5, 11, 4, 11, 10, 2, 10, 7, 6, 7, 1, 8,
                    3, 9, 4, 3, 4, 2, 3, 2, 6, 3, 6, 8, 3, 8, 9, 4, 9, 5, 2, 4, 11, 6, 2, 10, 8, 6, 7, 9, 8, 1};
    for (int level = 0; level < subdivisions; ++level)
    {
        std::map<std::pair<uint32_t, uint32_t>, uint32_t> made;
        std::vector<uint32_t> finer;
        for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
        {
            const uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
            const uint32_t ab = Midpoint(mesh.positions, made, a, b);
            const uint32_t bc = Midpoint(mesh.positions, made, b, c);
            const uint32_t ca = Midpoint(mesh.positions, made, c, a);
            finer.insert(finer.end(), {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca});
        }
        mesh.indices = std::move(finer);
    }
    OrientOutwards(mesh);
    // Faces of the unit-radius mesh cut inside the sphere; push the nearest one out to 1.
    float nearest = 1.0f;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
    {
        const Vector3f& a = mesh.positions[mesh.indices[i]];
        const Vector3f normal = Normalize(Cross(mesh.positions[mesh.indices[i + 1]] - a, mesh.positions[mesh.indices[i + 2]] - a));
        nearest = std::min(nearest, Dot(normal, a));
    }
    for (Vector3f& p : mesh.positions)
    {
        mesh.normals.push_back(p);
        p = p * (1.0001f / nearest);
    }
    return mesh;
}

VolumeMeshGeometry MakeSpotPyramid()
{
    VolumeMeshGeometry mesh;
    mesh.positions = {Vector3f(0, 0, 0), Vector3f(-1, -1, 1), Vector3f(1, -1, 1), Vector3f(1, 1, 1), Vector3f(-1, 1, 1)};
    mesh.indices = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1, 1, 3, 2, 1, 4, 3};
    // Outward from the pyramid's own centre rather than the apex, which lies on every side face.
    const Vector3f centre(0, 0, 0.75f);
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
    {
        const Vector3f& a = mesh.positions[mesh.indices[i]];
        const Vector3f& b = mesh.positions[mesh.indices[i + 1]];
        const Vector3f& c = mesh.positions[mesh.indices[i + 2]];
        if (Dot(Cross(b - a, c - a), (a + b + c) * (1.0f / 3.0f) - centre) < 0.0f)
            std::swap(mesh.indices[i + 1], mesh.indices[i + 2]);
    }
    for (const Vector3f& p : mesh.positions)
        mesh.normals.push_back(NormalizeSafe(p - centre));
    return mesh;
}

VolumeMeshGeometry MakeUnitCube()
{
    VolumeMeshGeometry mesh;
    const Vector3f axes[3] = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-1.0f, 1.0f})
        {
            const Vector3f normal = axes[axis] * side;
            const Vector3f u = axes[(axis + 1) % 3] * 0.5f;
            const Vector3f v = axes[(axis + 2) % 3] * 0.5f;
            const uint32_t base = uint32_t(mesh.positions.size());
            for (const Vector3f& p : {normal * 0.5f - u - v, normal * 0.5f + u - v, normal * 0.5f + u + v, normal * 0.5f - u + v})
            {
                mesh.positions.push_back(p);
                mesh.normals.push_back(normal);
            }
            mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
    OrientOutwards(mesh);
    return mesh;
}
