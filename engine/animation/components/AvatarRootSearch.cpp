#include "engine/animation/components/AvatarRootSearch.h"

#include <cstring>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/hash/Crc32.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/Transform.h"

namespace
{
uint32_t ContinuePath(uint32_t state, bool hasState, const char* name)
{
    if (hasState)
        state = Crc32Update(state, "/", 1);
    return Crc32Update(state, name, strlen(name));
}

// Nodes after `node` whose parent it is, matched against the candidate's children by path; the
// search for each starts after the children already matched, wrapping around.
int32_t PathMatchCount(const AvatarSkeletonView& skeleton, Transform& transform, int32_t node, bool hasState, uint32_t state)
{
    int32_t count = 0;
    const int32_t children = transform.GetChildrenCount();
    int32_t matched = 0;
    for (int32_t j = node + 1; j < skeleton.nodeCount && children > 0; ++j)
    {
        if (skeleton.parents[j] != node)
            continue;
        for (int32_t tried = 0; tried < children; ++tried)
        {
            Transform& child = transform.GetChild((matched + tried) % children);
            const uint32_t childState = ContinuePath(hasState ? state : 0xFFFFFFFFu, hasState, child.GetGameObject().GetName());
            if (Crc32Finish(childState) != skeleton.ids[j])
                continue;
            count += 1 + PathMatchCount(skeleton, child, j, true, childState);
            ++matched;
            break;
        }
    }
    return count;
}

int32_t NameMatchCount(const AvatarSkeletonView& skeleton, const uint32_t* nameHashes, Transform& transform)
{
    int32_t count = 0;
    for (int32_t c = 0; c < transform.GetChildrenCount(); ++c)
    {
        const char* name = transform.GetChild(c).GetGameObject().GetName();
        const uint32_t hash = ComputeCrc32(name, strlen(name));
        for (int32_t node = 0; node < skeleton.nodeCount; ++node)
            count += nameHashes[node] == hash ? 1 : 0;
    }
    return count;
}

void CollectCandidates(Transform& transform, dynamic_array<Transform*>& candidates)
{
    candidates.push_back(&transform);
    for (int32_t c = 0; c < transform.GetChildrenCount(); ++c)
        CollectCandidates(transform.GetChild(c), candidates);
}
} // namespace

Transform* FindAvatarRoot(const AvatarSkeletonView& skeleton, const uint32_t* nodeNameHashes, Transform& rootTransform, bool useHierarchy)
{
    dynamic_array<Transform*> candidates(kMemTempAlloc);
    candidates.reserve(size_t(skeleton.nodeCount > 0 ? skeleton.nodeCount : 0) * 2);
    CollectCandidates(rootTransform, candidates);
    Transform* best = nullptr;
    int32_t bestScore = 0;
    const int32_t n = int32_t(candidates.size());
    for (int32_t i = 0; i < n; ++i)
    {
        const int32_t score = useHierarchy ? PathMatchCount(skeleton, *candidates[size_t(i)], 0, false, 0)
                                           : NameMatchCount(skeleton, nodeNameHashes, *candidates[size_t(i)]);
        if (score > bestScore)
        {
            bestScore = score;
            best = candidates[size_t(i)];
        }
        if (bestScore >= n - 1 - i)
            break;
    }
    return best;
}
