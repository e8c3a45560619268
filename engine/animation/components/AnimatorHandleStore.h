// The handles through which animation jobs reach values beyond an Animator's controller: stream
// handles name a transform or a property that must be in the animation stream (a small clip of
// the Animator's own makes them bound even when no clip animates them), scene transform handles
// reach transforms of the scene directly, and scene property handles read a component property
// before an evaluation and write it back after. Handles whose objects are destroyed are cleared.
#pragma once
#include <cstdint>
#include "engine/animation/components/GenericAnimationBindingCache.h"
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/string/CoreString.h"
#include "engine/objects/PPtr.h"

class AnimationClip;
class Object;
class Transform;
struct TransformHierarchy;
struct AnimationBindingContext;
struct AnimationSetBindings;

// Property kinds of a stream handle (the binding registry's).
enum StreamPropertyKind : int32_t
{
    kStreamPropertyFloat = 5,
    kStreamPropertyBool = 6,
    kStreamPropertyActive = 7,
    kStreamPropertyComponent = 8,
    kStreamPropertyObjectReference = 9,
    kStreamPropertyInt = 10,
    kStreamPropertyDiscrete = 11,
};

// Transform kinds of a transform stream handle.
enum StreamTransformKind : uint32_t
{
    kStreamTransformPosition = 1,
    kStreamTransformRotation = 2,
    kStreamTransformScale = 3,
    kStreamTransformEuler = 4,
};

// A curve of the kind (position, rotation or scale) at the path whose only use is to make the
// transform value bound: 0 to 1 on every lane over a second (Euler angles get none).
void AddBindingOnlyTransformCurve(AnimationClip& clip, const core::string& path, uint32_t kind);

struct StreamHandle
{
    uint32_t pathHash = 0;
    uint32_t attribute = 0; // the attribute hash, or the transform kind of a transform handle
    int32_t scriptInstanceID = 0;
    int32_t classID = 0;
    core::string path;
    core::string property;
    int32_t propertyKind = 0;
    int32_t valueIndex = -1;
    int32_t skeletonNodeIndex = -1;
};

struct SceneTransformHandle
{
    Transform* transform = nullptr;
    TransformHierarchy* hierarchy = nullptr;
    uint32_t index = 0;
};

struct ScenePropertyHandle
{
    bool isInteger = false;
    const TypeRecord* type = nullptr;
    core::string property;
    BoundProperty bound;
    Object* owner = nullptr;  // the object that holds the bound property
    Object* target = nullptr; // the GameObject's Transform the property is bound below
    float value = 0.0f;
    bool dirty = false;
};

class AnimatorHandleStore
{
public:
    AnimatorHandleStore() = default;
    ~AnimatorHandleStore();
    AnimatorHandleStore(const AnimatorHandleStore&) = delete;
    AnimatorHandleStore& operator=(const AnimatorHandleStore&) = delete;

    // ---- adding handles (the job interface)
    int32_t AddStreamTransformHandle(const core::string& path, uint32_t kind);
    // script: the instance ID of the script whose field the property is (0 for a native field).
    int32_t AddStreamPropertyHandle(const core::string& path, const TypeRecord* type, const core::string& property, int32_t kind, InstanceID script = 0);
    int32_t AddSceneTransformHandle(Transform& transform);
    int32_t AddScenePropertyHandle(Transform& target, const TypeRecord* type, const core::string& property, bool isInteger);
    const dynamic_array<StreamHandle>& GetStreamHandles() const { return m_StreamHandles; }
    dynamic_array<SceneTransformHandle>& GetSceneTransformHandles() { return m_SceneTransformHandles; }
    dynamic_array<ScenePropertyHandle>& GetScenePropertyHandles() { return m_ScenePropertyHandles; }

    // The clip that puts every stream handle into the animation stream (null without stream
    // handles), rebuilt when the handles changed.
    AnimationClip* EnsureHandlesClip();
    // At every binding rebuild: each stream handle's value index (and skeleton node) in the new
    // bindings; unresolvable transform handles are reported. Then the scene handles are refreshed.
    void ResolveStreamHandles(const AnimationBindingContext& context, const AnimationSetBindings& bindings);
    void RefreshSceneHandles();
    void RefreshSceneTransformAccess();
    // Around a job evaluation: cached values from the scene, dirty ones back into it.
    void ReadSceneProperties();
    void WriteSceneProperties();
    // Destroys the handles clip and stops watching the handles' objects.
    void ReleaseHandleStore();

private:
    void ResolveTransformHandle(StreamHandle& handle, const AnimationBindingContext& context, const AnimationSetBindings& bindings);
    void ResolvePropertyHandle(StreamHandle& handle, const AnimationBindingContext& context);
    void BuildHandlesClip(AnimationClip& clip);
    void BindSceneProperty(ScenePropertyHandle& handle);
    void Watch(Object* object, bool propertyOwner);
    void UnregisterHandleCallbacks();
    static void OnTransformDestroyed(void* userData, Object* object, int32_t eventKind);
    static void OnPropertyOwnerDestroyed(void* userData, Object* object, int32_t eventKind);

    dynamic_array<StreamHandle> m_StreamHandles{kMemAnimation};
    dynamic_array<SceneTransformHandle> m_SceneTransformHandles{kMemAnimation};
    dynamic_array<ScenePropertyHandle> m_ScenePropertyHandles{kMemAnimation};
    // By reference: a teardown may destroy the clip before the Animator.
    PPtr<AnimationClip> m_HandlesClip;
    bool m_HandlesClipDirty = false;
};
