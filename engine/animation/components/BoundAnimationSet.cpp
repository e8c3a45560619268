#include "engine/animation/components/BoundAnimationSet.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include "engine/animation/components/HierarchyPaths.h"
#include "engine/objects/TransformHierarchy.h"
#include "engine/core/math/Rotation.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/Transform.h"

namespace
{

// Slots are counted per kind over every transform binding, bound or not.
struct SlotCounter
{
    int32_t positions = 0, rotations = 0, scales = 0;
    // The slot of this binding's kind, or -1 for an attribute without one.
    int32_t Next(uint32_t attribute)
    {
        if (attribute == kTransformPositionAttribute)
            return positions++;
        if (attribute == kTransformRotationAttribute || attribute == kTransformEulerAttribute)
            return rotations++;
        if (attribute == kTransformScaleAttribute)
            return scales++;
        return -1;
    }
};

const HierarchyPathEntry* FindEntry(const dynamic_array<HierarchyPathEntry>& walk, uint32_t path)
{
    for (const HierarchyPathEntry& entry : walk)
        if (entry.pathHash == path)
            return &entry;
    return nullptr;
}

bool IsLive(const BoundProperty& bound)
{
    return bound.bindingType != kUnbound && FindRegisteredObject(bound.targetInstanceID) == bound.targetObject;
}

// The scene value of a transform binding, in the components its constants are stored with.
void CurrentValue(Transform& transform, uint32_t attribute, float* out)
{
    if (attribute == kTransformPositionAttribute || attribute == kTransformScaleAttribute)
    {
        const Vector3f v = attribute == kTransformPositionAttribute ? transform.GetLocalPosition() : transform.GetLocalScale();
        out[0] = v.x, out[1] = v.y, out[2] = v.z;
        return;
    }
    const Quaternionf q = transform.GetLocalRotation();
    if (attribute == kTransformRotationAttribute)
    {
        out[0] = q.x, out[1] = q.y, out[2] = q.z, out[3] = q.w;
        return;
    }
    const Vector3f euler = QuaternionToEuler(q, RotationOrder(4));
    out[0] = euler.x * 57.295776f, out[1] = euler.y * 57.295776f, out[2] = euler.z * 57.295776f;
}

// Bindings from the result on already hold their constant value; current(i, attribute, out) gives
// binding i's value, false when it has none (it still consumes its constants).
template<class Current>
uint64_t CountKeptTransformBindings(const AnimationSetBindings& bindings, Current current)
{
    uint64_t kept = uint64_t(bindings.animatedTransformCount);
    const float* constant = bindings.constantValues;
    for (uint64_t i = uint64_t(bindings.animatedTransformCount); i < bindings.transformBindingCount; ++i)
    {
        const uint32_t attribute = bindings.transformBindings[i].attribute;
        const int32_t count = CurveCountOfTransformAttribute(attribute);
        float value[4];
        if (current(i, attribute, value))
            for (int32_t k = 0; k < count; ++k)
                if (!(std::fabs(value[k] - constant[k]) <= 1e-5f))
                    kept = i + 1;
        constant += count;
    }
    return kept;
}

// A skeleton pose node's value of a transform binding; Euler angles in radians.
void PoseValue(const math::xform& x, uint32_t attribute, float* out)
{
    const math::float4& v = attribute == kTransformPositionAttribute ? x.t : attribute == kTransformScaleAttribute ? x.s : x.q;
    if (attribute == kTransformEulerAttribute)
    {
        const Vector3f euler = QuaternionToEuler(Quaternionf(v.x, v.y, v.z, v.w), RotationOrder(0));
        out[0] = euler.x, out[1] = euler.y, out[2] = euler.z;
        return;
    }
    out[0] = v.x, out[1] = v.y, out[2] = v.z, out[3] = v.w;
}

// Calls AwakeAfterLoad (16) on each target once per run of its changed properties.
class ChangeNotifier
{
public:
    void Changed(Object* target)
    {
        if (target != m_Last && m_Last != nullptr)
            NotifyAnimatedObject(*m_Last);
        m_Last = target;
    }
    ~ChangeNotifier()
    {
        if (m_Last != nullptr)
            NotifyAnimatedObject(*m_Last);
    }

private:
    Object* m_Last = nullptr;
};

// Toward zero, saturating; NaN is 0.
int32_t TruncateToInt(float value)
{
    if (std::isnan(value))
        return 0;
    return int32_t(std::clamp(double(std::trunc(value)), -2147483648.0, 2147483647.0));
}

void ReadPropertyDefaults(const BoundAnimationSet& bound, ValueArray& values);

void ReadDefaultValues(const BoundAnimationSet& bound, ValueArray& values)
{
    SlotCounter slots;
    for (uint64_t i = 0; i < bound.transformCount; ++i)
    {
        const BoundProperty& binding = bound.transforms[i];
        const int32_t slot = slots.Next(uint32_t(binding.bindingType));
        if (binding.targetObject == nullptr || slot < 0)
            continue;
        Transform& transform = *static_cast<Transform*>(binding.targetObject);
        if (binding.bindingType == kTransformPositionAttribute && uint32_t(slot) < values.m_PositionCount)
        {
            const Vector3f p = transform.GetLocalPosition();
            values.m_PositionValues[size_t(slot)] = {p.x, p.y, p.z, 0.0f};
        }
        else if (binding.bindingType == kTransformScaleAttribute && uint32_t(slot) < values.m_ScaleCount)
        {
            const Vector3f s = transform.GetLocalScale();
            values.m_ScaleValues[size_t(slot)] = {s.x, s.y, s.z, 0.0f};
        }
        else if (uint32_t(slot) < values.m_QuaternionCount)
        {
            const Quaternionf q = transform.GetLocalRotation();
            values.m_QuaternionValues[size_t(slot)] = {q.x, q.y, q.z, q.w};
        }
    }
    ReadPropertyDefaults(bound, values);
}

void ReadPropertyDefaults(const BoundAnimationSet& bound, ValueArray& values)
{
    for (uint64_t i = 0; i < bound.floatCount && i < values.m_FloatCount; ++i)
        if (bound.floats[i].bindingType != kUnbound)
            values.m_FloatValues[size_t(i)] = GetFloatValue(bound.floats[i]);
    for (uint64_t i = 0; i < bound.discreteCount && i < values.m_IntCount; ++i)
        if (bound.discrete[i].bindingType != kUnbound)
            values.m_IntValues[size_t(i)] = TruncateToInt(GetFloatValue(bound.discrete[i]));
    for (uint64_t i = 0; i < bound.objectReferenceCount && bound.discreteCount + i < values.m_IntCount; ++i)
        if (bound.objectReferences[i].bindingType != kUnbound)
            values.m_IntValues[size_t(bound.discreteCount + i)] = GetPPtrValue(bound.objectReferences[i]);
}

void WriteTransform(Transform& transform, bool wait, uint32_t attribute, const math::float4& value, uint64_t extraSystems, bool& changed)
{
    const TransformAccess access = wait ? transform.GetTransformAccess() : transform.GetTransformAccessNoSync();
    TransformHierarchy& hierarchy = *access.hierarchy;
    const TransformTRS& current = hierarchy.m_LocalTransforms[access.index];
    Vector3f position = current.position, scale = current.scale;
    Quaternionf rotation = current.rotation;
    if (attribute == kTransformPositionAttribute)
        position = Vector3f(value.x, value.y, value.z);
    else if (attribute == kTransformScaleAttribute)
        scale = Vector3f(value.x, value.y, value.z);
    else
        rotation = Quaternionf(value.x, value.y, value.z, value.w);
    // The change dispatch hears of the hierarchy from the main thread, after the jobs.
    if (hierarchy.SetLocalTRS(access.index, position, rotation, scale, extraSystems))
        changed = true;
}

DefaultValueSet* CreateDefaultValueSet(const AnimationSetBindings& bindings, uint32_t valueCount, RuntimeBaseAllocator& allocator)
{
    DefaultValueSet* defaults = static_cast<DefaultValueSet*>(allocator.Allocate(sizeof(DefaultValueSet), 8));
    defaults->layout = CopyValueArrayConstant(*bindings.animationSet->values, valueCount, allocator);
    defaults->values = CreateValueArray(*defaults->layout, allocator);
    defaults->owner = bindings.animationSet;
    return defaults;
}

const math::float4* SlotValue(const ValueArray& values, uint32_t attribute, int32_t slot)
{
    if (slot < 0)
        return nullptr;
    if (attribute == kTransformPositionAttribute)
        return uint32_t(slot) < values.m_PositionCount ? &values.m_PositionValues[size_t(slot)] : nullptr;
    if (attribute == kTransformScaleAttribute)
        return uint32_t(slot) < values.m_ScaleCount ? &values.m_ScaleValues[size_t(slot)] : nullptr;
    return uint32_t(slot) < values.m_QuaternionCount ? &values.m_QuaternionValues[size_t(slot)] : nullptr;
}
} // namespace

// The value slots of a skeleton node's position, rotation and scale; -1 where no binding writes it.
struct NodeSlots
{
    int32_t position = -1, rotation = -1, scale = -1;
};

// Over the first count transform bindings, each found by its path hash in the skeleton.
void MapSkeletonNodesToValues(const AnimationSetBindings& bindings, uint64_t count, const ravidez::Skeleton* skeleton, dynamic_array<NodeSlots>& nodeSlots)
{
    nodeSlots.clear();
    nodeSlots.resize_initialized(size_t(skeleton != nullptr ? skeleton->nodeCount : 0), NodeSlots());
    SlotCounter slots;
    for (uint64_t i = 0; i < count; ++i)
    {
        const uint32_t attribute = bindings.transformBindings[i].attribute;
        const int32_t slot = slots.Next(attribute);
        const int32_t node = skeleton != nullptr ? ravidez::FindSkeletonNodeById(*skeleton, bindings.transformBindings[i].path) : -1;
        if (node < 0 || slot < 0)
            continue;
        NodeSlots& at = nodeSlots[size_t(node)];
        (attribute == kTransformPositionAttribute ? at.position : attribute == kTransformScaleAttribute ? at.scale : at.rotation) = slot;
    }
}

BoundAnimationSet* BindAnimationSet(const AnimationSetBindings& bindings, Transform& root, const ravidez::AvatarConstant* avatar,
                                    bool allowConstantOptimization, RuntimeBaseAllocator& allocator)
{
    const ravidez::Skeleton* skeleton = avatar != nullptr ? avatar->m_AvatarSkeleton.Get() : nullptr;
    dynamic_array<HierarchyPathEntry> walk(kMemTempAlloc);
    CollectHierarchyPaths(root, kRootPathRegister, walk, skeleton);
    const bool humanoid = avatar != nullptr && !avatar->m_Human.IsNull() && !avatar->m_Human->skeleton.IsNull() && avatar->m_Human->skeleton->nodeCount > 0;
    dynamic_array<Transform*> targets(kMemTempAlloc);
    for (uint64_t i = 0; i < bindings.transformBindingCount; ++i)
    {
        const HierarchyPathEntry* entry = FindEntry(walk, bindings.transformBindings[i].path);
        const bool humanBone = humanoid && entry != nullptr && entry->skeletonNode >= 0 && entry->transform != &root &&
                               uint32_t(entry->skeletonNode) < avatar->m_HumanSkeletonReverseIndexCount &&
                               avatar->m_HumanSkeletonReverseIndexArray[size_t(entry->skeletonNode)] != -1;
        targets.push_back(entry != nullptr && !humanBone ? entry->transform : nullptr);
    }

    const ValueArrayConstant* layout = bindings.animationSet->values;
    uint64_t kept = bindings.transformBindingCount;
    uint32_t valueCount = layout->m_Count;
    bool dropped = false;
    if (allowConstantOptimization)
    {
        kept = CountKeptTransformBindings(bindings, [&](uint64_t i, uint32_t attribute, float* out) {
            if (targets[i] == nullptr)
                return false;
            CurrentValue(*targets[i], attribute, out);
            return true;
        });
        if (kept == uint64_t(bindings.animatedTransformCount))
        {
            valueCount = uint32_t(layout->m_Count - (bindings.transformBindingCount - kept));
            dropped = true;
        }
    }

    const uint64_t records = kept + bindings.floatBindingCount + bindings.discreteBindingCount + bindings.objectReferenceBindingCount;
    const size_t bytes = sizeof(BoundAnimationSet) + sizeof(BoundProperty) * records;
    BoundAnimationSet* bound = static_cast<BoundAnimationSet*>(allocator.Allocate(bytes, 64));
    if (bound == nullptr)
        FatalErrorString("Out of memory binding an animation set");
    BoundProperty* records0 = reinterpret_cast<BoundProperty*>(bound + 1);
    for (uint64_t i = 0; i < records; ++i)
        new (&records0[i]) BoundProperty();
    BoundProperty* floats = records0 + kept;
    BoundProperty* discrete = floats + bindings.floatBindingCount;
    BoundProperty* references = discrete + bindings.discreteBindingCount;
    *bound = {kept,       records0, bindings.floatBindingCount, floats, bindings.discreteBindingCount, discrete, bindings.objectReferenceBindingCount,
              references, nullptr,  nullptr,                    dropped, -1,       -1,                            -1};

    SlotCounter slots;
    for (uint64_t i = 0; i < kept; ++i)
    {
        const uint32_t attribute = bindings.transformBindings[i].attribute;
        BoundProperty& binding = bound->transforms[i];
        binding.bindingType = int32_t(attribute);
        binding.targetObject = targets[i];
        binding.targetInstanceID = targets[i] != nullptr ? targets[i]->GetInstanceID() : 0;
        const int32_t slot = slots.Next(attribute);
        if (targets[i] != &root)
            continue;
        // A later binding of the same kind on the root wins.
        if (attribute == kTransformPositionAttribute)
            bound->rootPositionSlot = slot;
        else if (attribute == kTransformScaleAttribute)
            bound->rootScaleSlot = slot;
        else if (slot >= 0)
            bound->rootRotationSlot = slot;
    }
    GenericAnimationBindingCache& cache = GetGenericAnimationBindingCache();
    const auto bindProperties = [&](const GenericBinding* source, uint64_t count, BoundProperty* out) {
        for (uint64_t i = 0; i < count; ++i)
            if (const HierarchyPathEntry* entry = FindEntry(walk, source[i].path))
                cache.Bind(source[i], *entry->transform, out[i]);
    };
    bindProperties(bindings.floatBindings, bindings.floatBindingCount, bound->floats);
    bindProperties(bindings.objectReferenceBindings, bindings.objectReferenceBindingCount, bound->objectReferences);
    bindProperties(bindings.discreteBindings, bindings.discreteBindingCount, bound->discrete);

    bound->defaults = CreateDefaultValueSet(bindings, valueCount, allocator);
    ReadDefaultValues(*bound, *bound->defaults->values);
    return bound;
}

BoundAnimationSet* BindAnimationSetExposed(const AnimationSetBindings& bindings, Transform& root, const ravidez::AvatarConstant* avatar,
                                           const SkeletonBinding& exposed, bool allowConstantOptimization, RuntimeBaseAllocator& allocator)
{
    dynamic_array<HierarchyPathEntry> walk(kMemTempAlloc);
    CollectHierarchyPathsByName(root, walk, avatar);
    const ravidez::Skeleton* skeleton = avatar != nullptr ? avatar->m_AvatarSkeleton.Get() : nullptr;
    const ravidez::SkeletonPose* pose = avatar != nullptr ? avatar->m_AvatarSkeletonPose.Get() : nullptr;
    const auto nodeOf = [skeleton](uint32_t path) { return skeleton != nullptr ? ravidez::FindSkeletonNodeById(*skeleton, path) : -1; };

    const ValueArrayConstant* layout = bindings.animationSet->values;
    uint64_t kept = bindings.transformBindingCount;
    if (allowConstantOptimization)
        kept = CountKeptTransformBindings(bindings, [&](uint64_t i, uint32_t attribute, float* out) {
            const int32_t node = nodeOf(bindings.transformBindings[i].path);
            if (node < 0 || pose == nullptr || node >= pose->count)
                return false;
            PoseValue(pose->x[node], attribute, out);
            return true;
        });
    const bool dropped = allowConstantOptimization && kept == uint64_t(bindings.animatedTransformCount);
    const uint32_t valueCount = dropped ? uint32_t(layout->m_Count - (bindings.transformBindingCount - kept)) : layout->m_Count;

    const size_t flagBytes = (size_t(exposed.exposedCount) + 7) & ~size_t(7);
    const uint64_t records = bindings.floatBindingCount + bindings.discreteBindingCount + bindings.objectReferenceBindingCount;
    BoundAnimationSet* bound =
        static_cast<BoundAnimationSet*>(allocator.Allocate(sizeof(BoundAnimationSet) + flagBytes + sizeof(BoundProperty) * records, 64));
    if (bound == nullptr)
        FatalErrorString("Out of memory binding an animation set");
    uint8_t* flags = reinterpret_cast<uint8_t*>(bound + 1);
    memset(flags, 0, flagBytes);
    BoundProperty* floats = reinterpret_cast<BoundProperty*>(flags + flagBytes);
    for (uint64_t i = 0; i < records; ++i)
        new (&floats[i]) BoundProperty();
    BoundProperty* references = floats + bindings.floatBindingCount;
    BoundProperty* discrete = references + bindings.objectReferenceBindingCount;
    *bound = {0,          nullptr,    bindings.floatBindingCount, floats, bindings.discreteBindingCount, discrete, bindings.objectReferenceBindingCount,
              references, flags,      nullptr,                    dropped, -1,      -1,                            -1};

    // A scaled node passes the flag to its children, except to human bones.
    const int32_t nodeCount = skeleton != nullptr ? skeleton->nodeCount : 0;
    dynamic_array<uint8_t> scaled(size_t(nodeCount), uint8_t(0), kMemTempAlloc);
    for (uint64_t i = 0; i < bindings.transformBindingCount; ++i)
        if (bindings.transformBindings[i].attribute == kTransformScaleAttribute)
            if (const int32_t node = nodeOf(bindings.transformBindings[i].path); node >= 0)
                scaled[size_t(node)] = 1;
    const bool humanoid = avatar != nullptr && !avatar->m_Human.IsNull() && !avatar->m_Human->skeleton.IsNull() && avatar->m_Human->skeleton->nodeCount > 0;
    for (int32_t node = 1; node < nodeCount; ++node)
    {
        const bool humanBone = humanoid && uint32_t(node) < avatar->m_HumanSkeletonReverseIndexCount && avatar->m_HumanSkeletonReverseIndexArray[size_t(node)] != -1;
        const int32_t parent = skeleton->nodes[size_t(node)].parentIndex;
        if (humanBone)
            scaled[size_t(node)] = 0;
        else if (parent >= 0 && scaled[size_t(parent)] != 0)
            scaled[size_t(node)] = 1;
    }
    for (uint64_t i = 0; i < exposed.exposedCount; ++i)
    {
        const int32_t node = exposed.exposed[i].node;
        flags[i] = node >= 0 && node < nodeCount ? scaled[size_t(node)] : 0;
    }

    GenericAnimationBindingCache& cache = GetGenericAnimationBindingCache();
    const auto bindProperties = [&](const GenericBinding* source, uint64_t count, BoundProperty* out) {
        for (uint64_t i = 0; i < count; ++i)
        {
            const HierarchyPathEntry* entry = nullptr;
            if (const int32_t node = nodeOf(source[i].path); node >= 0)
            {
                for (const HierarchyPathEntry& candidate : walk)
                    if (candidate.skeletonNode == node)
                    {
                        entry = &candidate;
                        break;
                    }
            }
            else
                entry = FindEntry(walk, source[i].path);
            if (entry != nullptr)
                cache.Bind(source[i], *entry->transform, out[i]);
        }
    };
    bindProperties(bindings.floatBindings, bindings.floatBindingCount, bound->floats);
    bindProperties(bindings.objectReferenceBindings, bindings.objectReferenceBindingCount, bound->objectReferences);
    bindProperties(bindings.discreteBindings, bindings.discreteBindingCount, bound->discrete);

    SlotCounter slots;
    for (uint64_t i = 0; i < (dropped ? kept : bindings.transformBindingCount); ++i)
    {
        const uint32_t attribute = bindings.transformBindings[i].attribute;
        const int32_t slot = slots.Next(attribute);
        const HierarchyPathEntry* entry = FindEntry(walk, bindings.transformBindings[i].path);
        int32_t* rootSlot = attribute == kTransformPositionAttribute ? &bound->rootPositionSlot
                            : attribute == kTransformScaleAttribute  ? &bound->rootScaleSlot
                            : slot >= 0                              ? &bound->rootRotationSlot
                                                                     : nullptr;
        if (rootSlot != nullptr && entry != nullptr && entry->transform == &root)
            *rootSlot = slot;
    }
    dynamic_array<NodeSlots> nodeSlots(kMemTempAlloc);
    MapSkeletonNodesToValues(bindings, kept, skeleton, nodeSlots);

    bound->defaults = CreateDefaultValueSet(bindings, valueCount, allocator);
    ValueArray& values = *bound->defaults->values;
    for (int32_t node = 0; pose != nullptr && node < nodeCount && node < pose->count; ++node)
    {
        const NodeSlots& at = nodeSlots[size_t(node)];
        const math::xform& x = pose->x[size_t(node)];
        if (at.position >= 0 && uint32_t(at.position) < values.m_PositionCount)
            values.m_PositionValues[size_t(at.position)] = x.t;
        if (at.rotation >= 0 && uint32_t(at.rotation) < values.m_QuaternionCount)
            values.m_QuaternionValues[size_t(at.rotation)] = x.q;
        if (at.scale >= 0 && uint32_t(at.scale) < values.m_ScaleCount)
            values.m_ScaleValues[size_t(at.scale)] = x.s;
    }
    ReadPropertyDefaults(*bound, values);
    return bound;
}

void DestroyBoundAnimationSet(BoundAnimationSet* bound, RuntimeBaseAllocator& allocator)
{
    if (bound == nullptr)
        return;
    if (DefaultValueSet* defaults = bound->defaults)
    {
        DestroyValueArray(defaults->values, allocator);
        DestroyValueArrayConstant(defaults->layout, allocator);
        allocator.Deallocate(defaults);
    }
    allocator.Deallocate(bound);
}

void WriteFloatProperties(const BoundAnimationSet& bound, const ValueArray& values)
{
    ChangeNotifier notifier;
    for (uint64_t i = 0; i < bound.floatCount && i < values.m_FloatCount; ++i)
        if (IsLive(bound.floats[i]) && SetFloatValue(bound.floats[i], values.m_FloatValues[size_t(i)]))
            notifier.Changed(bound.floats[i].targetObject);
}

void WriteDiscreteProperties(const BoundAnimationSet& bound, const ValueArray& values)
{
    ChangeNotifier notifier;
    for (uint64_t i = 0; i < bound.discreteCount && i < values.m_IntCount; ++i)
        if (IsLive(bound.discrete[i]) && SetFloatValue(bound.discrete[i], float(values.m_IntValues[size_t(i)])))
            notifier.Changed(bound.discrete[i].targetObject);
}

void WriteObjectReferenceProperties(const BoundAnimationSet& bound, const ValueArray& values)
{
    ChangeNotifier notifier;
    for (uint64_t i = 0; i < bound.objectReferenceCount && bound.discreteCount + i < values.m_IntCount; ++i)
        if (IsLive(bound.objectReferences[i]) && SetPPtrValue(bound.objectReferences[i], values.m_IntValues[size_t(bound.discreteCount + i)]))
            notifier.Changed(bound.objectReferences[i].targetObject);
}

void WriteTransformBindings(const BoundAnimationSet& bound, const ValueArray& values, const Transform* excluded, uint64_t extraSystems)
{
    SlotCounter slots;
    bool first = true, changed = false;
    for (uint64_t i = 0; i < bound.transformCount; ++i)
    {
        const BoundProperty& binding = bound.transforms[i];
        const uint32_t attribute = uint32_t(binding.bindingType);
        const math::float4* value = SlotValue(values, attribute, slots.Next(attribute));
        if (value == nullptr || !IsLive(binding) || binding.targetObject == excluded)
            continue;
        WriteTransform(*static_cast<Transform*>(binding.targetObject), first, attribute, *value, extraSystems, changed);
        first = false;
    }
}

int32_t TransformBindingSlot(const AnimationSetBindings& bindings, uint32_t path, uint32_t attribute)
{
    const auto rotationKind = [](uint32_t a) { return a == kTransformRotationAttribute || a == kTransformEulerAttribute; };
    SlotCounter slots;
    for (uint64_t i = 0; i < bindings.transformBindingCount; ++i)
    {
        const TransformBindingKey& key = bindings.transformBindings[i];
        const int32_t slot = slots.Next(key.attribute);
        if (key.path == path && (key.attribute == attribute || (rotationKind(key.attribute) && rotationKind(attribute))))
            return slot;
    }
    return -1;
}

bool WriteRootTransform(const BoundAnimationSet& bound, const ValueArray& values, Transform& root, bool skip, uint64_t extraSystems)
{
    bool changed = false;
    if (!skip)
    {
        if (const math::float4* position = SlotValue(values, kTransformPositionAttribute, bound.rootPositionSlot))
            WriteTransform(root, true, kTransformPositionAttribute, *position, extraSystems, changed);
        if (const math::float4* rotation = SlotValue(values, kTransformRotationAttribute, bound.rootRotationSlot))
            WriteTransform(root, true, kTransformRotationAttribute, *rotation, extraSystems, changed);
    }
    if (const math::float4* scale = SlotValue(values, kTransformScaleAttribute, bound.rootScaleSlot))
        WriteTransform(root, true, kTransformScaleAttribute, *scale, extraSystems, changed);
    return changed;
}
