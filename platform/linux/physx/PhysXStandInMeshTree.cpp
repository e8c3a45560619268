// Rays against cooked meshes walk a bounding-volume tree instead of every triangle: the tree splits
// the triangles at the median of their centres along the widest axis, down to small leaves.
#include <algorithm>
#include <cmath>
#include <limits>
#include "platform/linux/physx/PhysXStandIn.h"

namespace physx
{
namespace standin
{
namespace
{
constexpr PxU32 kLeafSize = 4;
constexpr int kMaxDepth = 64;

struct TreeBounds
{
    PxVec3 low{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    PxVec3 high{-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()};

    void Add(const PxVec3& p)
    {
        for (int axis = 0; axis < 3; ++axis)
            low[axis] = std::min(low[axis], p[axis]), high[axis] = std::max(high[axis], p[axis]);
    }
    int WidestAxis() const
    {
        const PxVec3 size = high - low;
        return size.x >= size.y && size.x >= size.z ? 0 : (size.y >= size.z ? 1 : 2);
    }
};

class TreeBuilder
{
public:
    explicit TreeBuilder(CookedTriangleMesh& m) : mesh(m), tree(m.tree)
    {
        const PxU32 count = mesh.getNbTriangles();
        centres.resize(count);
        tree.order.resize(count);
        for (PxU32 t = 0; t < count; ++t)
        {
            centres[t] = (Corner(t, 0) + Corner(t, 1) + Corner(t, 2)) * (1.0f / 3.0f);
            tree.order[t] = t;
        }
        tree.nodes.clear();
        tree.nodes.reserve(count / kLeafSize * 2 + 1);
        tree.nodes.emplace_back();
        Split(0, 0, count, 0);
    }

private:
    const PxVec3& Corner(PxU32 triangle, int corner) const { return mesh.vertices[mesh.indices[triangle * 3 + corner]]; }

    // Node `at` takes order[first, first + count); large runs split in two children placed side by side.
    void Split(PxU32 at, PxU32 first, PxU32 count, int depth)
    {
        TreeBounds bounds, centreBounds;
        for (PxU32 i = first; i < first + count; ++i)
        {
            for (int corner = 0; corner < 3; ++corner)
                bounds.Add(Corner(tree.order[i], corner));
            centreBounds.Add(centres[tree.order[i]]);
        }
        tree.nodes[at].low = bounds.low;
        tree.nodes[at].high = bounds.high;
        if (count <= kLeafSize || depth >= kMaxDepth)
        {
            tree.nodes[at].left = first;
            tree.nodes[at].count = count;
            return;
        }
        const int axis = centreBounds.WidestAxis();
        const PxU32 half = count / 2;
        auto* begin = tree.order.data() + first;
        std::nth_element(begin, begin + half, begin + count, [&](PxU32 a, PxU32 b) {
            return centres[a][axis] < centres[b][axis] || (centres[a][axis] == centres[b][axis] && a < b);
        });
        const auto left = static_cast<PxU32>(tree.nodes.size());
        tree.nodes[at].left = left;
        tree.nodes.emplace_back();
        tree.nodes.emplace_back();
        Split(left, first, half, depth + 1);
        Split(left + 1, first + half, count - half, depth + 1);
    }

    CookedTriangleMesh& mesh;
    TriangleTree& tree;
    std::vector<PxVec3> centres;
};

// Where the ray enters the node's box, or +inf when it misses it within maxDist.
float EntryDistance(const TriangleTree::Node& node, const PxVec3& origin, const PxVec3& inverse, float maxDist)
{
    float enter = 0, leave = maxDist;
    for (int axis = 0; axis < 3; ++axis)
    {
        float a = (node.low[axis] - origin[axis]) * inverse[axis];
        float b = (node.high[axis] - origin[axis]) * inverse[axis];
        if (a > b)
            std::swap(a, b);
        // 0 * inf is NaN for a ray lying on a face of the box: such a ray still counts as inside.
        enter = std::isnan(a) ? enter : std::max(enter, a);
        leave = std::isnan(b) ? leave : std::min(leave, b);
    }
    return enter <= leave ? enter : std::numeric_limits<float>::infinity();
}
} // namespace

void BuildTriangleTree(CookedTriangleMesh& mesh)
{
    TreeBuilder builder(mesh);
}

bool RaycastTriangleMesh(const CookedTriangleMesh& mesh, const PxVec3& origin, const PxVec3& dir, float maxDist, PxU32& triangle, float& distance,
                         float& u, float& v)
{
    const TriangleTree& tree = mesh.tree;
    if (tree.nodes.empty())
        return false;
    const PxVec3 inverse(1.0f / dir.x, 1.0f / dir.y, 1.0f / dir.z);
    bool found = false;
    PxU32 stack[kMaxDepth * 2 + 2];
    int top = 0;
    stack[top++] = 0;
    while (top > 0)
    {
        const TriangleTree::Node& node = tree.nodes[stack[--top]];
        const float entry = EntryDistance(node, origin, inverse, maxDist);
        // A box entered exactly at the best distance may still hold a lower-numbered triangle there.
        if (entry == std::numeric_limits<float>::infinity() || (found && entry > distance))
            continue;
        if (node.count == 0)
        {
            // Nearer child last, so it is taken first.
            const float first = EntryDistance(tree.nodes[node.left], origin, inverse, maxDist);
            const float second = EntryDistance(tree.nodes[node.left + 1], origin, inverse, maxDist);
            stack[top++] = first <= second ? node.left + 1 : node.left;
            stack[top++] = first <= second ? node.left : node.left + 1;
            continue;
        }
        for (PxU32 i = node.left; i < node.left + node.count; ++i)
        {
            const PxU32 t = tree.order[i];
            const PxVec3& a = mesh.vertices[mesh.indices[t * 3]];
            const PxVec3 ab = mesh.vertices[mesh.indices[t * 3 + 1]] - a, ac = mesh.vertices[mesh.indices[t * 3 + 2]] - a;
            const PxVec3 p = dir.cross(ac);
            const float det = ab.dot(p);
            if (std::fabs(det) < 1e-12f)
                continue;
            const PxVec3 s = origin - a;
            const float hitU = s.dot(p) / det;
            const PxVec3 q = s.cross(ab);
            const float hitV = dir.dot(q) / det;
            const float hitDistance = ac.dot(q) / det;
            if (hitU < 0 || hitV < 0 || hitU + hitV > 1 || hitDistance < 0 || hitDistance > maxDist)
                continue;
            if (found && (hitDistance > distance || (hitDistance == distance && t > triangle)))
                continue;
            found = true;
            triangle = t;
            distance = hitDistance;
            u = hitU;
            v = hitV;
        }
    }
    return found;
}
} // namespace standin
} // namespace physx
