#include "engine/animation/components/SkeletonBinding.h"

#include <cstring>
#include "engine/animation/components/HierarchyPaths.h"
#include "engine/objects/TransformHierarchy.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/ObjectEvents.h"
#include "engine/objects/Transform.h"

MessageId kDidModifyAvatar("OnDidModifyAvatar", 0);

namespace
{
// A slot a human needs, before a transform fills it.
Transform* const kWanted = reinterpret_cast<Transform*>(uintptr_t(1));

void OnTransformEvent(void* userData, Object* object, int32_t eventKind)
{
    if (eventKind != kObjectEventDestroy)
        return;
    SkeletonBinding& binding = *static_cast<SkeletonBinding*>(userData);
    for (uint64_t i = 0; i < binding.nodeCount; ++i)
        if (binding.nodeTransforms[i] == object)
            binding.nodeTransforms[i] = nullptr;
    for (uint64_t i = 0; i < binding.exposedCount; ++i)
        if (binding.exposed[i].transform == object)
            binding.exposed[i].transform = nullptr;
}

void MarkWantedNodes(const ravidez::AvatarConstant& avatar, const ravidez::Skeleton& skeleton, Transform** slots)
{
    if (avatar.m_HumanSkeletonIndexCount == 0)
        return;
    const int32_t* human = avatar.m_HumanSkeletonIndexArray.Get();
    for (int32_t node = human[0]; node >= 0 && node < skeleton.nodeCount; node = skeleton.nodes[size_t(node)].parentIndex)
        slots[node] = kWanted;
    for (uint32_t i = 0; i < avatar.m_HumanSkeletonIndexCount; ++i)
        if (human[i] >= 0 && human[i] < skeleton.nodeCount)
            slots[human[i]] = kWanted;
}
} // namespace

SkeletonBinding* CreateSkeletonBinding(Transform& root, const ravidez::AvatarConstant& avatar, RuntimeBaseAllocator& allocator)
{
    const ravidez::Skeleton* skeleton = avatar.m_AvatarSkeleton.Get();
    dynamic_array<HierarchyPathEntry> walk(kMemTempAlloc);
    CollectHierarchyPaths(root, kRootPathRegister, walk, skeleton);

    SkeletonBinding* binding = static_cast<SkeletonBinding*>(allocator.Allocate(sizeof(SkeletonBinding), 8));
    const uint64_t count = skeleton != nullptr && skeleton->nodeCount > 0 ? uint64_t(skeleton->nodeCount) : 0;
    GameObject* owner = root.GetGameObjectPtr();
    *binding = {count, nullptr, owner != nullptr ? owner->GetInstanceID() : 0, 0, nullptr, nullptr};
    if (count == 0)
        return binding;
    binding->nodeTransforms = static_cast<Transform**>(allocator.Allocate(sizeof(Transform*) * count, 8));
    memset(binding->nodeTransforms, 0, sizeof(Transform*) * count);
    MarkWantedNodes(avatar, *skeleton, binding->nodeTransforms);
    for (const HierarchyPathEntry& entry : walk)
        if (entry.skeletonNode >= 0 && binding->nodeTransforms[entry.skeletonNode] == kWanted)
            binding->nodeTransforms[entry.skeletonNode] = entry.transform;
    for (uint64_t i = 0; i < count; ++i)
        if (binding->nodeTransforms[i] == kWanted)
            binding->nodeTransforms[i] = nullptr;

    binding->capturedPose = ravidez::CreateSkeletonPose(*skeleton, allocator);
    for (uint64_t i = 0; i < count; ++i)
    {
        Transform* transform = binding->nodeTransforms[i];
        if (transform == nullptr)
            continue;
        const Vector3f p = transform->GetLocalPosition();
        const Quaternionf q = transform->GetLocalRotation();
        binding->capturedPose->x[i].t = {p.x, p.y, p.z, 0.0f};
        binding->capturedPose->x[i].q = {q.x, q.y, q.z, q.w};
        AddObjectEvent(transform, &OnTransformEvent, binding);
    }
    return binding;
}

SkeletonBinding* CreateExposedSkeletonBinding(Transform& root, const ravidez::AvatarConstant& avatar, RuntimeBaseAllocator& allocator)
{
    dynamic_array<HierarchyPathEntry> walk(kMemTempAlloc);
    CollectHierarchyPathsByName(root, walk, &avatar);
    dynamic_array<ExposedTransform> kept(kMemTempAlloc);
    for (const HierarchyPathEntry& entry : walk)
        if (entry.transform->GetParent() == &root && entry.skeletonNode >= 0)
            kept.push_back({entry.transform, entry.skeletonNode, entry.skeletonNode});

    SkeletonBinding* binding = static_cast<SkeletonBinding*>(allocator.Allocate(sizeof(SkeletonBinding), 8));
    GameObject* owner = root.GetGameObjectPtr();
    *binding = {0, nullptr, owner != nullptr ? owner->GetInstanceID() : 0, kept.size(), nullptr, nullptr};
    if (kept.empty())
        return binding;
    binding->exposed = static_cast<ExposedTransform*>(allocator.Allocate(sizeof(ExposedTransform) * kept.size(), 8));
    memcpy(binding->exposed, kept.data(), sizeof(ExposedTransform) * kept.size());
    for (const ExposedTransform& exposed : kept)
        if (!HasObjectEvent(exposed.transform, &OnTransformEvent, binding))
            AddObjectEvent(exposed.transform, &OnTransformEvent, binding);
    return binding;
}

void DestroySkeletonBinding(SkeletonBinding* binding, RuntimeBaseAllocator& allocator)
{
    if (binding == nullptr)
        return;
    for (uint64_t i = 0; i < binding->nodeCount; ++i)
        if (binding->nodeTransforms[i] != nullptr)
            RemoveObjectEvent(binding->nodeTransforms[i], &OnTransformEvent, binding);
    for (uint64_t i = 0; i < binding->exposedCount; ++i)
        if (binding->exposed[i].transform != nullptr)
            RemoveObjectEvent(binding->exposed[i].transform, &OnTransformEvent, binding);
    if (binding->nodeTransforms != nullptr)
        allocator.Deallocate(binding->nodeTransforms);
    if (binding->exposed != nullptr)
        allocator.Deallocate(binding->exposed);
    ravidez::DestroySkeletonPose(binding->capturedPose, allocator);
    allocator.Deallocate(binding);
}

void WriteSkeletonPose(const SkeletonBinding& binding, const ravidez::SkeletonPose& pose, int32_t first, uint64_t extraSystems)
{
    bool waited = false;
    for (uint64_t i = uint64_t(first < 0 ? 0 : first); i < binding.nodeCount && i < uint64_t(pose.count); ++i)
    {
        Transform* transform = binding.nodeTransforms[i];
        if (transform == nullptr)
            continue;
        // One wait covers every transform below the root: they share one hierarchy.
        const TransformAccess access = waited ? transform->GetTransformAccessNoSync() : transform->GetTransformAccess();
        waited = true;
        TransformHierarchy& hierarchy = *access.hierarchy;
        const math::xform& x = pose.x[i];
        const Vector3f scale = hierarchy.m_LocalTransforms[access.index].scale;
        // The change dispatch hears of the hierarchy from the main thread, after the jobs.
        hierarchy.SetLocalTRS(access.index, Vector3f(x.t.x, x.t.y, x.t.z), Quaternionf(x.q.x, x.q.y, x.q.z, x.q.w), scale, extraSystems);
    }
}
