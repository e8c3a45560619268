// Watches registered objects and, once one has left the camera bounds, calls its callback and
// forgets it. Checks run one frame in seven; above the top edge objects get extra room.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "engine/scripting/runtime/ManagedList.h"

class LevelRuntime;
class OffscreenCallback;

struct OffscreenEntry
{
    Ref<RederEngine::Transform> target;
    Ref<OffscreenCallback> onOffscreen;
    float halfWidth;
    float halfHeight;
};
REDER_VALUE_TYPE(OffscreenEntry);

class OffscreenCallback final : public DelegateOf<OffscreenCallback, void(OffscreenEntry)>
{
    REDER_CLASS(OffscreenCallback, System::MulticastDelegate);
};

class OffscreenTracker final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(OffscreenTracker, RederEngine::MonoBehaviour);
    static constexpr int32_t kCheckInterval = 7;
    static Ref<OffscreenTracker> Create(Ref<LevelRuntime> runtime, float margin);
    void Init(Ref<LevelRuntime> runtime, float margin);
    void Add(Ref<RederEngine::Transform> target, Ref<OffscreenCallback> callback, float width, float height);
    // Leaving destroys the target's object.
    void Add(Ref<RederEngine::Transform> target, float width, float height);
    void Remove(Ref<RederEngine::Transform> target);
    void Update();
    // One pass over the entries against the bounds (left, bottom, right, top).
    void Check(float left, float bottom, float right, float top);
    static void DestroyTarget(OffscreenEntry entry);

    Ref<System::Collections::Generic::List<OffscreenEntry>> entries;
    int32_t countdown;
    float topMargin;

    bool checking;

private:
    bool IsInside(const OffscreenEntry& entry, float left, float bottom, float right, float top);
    // Constant time: the last entry takes the index.
    void RemoveAt(int32_t index);
};
