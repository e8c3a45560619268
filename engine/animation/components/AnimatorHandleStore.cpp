#include "engine/animation/components/AnimatorHandleStore.h"

#include <algorithm>

#include "engine/animation/clips/AnimationClip.h"
#include "engine/animation/components/AnimationPlayable.h"
#include "engine/animation/components/AnimationSetBindings.h"
#include "engine/animation/components/BoundAnimationSet.h"
#include "engine/core/hash/Crc32.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/ObjectEvents.h"
#include "engine/objects/Transform.h"
#include "engine/objects/TransformChangeDispatch.h"
#include "engine/objects/TypeRegistry.h"

namespace
{
// Hidden, not saved, not unloaded with the scene.
constexpr uint32_t kHandlesClipHideFlags = 61;

bool IsTransformHandle(const StreamHandle& handle)
{
    return handle.classID == TypeOf<Transform>()->persistentTypeID;
}

void ReportUnresolved(const StreamHandle& handle, const char* reason)
{
    DebugStringToFile((core::string("Could not resolve '") + handle.path.c_str() + reason).c_str(), __FILE__, __LINE__, kAssert);
}

// The first binding of the list with the handle's path and attribute.
int32_t FindBinding(const GenericBinding* bindings, uint64_t count, const StreamHandle& handle)
{
    for (uint64_t i = 0; i < count; ++i)
        if (bindings[i].path == handle.pathHash && bindings[i].attribute == handle.attribute)
            return int32_t(i);
    return -1;
}

AnimationCurveVec3 TwoKeys(const Vector3f& first, const Vector3f& second)
{
    AnimationCurveVec3 curve;
    curve.AddKey(KeyframeTpl<Vector3f>(0.0f, first));
    curve.AddKey(KeyframeTpl<Vector3f>(1.0f, second));
    return curve;
}
} // namespace

void AddBindingOnlyTransformCurve(AnimationClip& clip, const core::string& path, uint32_t kind)
{
    if (kind == kStreamTransformPosition)
        clip.AddPositionCurve(TwoKeys(Vector3f::zero, Vector3f::one), path);
    else if (kind == kStreamTransformScale)
        clip.AddScaleCurve(TwoKeys(Vector3f::zero, Vector3f::one), path);
    else if (kind == kStreamTransformRotation)
    {
        AnimationCurveQuat curve;
        curve.AddKey(KeyframeTpl<Quaternionf>(0.0f, Quaternionf(0.0f, 0.0f, 0.0f, 1.0f)));
        curve.AddKey(KeyframeTpl<Quaternionf>(1.0f, Quaternionf(1.0f, 1.0f, 1.0f, 1.0f)));
        clip.AddRotationCurve(curve, path);
    }
}

AnimatorHandleStore::~AnimatorHandleStore()
{
    ReleaseHandleStore();
}

int32_t AnimatorHandleStore::AddStreamTransformHandle(const core::string& path, uint32_t kind)
{
    StreamHandle handle;
    handle.pathHash = ComputeCrc32(std::string_view(path.c_str(), path.size()));
    handle.attribute = kind;
    handle.classID = TypeOf<Transform>()->persistentTypeID;
    handle.path = path;
    m_StreamHandles.push_back(handle);
    m_HandlesClipDirty = true;
    return int32_t(m_StreamHandles.size() - 1);
}

int32_t AnimatorHandleStore::AddStreamPropertyHandle(const core::string& path, const TypeRecord* type, const core::string& property, int32_t kind,
                                                     InstanceID script)
{
    const GenericBinding binding =
        GetGenericAnimationBindingCache().CreateGenericBinding(path, type, script, property, kind == kStreamPropertyObjectReference);
    StreamHandle handle;
    handle.pathHash = binding.path;
    handle.attribute = binding.attribute;
    handle.scriptInstanceID = script;
    handle.classID = type != nullptr ? type->persistentTypeID : 0;
    handle.path = path;
    handle.property = property;
    handle.propertyKind = kind;
    m_StreamHandles.push_back(handle);
    m_HandlesClipDirty = true;
    return int32_t(m_StreamHandles.size() - 1);
}

int32_t AnimatorHandleStore::AddSceneTransformHandle(Transform& transform)
{
    SceneTransformHandle handle;
    handle.transform = &transform;
    m_SceneTransformHandles.push_back(handle);
    Watch(&transform, false);
    RefreshSceneTransformAccess();
    return int32_t(m_SceneTransformHandles.size() - 1);
}

int32_t AnimatorHandleStore::AddScenePropertyHandle(Transform& target, const TypeRecord* type, const core::string& property, bool isInteger)
{
    ScenePropertyHandle handle;
    handle.isInteger = isInteger;
    handle.type = type;
    handle.property = property;
    handle.target = &target;
    m_ScenePropertyHandles.push_back(handle);
    Watch(&target, false);
    BindSceneProperty(m_ScenePropertyHandles.back());
    return int32_t(m_ScenePropertyHandles.size() - 1);
}

AnimationClip* AnimatorHandleStore::EnsureHandlesClip()
{
    if (m_StreamHandles.empty())
        return nullptr;
    AnimationClip* clip = m_HandlesClip.Resolve();
    if (clip == nullptr)
    {
        clip = NewObject<AnimationClip>(kMemAnimation);
        clip->SetHideFlags(kHandlesClipHideFlags);
        m_HandlesClip = PPtr<AnimationClip>(clip);
        m_HandlesClipDirty = true;
    }
    if (m_HandlesClipDirty)
    {
        BuildHandlesClip(*clip);
        m_HandlesClipDirty = false;
    }
    return clip;
}

void AnimatorHandleStore::BuildHandlesClip(AnimationClip& clip)
{
    clip.ClearCurves();
    clip.SetLegacy(false);
    for (const StreamHandle& handle : m_StreamHandles)
    {
        if (IsTransformHandle(handle))
        {
            AddBindingOnlyTransformCurve(clip, handle.path, handle.attribute);
            continue;
        }
        const TypeRecord* type = FindTypeByPersistentTypeID(handle.classID);
        switch (handle.propertyKind)
        {
        case kStreamPropertyFloat:
        case kStreamPropertyBool:
        case kStreamPropertyActive:
        case kStreamPropertyInt:
        case kStreamPropertyDiscrete:
        {
            AnimationCurve curve;
            curve.AddKey(Keyframe(0.0f, 0.0f));
            curve.AddKey(Keyframe(1.0f, 1.0f));
            clip.AddFloatCurve(curve, handle.path, type, handle.property, PPtr<MonoScript>::FromInstanceID(handle.scriptInstanceID));
            break;
        }
        case kStreamPropertyObjectReference:
        {
            dynamic_array<PPtrKeyframe> keys(kMemTempAlloc);
            keys.push_back({0.0f, PPtr<Object>()});
            keys.push_back({1.0f, PPtr<Object>()});
            clip.AddPPtrCurve(keys, handle.path, type, handle.property, PPtr<MonoScript>::FromInstanceID(handle.scriptInstanceID));
            break;
        }
        default: break;
        }
    }
    clip.ClipWasModified();
    clip.GenerateMuscleClip();
}

void AnimatorHandleStore::ResolveStreamHandles(const AnimationBindingContext& context, const AnimationSetBindings& bindings)
{
    for (StreamHandle& handle : m_StreamHandles)
    {
        handle.valueIndex = handle.skeletonNodeIndex = -1;
        if (IsTransformHandle(handle))
            ResolveTransformHandle(handle, context, bindings);
        else
            ResolvePropertyHandle(handle, context);
    }
    RefreshSceneHandles();
}

void AnimatorHandleStore::ResolveTransformHandle(StreamHandle& handle, const AnimationBindingContext& context, const AnimationSetBindings& bindings)
{
    const ravidez::Skeleton* skeleton = context.avatar != nullptr ? context.avatar->m_AvatarSkeleton.Get() : nullptr;
    if (skeleton == nullptr || skeleton->nodeCount == 0)
    {
        ReportUnresolved(handle, "' because the avatar is invalid. Please assign a valid Avatar or create one with AvatarBuilder.");
        return;
    }
    handle.skeletonNodeIndex = ravidez::FindSkeletonNodeById(*skeleton, handle.pathHash);
    if (handle.skeletonNodeIndex < 0)
    {
        ReportUnresolved(handle, "' because it is not a child Transform in the Animator hierarchy.");
        return;
    }
    const bool rotation = handle.attribute == kStreamTransformRotation || handle.attribute == kStreamTransformEuler;
    if (!rotation && handle.attribute != kStreamTransformPosition && handle.attribute != kStreamTransformScale)
    {
        ReportUnresolved(handle, (core::string("' for property ") + handle.property.c_str()).c_str());
        return;
    }
    handle.valueIndex = TransformBindingSlot(bindings, handle.pathHash, handle.attribute);
}

void AnimatorHandleStore::ResolvePropertyHandle(StreamHandle& handle, const AnimationBindingContext& context)
{
    switch (handle.propertyKind)
    {
    case kStreamPropertyFloat:
    case kStreamPropertyBool:
    case kStreamPropertyActive:
    case kStreamPropertyInt: handle.valueIndex = FindBinding(context.floatBindings, context.floatBindingCount, handle); break;
    case kStreamPropertyObjectReference:
        handle.valueIndex = FindBinding(context.objectReferenceBindings, context.objectReferenceBindingCount, handle);
        break;
    case kStreamPropertyDiscrete: handle.valueIndex = FindBinding(context.discreteBindings, context.discreteBindingCount, handle); break;
    default: break; // a component's own binding interface has no value here
    }
}

void AnimatorHandleStore::RefreshSceneHandles()
{
    RefreshSceneTransformAccess();
    for (ScenePropertyHandle& handle : m_ScenePropertyHandles)
        BindSceneProperty(handle);
}

void AnimatorHandleStore::RefreshSceneTransformAccess()
{
    for (SceneTransformHandle& handle : m_SceneTransformHandles)
    {
        handle.hierarchy = handle.transform != nullptr ? handle.transform->GetHierarchy() : nullptr;
        handle.index = handle.transform != nullptr ? handle.transform->GetHierarchyIndex() : 0;
    }
}

void AnimatorHandleStore::BindSceneProperty(ScenePropertyHandle& handle)
{
    Transform* target = static_cast<Transform*>(handle.target);
    handle.bound = BoundProperty();
    if (target == nullptr)
        return;
    GenericAnimationBindingCache& cache = GetGenericAnimationBindingCache();
    const GenericBinding binding = cache.CreateGenericBinding("", handle.type, 0, handle.property, false);
    if (cache.Bind(binding, *target, handle.bound) == kUnbound)
        return;
    Object* owner = handle.bound.targetObject;
    if (owner == handle.owner)
        return;
    // The former owner is not watched any more once no handle binds into it.
    Object* previous = handle.owner;
    handle.owner = owner;
    const bool stillOwned = std::any_of(m_ScenePropertyHandles.begin(), m_ScenePropertyHandles.end(),
                                        [previous](const ScenePropertyHandle& other) { return other.owner == previous; });
    if (previous != nullptr && !stillOwned)
        RemoveObjectEvent(previous, &OnPropertyOwnerDestroyed, this);
    Watch(owner, true);
}

void AnimatorHandleStore::ReadSceneProperties()
{
    for (ScenePropertyHandle& handle : m_ScenePropertyHandles)
        if (handle.bound.bindingType > kBindTransformEuler)
            handle.value = GetFloatValue(handle.bound);
}

void AnimatorHandleStore::WriteSceneProperties()
{
    for (ScenePropertyHandle& handle : m_ScenePropertyHandles)
    {
        if (!handle.dirty || handle.bound.bindingType <= kBindTransformEuler)
            continue;
        SetFloatValue(handle.bound, handle.isInteger ? float(int32_t(handle.value)) : handle.value);
        handle.dirty = false;
    }
    for (const SceneTransformHandle& handle : m_SceneTransformHandles)
        if (handle.transform != nullptr && handle.hierarchy != nullptr)
            GetTransformChangeDispatch().OfferHierarchy(*handle.hierarchy);
}

void AnimatorHandleStore::ReleaseHandleStore()
{
    if (AnimationClip* clip = m_HandlesClip.Resolve())
        DestroyObject(clip);
    m_HandlesClip = PPtr<AnimationClip>();
    UnregisterHandleCallbacks();
}

void AnimatorHandleStore::Watch(Object* object, bool propertyOwner)
{
    ObjectEventCallback callback = propertyOwner ? &OnPropertyOwnerDestroyed : &OnTransformDestroyed;
    if (object != nullptr && !HasObjectEvent(object, callback, this))
        AddObjectEvent(object, callback, this);
}

void AnimatorHandleStore::UnregisterHandleCallbacks()
{
    for (const SceneTransformHandle& handle : m_SceneTransformHandles)
        if (handle.transform != nullptr)
            RemoveObjectEvent(handle.transform, &OnTransformDestroyed, this);
    for (const ScenePropertyHandle& handle : m_ScenePropertyHandles)
    {
        if (handle.target != nullptr)
            RemoveObjectEvent(handle.target, &OnTransformDestroyed, this);
        if (handle.owner != nullptr)
            RemoveObjectEvent(handle.owner, &OnPropertyOwnerDestroyed, this);
    }
}

void AnimatorHandleStore::OnTransformDestroyed(void* userData, Object* object, int32_t eventKind)
{
    if (eventKind != kObjectEventDestroy)
        return;
    AnimatorHandleStore& store = *static_cast<AnimatorHandleStore*>(userData);
    for (SceneTransformHandle& handle : store.m_SceneTransformHandles)
        if (handle.transform == object)
            handle = SceneTransformHandle();
    for (ScenePropertyHandle& handle : store.m_ScenePropertyHandles)
        if (handle.target == object)
            handle.target = nullptr;
}

void AnimatorHandleStore::OnPropertyOwnerDestroyed(void* userData, Object* object, int32_t eventKind)
{
    if (eventKind != kObjectEventDestroy)
        return;
    AnimatorHandleStore& store = *static_cast<AnimatorHandleStore*>(userData);
    for (ScenePropertyHandle& handle : store.m_ScenePropertyHandles)
        if (handle.owner == object)
        {
            handle.bound = BoundProperty();
            handle.owner = nullptr;
        }
}
