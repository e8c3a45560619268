// The records the UI event layer passes from input modules through dispatch to listeners, created
// once and reused; RaycastResult, the hit record raycasters produce and the event system ranks;
// and the navigation directions and pointer buttons.
#pragma once
#include <cstdint>
#include "api/core/GameObject.h"
#include "api/core/math/Vector2.h"
#include "api/core/math/Vector3.h"
#include "engine/scripting/runtime/ManagedString.h"

namespace RederEngine::UI
{
class RaycasterBase;

enum class NavDirection : int32_t
{
    Left = 0,
    Up = 1,
    Right = 2,
    Down = 3,
    None = 4,
};

enum class PointerButton : int32_t
{
    Left = 0,
    Right = 1,
    Middle = 2,
};

// The root of every event record; a listener that consumes an event marks it used.
class EventRecord : public System::Object
{
    REDER_CLASS(EventRecord, System::Object);

    virtual void Reset() { used = false; }
    virtual void Use() { used = true; }
    virtual bool IsUsed() { return used; }

    bool used;
};

// The all-zero value is the empty result.
struct RaycastResult
{
    Ref<RederEngine::GameObject> m_GameObject;
    Ref<RaycasterBase> raycaster;
    float distance;
    float index;
    int32_t depth;
    int32_t sortingLayer;
    int32_t sortingOrder;
    Vector3 worldPosition;
    Vector3 worldNormal;
    Vector2 screenPosition;
    int32_t displayIndex;

    static ManagedClass* ClassOf() { return Boxed<RaycastResult>::ClassOf(); }
    Ref<RederEngine::GameObject> GameObject() const { return m_GameObject; }
    void SetGameObject(Ref<RederEngine::GameObject> value) { m_GameObject = value; }
    // Both the raycaster and the object present and alive.
    bool IsValid() const;
    // Keeps the display index; the normal becomes up.
    void Clear();
    // Empty for a result that is not valid.
    Ref<System::String> ToString() const;
};
} // namespace RederEngine::UI

REDER_ENUM(RederEngine::UI::NavDirection);
REDER_ENUM(RederEngine::UI::PointerButton);
REDER_VALUE_TYPE(RederEngine::UI::RaycastResult);
