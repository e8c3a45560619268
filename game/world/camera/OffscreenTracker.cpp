#include "game/world/camera/OffscreenTracker.h"

#include "api/core/GameObject.h"
#include "api/core/Object.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/world/camera/CameraService.h"
#include "game/framework/utils/GameUtils.h"
#include "game/world/level/LevelRuntime.h"

Ref<OffscreenTracker> OffscreenTracker::Create(Ref<LevelRuntime> runtime, float margin)
{
    Ref<OffscreenTracker> tracker = New<RederEngine::GameObject>(Str("offscreen tracker"))->AddComponent<OffscreenTracker>();
    tracker->Init(runtime, margin);
    return tracker;
}

void OffscreenTracker::Init(Ref<LevelRuntime> runtime, float margin)
{
    topMargin = margin;
    entries = New<System::Collections::Generic::List<OffscreenEntry>>();
    get_transform()->SetParent(runtime->get_Root());
}

void OffscreenTracker::Add(Ref<RederEngine::Transform> target, Ref<OffscreenCallback> callback, float width, float height)
{
    entries->Add(OffscreenEntry{target, callback, width * 0.5f, height * 0.5f});
}

void OffscreenTracker::Add(Ref<RederEngine::Transform> target, float width, float height)
{
    Add(target, OffscreenCallback::Bind(&OffscreenTracker::DestroyTarget), width, height);
}

void OffscreenTracker::DestroyTarget(OffscreenEntry entry)
{
    if (RederEngine::Object::OperatorBool(entry.target))
        GameUtils::DestroyObject(entry.target->get_gameObject());
}

void OffscreenTracker::RemoveAt(int32_t index)
{
    const int32_t last = entries->get_Count() - 1;
    (*entries)[index] = (*entries)[last];
    entries->RemoveAt(last);
}

void OffscreenTracker::Remove(Ref<RederEngine::Transform> target)
{
    for (int32_t i = 0; i < entries->get_Count(); ++i)
    {
        if ((*entries)[i].target.Get() != target.Get())
            continue;
        // Inside a check (from a callback) entries must not move: the entry is emptied instead and
        // dropped when a check reaches it.
        if (checking)
            (*entries)[i].target = nullptr;
        else
            RemoveAt(i);
        return;
    }
}

bool OffscreenTracker::IsInside(const OffscreenEntry& entry, float left, float bottom, float right, float top)
{
    const RederEngine::Vector3 at = entry.target->get_position();
    return at.y - entry.halfHeight <= top + topMargin && at.x + entry.halfWidth >= left && at.y + entry.halfHeight >= bottom &&
           at.x - entry.halfWidth <= right;
}

void OffscreenTracker::Update()
{
    if (countdown-- >= 2)
        return;
    countdown = kCheckInterval;
    const RederEngine::Rect bounds = CameraService::get_Instance()->get_Bounds();
    Check(bounds.get_minX(), bounds.get_minY(), bounds.get_maxX(), bounds.get_maxY());
}

namespace
{
struct CheckingScope
{
    bool& flag;
    explicit CheckingScope(bool& checking) : flag(checking) { flag = true; }
    ~CheckingScope() { flag = false; }
};
} // namespace

void OffscreenTracker::Check(float left, float bottom, float right, float top)
{
    const CheckingScope scope(checking);
    for (int32_t i = 0; i < entries->get_Count();)
    {
        const OffscreenEntry entry = (*entries)[i];
        if (!RederEngine::Object::OperatorBool(entry.target))
        {
            RemoveAt(i);
            continue;
        }
        if (IsInside(entry, left, bottom, right, top))
        {
            ++i;
            continue;
        }
        if (entry.onOffscreen)
            entry.onOffscreen->Invoke(entry);
        // Callbacks only append or empty entries, so the examined one is still at i.
        RemoveAt(i);
    }
}

REDER_VALUE_TYPE_BEGIN(OffscreenEntry, "", "OffscreenEntry")
    REDER_FIELD(target);
    REDER_FIELD(onOffscreen);
    REDER_FIELD(halfWidth);
    REDER_FIELD(halfHeight);
REDER_VALUE_TYPE_END()

REDER_CLASS_BEGIN(OffscreenCallback, "", "OffscreenCallback")
REDER_CLASS_END()

REDER_CLASS_BEGIN(OffscreenTracker, "", "OffscreenTracker")
    REDER_FIELD(entries);
    REDER_FIELD(countdown);
    REDER_FIELD(topMargin);
    REDER_FIELD_ACCESS(checking, kFieldPrivate);
    REDER_STATIC_METHOD_SIGNATURE(Create, Ref<OffscreenTracker>(Ref<LevelRuntime>, float));
    REDER_METHOD(Init);
    REDER_METHOD_SIGNATURE(Add, void(Ref<RederEngine::Transform>, Ref<OffscreenCallback>, float, float));
    REDER_METHOD_SIGNATURE(Add, void(Ref<RederEngine::Transform>, float, float));
    REDER_METHOD(Remove);
    REDER_METHOD(Update);
    REDER_METHOD(Check);
    REDER_METHOD(DestroyTarget);
REDER_CLASS_END()
