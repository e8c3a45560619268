#include "engine/animation/components/HierarchyPaths.h"

#include <cstring>
#include "engine/core/hash/Crc32.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/Transform.h"

void CollectHierarchyPaths(Transform& root, uint32_t pathRegister, dynamic_array<HierarchyPathEntry>& out, const ravidez::Skeleton* skeleton)
{
    const uint32_t hash = Crc32Finish(pathRegister);
    out.push_back({hash, &root, skeleton != nullptr ? ravidez::FindSkeletonNodeById(*skeleton, hash) : -1});
    for (int32_t i = 0; i < root.GetChildrenCount(); ++i)
    {
        Transform& child = root.GetChild(i);
        // Below the root a "/" separates the names.
        uint32_t childRegister = pathRegister == kRootPathRegister ? pathRegister : Crc32Update(pathRegister, "/", 1);
        const char* name = child.GetGameObject().GetName();
        childRegister = Crc32Update(childRegister, name, strlen(name));
        CollectHierarchyPaths(child, childRegister, out, skeleton);
    }
}

void CollectHierarchyPathsByName(Transform& root, dynamic_array<HierarchyPathEntry>& out, const ravidez::AvatarConstant* avatar)
{
    const size_t first = out.size();
    CollectHierarchyPaths(root, kRootPathRegister, out, nullptr);
    const uint32_t count = avatar != nullptr ? avatar->m_SkeletonNameIDCount : 0;
    const uint32_t* ids = avatar != nullptr ? avatar->m_SkeletonNameIDArray.Get() : nullptr;
    for (size_t e = first; e < out.size(); ++e)
        for (uint32_t i = 0; i < count && out[e].skeletonNode < 0; ++i)
            if (ids[i] == out[e].pathHash)
                out[e].skeletonNode = int32_t(i);
}
