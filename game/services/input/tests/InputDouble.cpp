#include "game/services/input/tests/InputDouble.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "engine/physics2d/bindings/Physics2DABI.h"
#include "engine/physics3d/bindings/Physics3DABI.h"
#include "engine/scripting/bindings/CameraABI.h"
#include "engine/scripting/bindings/TimeApplicationABI.h"
#include "engine/scripting/bindings/GameObjectABI.h"
#include "engine/scripting/bindings/InputABI.h"
#include "engine/scripting/bindings/ScreenABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/ui/bindings/TextABI.h"
#include "engine/scripting/runtime/InternalCall.h"
#include "engine/scripting/runtime/ManagedHandles.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/ManagedType.h"

namespace GameTests
{
namespace
{
std::vector<std::string>& ProbeLog()
{
    static std::vector<std::string> log;
    return log;
}

void Note(const Ref<System::Object>& sender, const char* what)
{
    ProbeLog().push_back(std::string(static_cast<RederEngine::Object*>(sender.Get())->get_name()->ToUtf8().c_str()) + " " + what);
}

struct Rect
{
    float minX, minY, maxX, maxY;
};

struct InputStore
{
    InputFrame frame;
    Rooted<RederEngine::Camera> camera;
    bool orthographic = true;
    int32_t clearFlags = 1;
    std::map<const System::Object*, Rect> colliders;
    std::set<const System::Object*> triggers;
    std::map<const System::Object*, std::pair<icall::Vector3ABI, icall::Vector3ABI>> boxes;
    std::map<const System::Object*, icall::ColorABI> textColours;
    std::vector<RecordedForce> forces;
};

// The distance along the ray to the box (slab test), or -1 when it misses.
float RayToBox(const icall::RayABI& ray, const icall::Vector3ABI& min, const icall::Vector3ABI& max)
{
    const float origin[] = {ray.origin.x, ray.origin.y, ray.origin.z};
    const float direction[] = {ray.direction.x, ray.direction.y, ray.direction.z};
    const float lo[] = {min.x, min.y, min.z}, hi[] = {max.x, max.y, max.z};
    float near = 0.0f, far = 1e30f;
    for (int axis = 0; axis < 3; ++axis)
    {
        if (direction[axis] == 0.0f)
        {
            if (origin[axis] < lo[axis] || origin[axis] > hi[axis])
                return -1.0f;
            continue;
        }
        float t0 = (lo[axis] - origin[axis]) / direction[axis], t1 = (hi[axis] - origin[axis]) / direction[axis];
        if (t0 > t1)
            std::swap(t0, t1);
        near = std::max(near, t0);
        far = std::min(far, t1);
    }
    return near <= far ? near : -1.0f;
}

InputStore& Store()
{
    static InputStore store;
    return store;
}

const InputFrame::TouchPoint& TouchAt(int32_t index)
{
    return Store().frame.touches.at(size_t(index));
}

bool Has(const std::set<std::string>& names, ManagedStringRef name)
{
    return names.count(name.ToCoreString().c_str()) != 0;
}

icall::Vector3ABI CameraPosition(System::Object* camera)
{
    const RederEngine::Vector3 at = Ref<RederEngine::Camera>(static_cast<RederEngine::Camera*>(camera))->get_transform()->get_position();
    return {at.x, at.y, at.z};
}
} // namespace

void InstallInputDouble()
{
    EnterInternalCallOf<icall::TextMesh_get_color_Injected>([](System::Object* self, icall::ColorABI* result) {
        auto found = Store().textColours.find(self);
        *result = found == Store().textColours.end() ? icall::ColorABI{1.0f, 1.0f, 1.0f, 1.0f} : found->second;
    });
    EnterInternalCallOf<icall::Rigidbody_AddForce_Injected>([](System::Object*, const icall::Vector3ABI* force, int32_t mode) {
        Store().forces.push_back({{force->x, force->y, force->z}, mode});
    });
    // Screen points map one to one onto the planes in front of the camera at z = -10.
    EnterInternalCallOf<icall::Camera_ScreenToWorldPoint_Injected>(
        [](System::Object*, const icall::Vector3ABI* at, int32_t, icall::Vector3ABI* result) { *result = {at->x, at->y, at->z - 10.0f}; });
    EnterInternalCallOf<icall::TextMesh_set_color_Injected>([](System::Object* self, const icall::ColorABI* value) { Store().textColours[self] = *value; });
    EnterInternalCallOf<icall::Time_get_unscaledDeltaTime>([] { return Store().frame.unscaledDeltaTime; });
    EnterInternalCallOf<icall::Collider_Raycast_Injected>([](System::Object* self, const icall::RayABI* ray, float distance, bool* hasHit, icall::RaycastHitABI* hit) {
        *hit = icall::RaycastHitABI{};
        auto found = Store().boxes.find(self);
        const float at = found == Store().boxes.end() ? -1.0f : RayToBox(*ray, found->second.first, found->second.second);
        *hasHit = at >= 0.0f && at <= distance;
        hit->distance = *hasHit ? at : 0.0f;
    });
    EnterInternalCall<bool(System::Object*)>("RederEngine.Collider2D::get_isTrigger", [](System::Object* self) { return Store().triggers.count(self) != 0; });
    EnterInternalCallOf<icall::Input_get_touchCount>([] { return int32_t(Store().frame.touches.size()); });
    EnterInternalCallOf<icall::Input_GetTouch_Injected>([](int32_t index, icall::TouchABI* result) {
        const InputFrame::TouchPoint& touch = TouchAt(index);
        *result = icall::TouchABI{};
        result->fingerId = touch.id;
        result->position = {touch.x, touch.y};
        result->phase = touch.phase;
        result->type = touch.type;
    });
    EnterInternalCallOf<icall::Input_GetMouseButton>([](int32_t button) { return button < 3 && Store().frame.mouseHeld[button]; });
    EnterInternalCallOf<icall::Input_GetMouseButtonDown>([](int32_t button) { return button < 3 && Store().frame.mouseDown[button]; });
    EnterInternalCallOf<icall::Input_GetMouseButtonUp>([](int32_t button) { return button < 3 && Store().frame.mouseUp[button]; });
    EnterInternalCallOf<icall::Input_get_mousePosition_Injected>([](icall::Vector3ABI* result) { *result = {Store().frame.mouseX, Store().frame.mouseY, 0.0f}; });
    EnterInternalCallOf<icall::Input_GetAxisRaw>([](ManagedStringRef name) {
        auto found = Store().frame.axes.find(name.ToCoreString().c_str());
        return found == Store().frame.axes.end() ? 0.0f : found->second;
    });
    EnterInternalCallOf<icall::Input_GetButton>([](ManagedStringRef name) { return Has(Store().frame.buttonsHeld, name); });
    EnterInternalCallOf<icall::Input_GetButtonDown>([](ManagedStringRef name) { return Has(Store().frame.buttonsDown, name); });
    EnterInternalCallOf<icall::Input_GetButtonUp>([](ManagedStringRef name) { return Has(Store().frame.buttonsUp, name); });
    EnterInternalCallOf<icall::Input_get_inputString>([] { return Str(Store().frame.typed.c_str()).Get(); });
    EnterInternalCallOf<icall::Input_get_anyKeyDown>([] { return Store().frame.anyKeyDown; });
    EnterInternalCallOf<icall::Input_get_anyKey>([] { return Store().frame.anyKeyHeld; });
    EnterInternalCallOf<icall::Input_GetJoystickPosition>([](int32_t joystick, int32_t axis) {
        auto found = Store().frame.joystickAxes.find({joystick, axis});
        return found != Store().frame.joystickAxes.end() ? found->second : 0.0f;
    });
    EnterInternalCallOf<icall::Input_GetJoystickNames>([]() -> System::Object* {
        const std::vector<std::string>& names = Store().frame.joystickNames;
        Ref<System::Array<System::String>> array = System::Array<System::String>::New(int32_t(names.size()));
        for (size_t i = 0; i < names.size(); ++i)
            array->begin()[i] = Str(names[i].c_str());
        return array.Get();
    });
    // Active with every parent.
    EnterInternalCallOf<icall::GameObject_get_activeInHierarchy>([](System::Object* self) {
        Ref<RederEngine::GameObject> object(static_cast<RederEngine::GameObject*>(self));
        if (!object->get_activeSelf())
            return false;
        for (Ref<RederEngine::Transform> up = object->get_transform()->get_parent(); up; up = up->get_parent())
            if (!up->get_gameObject()->get_activeSelf())
                return false;
        return true;
    });
    EnterInternalCallOf<icall::Cursor_set_visible>([](bool visible) { Store().frame.cursorVisible = visible; });
    EnterInternalCallOf<icall::Cursor_get_lockState>([] { return Store().frame.cursorLockState; });
    EnterInternalCallOf<icall::Cursor_set_lockState>([](int32_t mode) { Store().frame.cursorLockState = mode; });
    EnterInternalCallOf<icall::Behaviour_get_isActiveAndEnabled>([](System::Object* self) {
        Ref<RederEngine::Behaviour> behaviour(static_cast<RederEngine::Behaviour*>(self));
        return behaviour->get_enabled() && behaviour->get_gameObject()->get_activeInHierarchy();
    });
    EnterInternalCallOf<icall::Camera_get_main>([]() -> System::Object* {
        Ref<RederEngine::Camera> camera = Store().camera.Get();
        return RederEngine::Object::OperatorBool(camera) ? camera.Get() : nullptr;
    });
    EnterInternalCallOf<icall::Camera_get_orthographic>([](System::Object*) { return Store().orthographic; });
    EnterInternalCallOf<icall::Camera_get_clearFlags>([](System::Object*) { return Store().clearFlags; });
    EnterInternalCallOf<icall::Camera_set_clearFlags>([](System::Object*, int32_t flags) { Store().clearFlags = flags; });
    EnterInternalCallOf<icall::Camera_ScreenPointToRay_Injected>([](System::Object* self, const icall::Vector2ABI* point, int32_t, icall::RayABI* ray) {
        const icall::Vector3ABI at = CameraPosition(self);
        if (Store().orthographic)
        {
            *ray = {{at.x + point->x, at.y + point->y, at.z}, {0.0f, 0.0f, 1.0f}};
            return;
        }
        const float focal = 360.0f;
        const float dx = (point->x - 640.0f) / focal, dy = (point->y - 360.0f) / focal;
        const float length = std::sqrt(dx * dx + dy * dy + 1.0f);
        // The engine's perspective ray starts on the near plane, not at the camera.
        *ray = {{at.x + dx * 0.3f, at.y + dy * 0.3f, at.z + 0.3f}, {dx / length, dy / length, 1.0f / length}};
    });
    EnterInternalCallOf<icall::Collider2D_OverlapPoint_Injected>([](System::Object* self, const icall::Vector2ABI* point) {
        auto found = Store().colliders.find(self);
        if (found == Store().colliders.end())
            return false;
        const Rect& r = found->second;
        return point->x >= r.minX && point->x <= r.maxX && point->y >= r.minY && point->y <= r.maxY;
    });
}

void ResetInput()
{
    Store().frame = InputFrame{};
    Store().camera = Rooted<RederEngine::Camera>();
    Store().colliders.clear();
    Store().boxes.clear();
    Store().triggers.clear();
    Store().textColours.clear();
}

std::vector<RecordedForce> TakeRecordedForces()
{
    return std::exchange(Store().forces, {});
}

InputFrame& Input()
{
    return Store().frame;
}

Ref<RederEngine::Camera> MakeMainCamera(bool orthographic)
{
    Ref<RederEngine::GameObject> owner = New<RederEngine::GameObject>(Str("Main Camera"));
    owner->get_transform()->set_position({0.0f, 0.0f, -10.0f});
    Ref<RederEngine::Camera> camera = owner->AddComponent<RederEngine::Camera>();
    Store().camera = Rooted<RederEngine::Camera>(camera);
    Store().orthographic = orthographic;
    Store().clearFlags = 1;
    return camera;
}

void SetColliderRect(const Ref<RederEngine::Collider2D>& collider, float minX, float minY, float maxX, float maxY)
{
    Store().colliders[collider.Get()] = Rect{minX, minY, maxX, maxY};
}
} // namespace GameTests

namespace GameTests
{
void ProbeTarget::Register()
{
    TouchTarget::Register();
    add_Pressed(TouchEventHandler::FromLambda([](Ref<System::Object> sender, Ref<TouchEventArgs>) { Note(sender, "pressed"); }));
    add_Released(TouchEventHandler::FromLambda([](Ref<System::Object> sender, Ref<TouchEventArgs>) { Note(sender, "released"); }));
    add_Tapped(TouchEventHandler::FromLambda([](Ref<System::Object> sender, Ref<TouchEventArgs>) { Note(sender, "tapped"); }));
}

void ProbeTarget::OnTouchEnded(Ref<TouchEventArgs> args)
{
    Note(this, args->HandedOver ? "ended handed-over" : "ended");
    TouchTarget::OnTouchEnded(args);
}

bool ProbeTarget::ContinuesTouch(Ref<TouchEventArgs> args)
{
    Note(this, "moved");
    return TouchTarget::ContinuesTouch(args);
}

std::vector<std::string> ProbeTarget::TakeLog()
{
    return std::exchange(ProbeLog(), {});
}
} // namespace GameTests

REDER_CLASS_BEGIN(GameTests::ProbeTarget, "GameTests", "ProbeTarget")
REDER_CLASS_END()

namespace GameTests
{
void SetColliderTrigger(const Ref<RederEngine::Collider2D>& collider, bool trigger)
{
    if (trigger)
        Store().triggers.insert(collider.Get());
    else
        Store().triggers.erase(collider.Get());
}

void SetColliderBox(const Ref<RederEngine::Collider>& collider, RederEngine::Vector3 min, RederEngine::Vector3 max)
{
    Store().boxes[collider.Get()] = {{min.x, min.y, min.z}, {max.x, max.y, max.z}};
}
} // namespace GameTests
