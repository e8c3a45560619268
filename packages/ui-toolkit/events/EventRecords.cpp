#include "packages/ui-toolkit/events/EventRecords.h"

#include <string>
#include "engine/scripting/runtime/ClassRegistration.h"
#include "packages/ui-toolkit/core/Liveness.h"
#include "packages/ui-toolkit/events/RaycasterBase.h"

namespace RederEngine::UI
{
namespace
{
std::string DebugText(const Ref<System::Object>& object) { return object.Get() != nullptr ? object->ToString()->ToUtf8() : "null"; }
std::string DebugText(Vector3 v) { return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")"; }
std::string DebugText(Vector2 v) { return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ")"; }
} // namespace

bool RaycastResult::IsValid() const { return IsAlive(raycaster) && IsAlive(m_GameObject); }

void RaycastResult::Clear()
{
    m_GameObject = nullptr;
    raycaster = nullptr;
    distance = 0;
    index = 0;
    depth = 0;
    sortingLayer = 0;
    sortingOrder = 0;
    worldNormal = Vector3{0, 1, 0};
    worldPosition = Vector3{0, 0, 0};
    screenPosition = Vector2{0, 0};
}

Ref<System::String> RaycastResult::ToString() const
{
    if (!IsValid())
        return System::String::get_Empty();
    const std::string text = "Name: " + DebugText(m_GameObject) + "\nmodule: " + DebugText(raycaster) + "\ndistance: " + std::to_string(distance) +
                             "\nindex: " + std::to_string(index) + "\ndepth: " + std::to_string(depth) + "\nworldNormal: " + DebugText(worldNormal) +
                             "\nworldPosition: " + DebugText(worldPosition) + "\nscreenPosition: " + DebugText(screenPosition) +
                             "\nmodule.sortOrderPriority: " + std::to_string(raycaster->get_sortOrderPriority()) +
                             "\nmodule.renderOrderPriority: " + std::to_string(raycaster->get_renderOrderPriority()) +
                             "\nsortingLayer: " + std::to_string(sortingLayer) + "\nsortingOrder: " + std::to_string(sortingOrder);
    return Str(text.c_str());
}

REDER_CLASS_BEGIN(EventRecord, "RederEngine.UI", "EventRecord")
    REDER_FIELD_ACCESS(used, kFieldPrivate);
    REDER_METHOD(Reset);
    REDER_METHOD(Use);
    REDER_METHOD(IsUsed);
REDER_CLASS_END()
} // namespace RederEngine::UI

using RederEngine::UI::RaycastResult;
REDER_VALUE_TYPE_BEGIN(RaycastResult, "RederEngine.UI", "RaycastResult")
    REDER_FIELD_ACCESS(m_GameObject, kFieldPrivate);
    REDER_FIELD(raycaster);
    REDER_FIELD(distance);
    REDER_FIELD(index);
    REDER_FIELD(depth);
    REDER_FIELD(sortingLayer);
    REDER_FIELD(sortingOrder);
    REDER_FIELD(worldPosition);
    REDER_FIELD(worldNormal);
    REDER_FIELD(screenPosition);
    REDER_FIELD(displayIndex);
    REDER_METHOD(GameObject);
    REDER_METHOD(SetGameObject);
    REDER_METHOD(IsValid);
    REDER_METHOD(Clear);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::UI::NavDirection, "RederEngine.UI", "NavDirection")
    REDER_ENUM_VALUE(Left);
    REDER_ENUM_VALUE(Up);
    REDER_ENUM_VALUE(Right);
    REDER_ENUM_VALUE(Down);
    REDER_ENUM_VALUE(None);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::UI::PointerButton, "RederEngine.UI", "PointerButton")
    REDER_ENUM_VALUE(Left);
    REDER_ENUM_VALUE(Right);
    REDER_ENUM_VALUE(Middle);
REDER_VALUE_TYPE_END()
